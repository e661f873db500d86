// The engine facade: construction, the guarded running of handlers, app-wide listeners and the loop.
#include "engine/engine.h"

#include <algorithm>
#include <optional>

#include "engine/scene/hit_test.h"
#include "engine/scene/touch_finger.h"

namespace engine {
namespace {

// The longest step advance() gives the clock: with no timers, 100 ms passes as 33, 33, 33 and 1.
constexpr int64_t kFrameMs = 33;

// Dispatch walks a copy of a listener list and asks this of the live list before each call, so a
// listener removed by an earlier one in the same pass is not called.
template <typename List>
bool stillRegistered(const List& list, ListenerId id) {
    return std::any_of(list.begin(), list.end(), [id](const auto& entry) { return entry.first == id; });
}

// Nothing in the id tells which object holds the listener, so the whole subtree is visited.
void removeObjectListener(DisplayObject& object, ListenerId id) {
    object.removeListener(id);
    if (auto* group = dynamic_cast<Group*>(&object))
        for (const auto& child : group->children()) removeObjectListener(*child, id);
}

}  // namespace

// Owns what the caller left out. The filled config holds plain pointers into this object, so it
// has to live as long as that config and stay at one address.
struct Engine::Fallbacks {
    SteadyClock ticks;
    SystemWallClock wall;
    Log log;
    std::unique_ptr<Files> files;

    EngineConfig fill(EngineConfig config) {
        if (!config.ticks) config.ticks = &ticks;
        if (!config.wall) config.wall = &wall;
        if (!config.log) config.log = &log;
        // Built only on demand, so the default folders are not worked out for a caller that brings
        // its own files.
        if (!config.files) {
            files = std::make_unique<Files>(Files::defaultDocuments(), Files::defaultTemporary());
            config.files = files.get();
        }
        if (config.assetsFolder.empty()) config.assetsFolder = std::string(ROZAZED_SOURCE_DIR) + "/assets";
        return config;
    }
};

// The order of the members matters. fill() needs fallbacks_, and everything after it reads config_
// rather than the argument, whose ticks may still be null. The stage is made after the scene
// layer, which puts it on top.
Engine::Engine(const EngineConfig& config)
    : fallbacks_(std::make_unique<Fallbacks>()),
      config_(fallbacks_->fill(config)),
      metrics_(computeScreenMetrics(config_.screen, config_.device.model)),
      root_(Group::make()),
      sceneLayer_(Group::make(root_.get())),
      stage_(Group::make(root_.get())),
      scenes_(std::make_unique<SceneManager>(*sceneLayer_)),
      timers_(*config_.ticks),
      transitions_(*config_.ticks) {
    scenes_->onError = [this](const std::string& message) { log().line(message); };
    scenes_->runHandler = [this](const std::function<void()>& handler) { guard(handler); };
}

Engine::~Engine() {
    // Widgets let go of native resources (and of the keyboard) while the engine is still whole.
    root_->clear();
}

TimerId Engine::performWithDelay(int64_t delayMs, std::function<void()> fn) {
    // Every timer runs guarded in step(); this is the short way to schedule one.
    return timers_.performWithDelay(delayMs, std::move(fn));
}

// ---- Guarded running -----------------------------------------------------------------------

void Engine::setUnhandledErrorHook(std::function<void(const std::string&)> hook) { errorHook_ = std::move(hook); }

// The redraw mark is set before fn runs, so a handler that throws halfway still gets its partial
// changes drawn.
bool Engine::guard(const std::function<void()>& fn) {
    dirty_ = true;
    try {
        fn();
        return true;
    } catch (const std::exception& e) {
        reportUnhandled(e.what());
    } catch (...) {
        reportUnhandled("unknown exception");
    }
    return false;
}

void Engine::reportUnhandled(const std::string& message) {
    const auto hook = errorHook_;  // the hook may replace itself
    if (!hook) {
        log().line("Unhandled error: " + message);
        return;
    }
    // An exception from the hook is caught here because guard() calls this from its own catch
    // blocks, where it would otherwise escape into the loop.
    try {
        hook(message);
    } catch (...) {
        log().line("Unhandled error: " + message + " (and the error hook failed)");
    }
}

// ---- Keys, application events, custom events -----------------------------------------------

ListenerId Engine::addKeyListener(std::function<bool(const KeyEvent&)> listener) {
    // New listeners go to the end, so the list stays in order of registration: key() reads it
    // backwards for newest first, and appEvent() forwards for oldest first.
    const ListenerId id = newListenerId();
    keyListeners_.emplace_back(id, std::move(listener));
    return id;
}

namespace {

// Any other key gives nothing and goes straight on to the listeners.
std::optional<DisplayObject::ScrollStep> scrollKey(const std::string& name) {
    if (name == "pageup") return DisplayObject::ScrollStep::PageUp;
    if (name == "pagedown") return DisplayObject::ScrollStep::PageDown;
    if (name == "home") return DisplayObject::ScrollStep::Top;
    if (name == "end") return DisplayObject::ScrollStep::Bottom;
    return std::nullopt;
}

// The last shown object in drawing order that takes a scroll step.
DisplayObject* topScrollable(Group& group) {
    const auto& children = group.children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        DisplayObject& child = **it;
        if (!child.isShown()) continue;
        // The inside of a group is searched before the group itself, so a scrolling view nested in
        // another one wins. A hidden group was skipped above together with all it holds.
        if (auto* inner = dynamic_cast<Group*>(&child)) {
            if (DisplayObject* found = topScrollable(*inner)) return found;
        }
        if (child.scrolls()) return &child;
    }
    return nullptr;
}

}  // namespace

