#include "app/navigator.h"

#include <algorithm>

#include "app/app.h"
#include "engine/engine.h"

namespace app {

void Navigator::addScene(const std::string& name, engine::SceneHandlers handlers) {
    if (!app_.hasEngine()) return;
    if (std::find(scenes_.begin(), scenes_.end(), name) == scenes_.end()) scenes_.push_back(name);
    app_.engine().scenes().add(name, std::move(handlers));
}

void Navigator::addPanel(const std::string& name, Opener open) { panels_[name] = std::move(open); }

bool Navigator::has(const std::string& name) const {
    if (panels_.count(name)) return true;
    return app_.hasEngine() && app_.engine().scenes().has(name);
}

bool Navigator::open(const std::string& name, const Json& args, const std::string& from) {
    if (const auto it = panels_.find(name); it != panels_.end()) {
        const Opener opener = it->second;  // the opener may register again while it runs
        opener(args);
        return true;
    }
    if (app_.hasEngine() && app_.engine().scenes().has(name)) {
        app_.engine().scenes().gotoScene(name);
        return true;
    }
    app_.QV.log.line(from + ": " + name + " is not built yet");
    return false;
}

void Navigator::goHome() {
    if (app_.hasEngine()) app_.engine().scenes().gotoScene(screen::home);
}

void Navigator::reenterScene() {
    if (!app_.hasEngine()) return;
    engine::SceneManager& scenes = app_.engine().scenes();
    const std::string current = scenes.currentName();
    if (!current.empty()) scenes.gotoScene(current);
}

void Navigator::place(engine::GroupPtr& slot, engine::GroupPtr panel) {
    close(slot);
    slot = std::move(panel);
}

void Navigator::close(engine::GroupPtr& slot) { qv::OverlaySlots::close(slot); }

void Navigator::tearDown() {
    if (!app_.hasEngine()) return;
    engine::Engine& engine = app_.engine();
    // An engine may outlive its journal (tests, benchmarks): nothing left on it may still reach
    // the App. Its panels, the swipe band and its scenes' views hold handlers that do.
    qv::OverlaySlots& overlays = app_.QV.overlays;
    overlays.closeAllPanels();
    for (engine::ObjectPtr* cover : {&overlays.touchCover, &overlays.menuMask, &overlays.loadingCover})
        if (*cover) (*cover)->removeSelf();
    if (app_.APPswipeMask) app_.APPswipeMask->removeSelf();
    for (const std::string& name : scenes_) engine.scenes().forget(name);
    scenes_.clear();
    panels_.clear();
    engine.setKeyboardTarget(nullptr);  // a field of the journal's screens
    engine.markDirty();
}

}  // namespace app
