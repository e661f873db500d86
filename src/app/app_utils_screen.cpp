/*
 * Closes the settings panel, brings the swipe band back and goes to the current scene again; this
 * needs an App that has an engine.
 */
#include "app/app_utils_screen.h"

#include "app/app.h"
#include "engine/engine.h"
#include "toolkit/display_ops.h"

namespace app {

void reenterScene(App& app) {
    engine::SceneManager& scenes = app.engine().scenes();
    const std::string current = scenes.currentName();
    if (!current.empty()) scenes.gotoScene(current);
}

bool justExit(App& app) {
    qv::OverlaySlots::close(app.QV.overlays.APPsettingsGroup);
    if (app.APPswipeMask) app.APPswipeMask->isVisible = true;
    qv::spinner(app.QV, false);
    reenterScene(app);
    return true;
}

}  // namespace app
