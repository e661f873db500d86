/*
 * Leads back from a panel or an operation to a scene, either by re-running the current one or by
 * going home with BACKSCENE reset first.
 */
#include "app/lifecycle/exit_and_restart.h"

#include "app/app.h"
#include "engine/engine.h"
#include "toolkit/display_ops.h"

namespace app {

void reenterScene(App& app) { app.nav.reenterScene(); }

void restartWendle(App& app) {
    app.BACKSCENE = screen::home;
    app.nav.goHome();
}

bool justExit(App& app) {
    Navigator::close(app.QV.overlays.APPsettingsGroup);
    if (app.APPswipeMask) app.APPswipeMask->isVisible = true;
    qv::spinner(app.QV, false);
    reenterScene(app);
    return true;
}

}  // namespace app