bool Engine::wheel(double x, double y, double notches) {
    // Groups are left out of the hits, so the search starts from something drawn and not from a
    // bare container. The walk up the parents then finds the nearest view that scrolls, which may
    // be the hit object itself.
    const auto hits = objectsHitAt(root(), {x, y}, [](const DisplayObject& o) { return o.kind() != Kind::Group; });
    if (hits.empty()) return false;
    for (DisplayObject* object = hits.front().get(); object; object = object->parent()) {
        if (!object->scrolls()) continue;
        guard([&] { object->scrollStep(DisplayObject::ScrollStep::Lines, notches); });
        return true;
    }
    return false;
}

bool Engine::key(const KeyEvent& event) {
    if (keyGrab_) {
        const auto grab = keyGrab_;  // the grab may let go of itself
        guard([&] { grab(event); });
        return true;
    }
    if (const auto step = scrollKey(event.keyName)) {
        if (DisplayObject* view = topScrollable(root())) {
            // The release is taken as well but scrolls nothing, so one press moves the view once
            // and the listeners do not see a release without its press.
            if (event.down) guard([&] { view->scrollStep(*step); });
            return true;
        }
    }
    const auto listeners = keyListeners_;  // listeners may add or remove listeners
    for (auto it = listeners.rbegin(); it != listeners.rend(); ++it) {
        if (!stillRegistered(keyListeners_, it->first)) continue;
        bool handled = false;
        // A listener that throws leaves handled false, so the key goes on to the next older one.
        guard([&] { handled = it->second(event); });
        if (handled) return true;
    }
    return false;
}

ListenerId Engine::addAppListener(std::function<void(const AppEvent&)> listener) {
    const ListenerId id = newListenerId();
    appListeners_.emplace_back(id, std::move(listener));
    return id;
}

void Engine::appEvent(const AppEvent& event) {
    // The copy fixes who hears this event: a listener added while it is being delivered waits for
    // the next one.
    const auto listeners = appListeners_;
    for (const auto& entry : listeners)  // no structured binding: clang 14 cannot capture one
        if (stillRegistered(appListeners_, entry.first)) guard([&] { entry.second(event); });
}

