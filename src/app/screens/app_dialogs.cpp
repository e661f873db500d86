/*
 * Both functions only forward to the toolkit with the app's toolkit context and move the callback
 * along; building the panel, closing it and calling back are the toolkit's work.
 */
#include "app/screens/app_dialogs.h"

#include "app/app.h"

namespace app {

qv::TextEditor APPgetText(App& app, const std::string& header, const std::string& oldtext,
                          std::function<void(const std::string&)> retFcn, double extra, bool notext) {
    return qv::textEditor(app.QV, header, oldtext, std::move(retFcn), extra, notext);
}

engine::GroupPtr areYouSure(App& app, const std::string& asktext, std::function<void()> okfcn) {
    return qv::confirmDialog(app.QV, asktext, std::move(okfcn));
}

}  // namespace app
