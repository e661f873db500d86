/*
 * Wires the app's callbacks into the toolkit; an app without an engine gets none of them.
 */
#include "app/toolkit_link.h"

#include "app/app.h"
#include "toolkit/back_button.h"

namespace app {

void connectToolkitWidgets(App& app) {
    if (!app.hasEngine()) return;
    if (const engine::ListenerId id = qv::installBackKey(app.QV, [&app] { return app.BACKSCENE; }))
        app.engineListeners.push_back(id);
    // The hook is looked up at each call, so one set later still takes effect.
    app.QV.dialogs.APPshowSettings = [&app] {
        if (app.hooks.showSettings) app.hooks.showSettings();
    };
    app.QV.dialogs.settingsFunction = [&app] {
        if (app.settingsFunction) app.settingsFunction();
    };
}

}  // namespace app
