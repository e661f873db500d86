#include "app/lifecycle/toolkit_link.h"

#include "app/app.h"
#include "toolkit/back_button.h"

namespace app {

void connectToolkitWidgets(App& app) {
    if (!app.hasEngine()) return;
    if (const engine::ListenerId id = qv::installBackKey(app.QV, [&app] { return app.BACKSCENE; }))
        app.engineListeners.push_back(id);
    // The menu bar's settings button and the toolkit's own settings routine open one panel.
    const auto openSettings = [&app] { app.nav.open(screen::settings, Json::object(), "settings button"); };
    app.QV.dialogs.APPshowSettings = openSettings;
    app.QV.dialogs.settingsFunction = openSettings;
}

}  // namespace app
