#include "app/navigator.h"

#include <algorithm>

#include "engine/engine.h"
#include "toolkit/toolkit.h"

namespace app {

engine::Engine* Navigator::engine() const { return tk_.engine; }

void Navigator::addScene(const std::string& name, engine::SceneHandlers handlers) {
    if (!engine()) return;
    if (std::find(scenes_.begin(), scenes_.end(), name) == scenes_.end()) scenes_.push_back(name);
    engine()->scenes().add(name, std::move(handlers));
}

void Navigator::addPanel(const std::string& name, Opener open) { panels_[name] = std::move(open); }

bool Navigator::has(const std::string& name) const {
    if (panels_.count(name)) return true;
    return engine() && engine()->scenes().has(name);
}

bool Navigator::open(const std::string& name, const Json& args, const std::string& from) {
    if (const auto it = panels_.find(name); it != panels_.end()) {
        const Opener opener = it->second;  // the opener may register again while it runs
        opener(args);
        return true;
    }
    if (engine() && engine()->scenes().has(name)) {
        engine()->scenes().gotoScene(name);
        return true;
    }
    tk_.log.line(from + ": " + name + " is not built yet");
    return false;
}

void Navigator::goHome() {
    if (engine()) engine()->scenes().gotoScene(screen::home);
}

void Navigator::reenterScene() {
    if (!engine()) return;
    engine::SceneManager& scenes = engine()->scenes();
    const std::string current = scenes.currentName();
    if (!current.empty()) scenes.gotoScene(current);
}

void Navigator::place(engine::GroupPtr& slot, engine::GroupPtr panel) {
    close(slot);
    slot = std::move(panel);
}

void Navigator::close(engine::GroupPtr& slot) { qv::OverlaySlots::close(slot); }

void Navigator::tearDown() {
    if (!engine()) return;
    engine::Engine& engine = *this->engine();
    // An engine may outlive its journal (tests, benchmarks): nothing left on it may still reach
    // the App. Its panels, the swipe band and its scenes' views hold handlers that do.
    qv::OverlaySlots& overlays = tk_.overlays;
    overlays.closeAllPanels();
    for (engine::ObjectPtr* cover : {&overlays.menuMask, &overlays.loadingCover})
        if (*cover) (*cover)->removeSelf();
    if (swipeBand_) swipeBand_->removeSelf();
    if (overlays.curtain) overlays.curtain->removeSelf();
    for (const std::string& name : scenes_) engine.scenes().forget(name);
    scenes_.clear();
    panels_.clear();
    engine.setKeyboardTarget(nullptr);  // a field of the journal's screens
    engine.markDirty();
}

}  // namespace app