ListenerId Engine::addEventListener(const std::string& name, std::function<void(const nlohmann::json&)> listener) {
    const ListenerId id = newListenerId();
    customListeners_.emplace(name, std::make_pair(id, std::move(listener)));
    return id;
}

void Engine::dispatchEvent(const std::string& name, const nlohmann::json& event) {
    std::vector<std::pair<ListenerId, std::function<void(const nlohmann::json&)>>> listeners;
    const auto [first, last] = customListeners_.equal_range(name);
    for (auto it = first; it != last; ++it) listeners.push_back(it->second);
    for (const auto& listener : listeners) {  // no structured binding: clang 14 cannot capture one
        // The range is looked up afresh for each listener, because an earlier one may have erased
        // entries and left the first pair of iterators invalid.
        const auto [from, to] = customListeners_.equal_range(name);
        const ListenerId id = listener.first;
        const bool registered = std::any_of(from, to, [id](const auto& entry) { return entry.second.first == id; });
        if (registered) guard([&] { listener.second(event); });
    }
}

// The id does not say which kind of listener it belongs to, so each list is tried and then the
// tree.
void Engine::removeListener(ListenerId id) {
    const auto matches = [id](const auto& entry) { return entry.first == id; };
    std::erase_if(keyListeners_, matches);
    std::erase_if(appListeners_, matches);
    std::erase_if(customListeners_, [id](const auto& entry) { return entry.second.first == id; });
    removeObjectListener(*root_, id);
}

// ---- The loop ------------------------------------------------------------------------------

void Engine::step() {
    // Posted work runs before the timer limit below is read, so a timer it schedules with no delay
    // can still run in this turn.
    for (auto& job : posted_.takeAll()) guard(job);
    // Timers scheduled by these timers wait for the next turn, so a timer that re-arms itself
    // with no delay cannot hold the loop.
    const TimerId newest = timers_.nextId();
    while (auto fn = timers_.takeDue(newest)) guard(*fn);
    // Moves change objects without passing through guard(), so the redraw mark is set here even
    // when none of them completes. Completions run after the moves have been stepped.
    if (transitions_.running()) {
        dirty_ = true;
        for (auto& onComplete : transitions_.step()) guard(onComplete);
    }
}

void Engine::advance(VirtualClock& clock, int64_t ms) {
    // Compared by address: timers and moves read the engine's own clock, so pushing another one
    // forward would not make them due.
    if (static_cast<const Clock*>(&clock) != config_.ticks) {
        log().line("advance: the clock given is not the engine's clock; pass the VirtualClock of its config");
        return;
    }
    // A negative ms counts as zero, which still gives the one turn below for work that is due
    // already.
    const int64_t end = clock.nowMs() + std::max<int64_t>(ms, 0);
    step();
    while (clock.nowMs() < end) {
        // With the clock at 0, ms = 50 and a timer due at 40, the stops are 33, 40 and 50. A timer
        // that is due already must not shorten the step: one re-armed with no delay would make it
        // zero, and the loop would not end.
        int64_t next = std::min(end, clock.nowMs() + kFrameMs);
        // Stop at a timer due inside this frame so it runs at its own time.
        if (const auto due = timers_.nextDueMs(); due && *due > clock.nowMs() && *due < next) next = *due;
        clock.advance(next - clock.nowMs());
        step();
    }
}

std::optional<int64_t> Engine::nextWakeMs() const {
    std::optional<int64_t> wake = timers_.nextDueMs();
    // Waiting work counts as due now, and the earlier time wins: at 200 with a timer due at 500
    // and a move running, the answer is 200. An overdue timer keeps its own past time.
    if (transitions_.running() || !posted_.empty()) {
        const int64_t now = clock().nowMs();
        wake = wake ? std::min(*wake, now) : now;
    }
    return wake;
}

}  // namespace engine
