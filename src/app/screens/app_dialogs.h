#pragma once
// The journal's two dialogs of app_utils, on the toolkit's editor and confirmation.
#include <functional>
#include <string>

#include "toolkit/editor_panels.h"

namespace app {

class App;

// The multi-line editor of the day's note and of the graph header: "Save" calls retFcn with the
// text; the exit icon and the back key close it without calling. extra (units) makes the panel
// taller; notext leaves the box out. Held in APPeditGroup while open.
qv::TextEditor APPgetText(App& app, const std::string& header, const std::string& oldtext,
                          std::function<void(const std::string&)> retFcn, double extra = 0, bool notext = false);

// asktext + "\n\nAre you sure?" with "No" and "Yes"; only "Yes" calls okfcn. Held in QVpauseGroup.
engine::GroupPtr areYouSure(App& app, const std::string& asktext, std::function<void()> okfcn);

}  // namespace app
