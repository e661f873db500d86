// Touches and taps: which objects hear a finger, in which order, and touch focus.
#include <cmath>

#include "engine/engine.h"
#include "engine/scene/hit_test.h"
#include "engine/scene/touch_finger.h"

namespace engine {
namespace {

// A press counts as a tap when the finger stayed this close to where it went down ...
constexpr double kTapSlopUnits = 30;
// ... and was lifted within this time.
constexpr int64_t kTapMaxMs = 1000;

}  // namespace

void Engine::touch(int finger, TouchPhase phase, double x, double y) {
    auto& slot = fingers_[finger];
    if (phase == TouchPhase::Began || !slot) {
        slot = std::make_unique<Finger>();
        slot->id = finger;
        slot->start = {x, y};
        slot->startMs = clock().nowMs();
        slot->sawBegin = phase == TouchPhase::Began;
        slot->newestObject = DisplayObject::newestSerial();
    }
    slot->farthest = std::max(slot->farthest, std::hypot(x - slot->start.x, y - slot->start.y));
    dispatchTouch(*slot, phase, x, y);
    if (phase != TouchPhase::Ended && phase != TouchPhase::Cancelled) return;

    // Look the finger up again: a listener may have fed the engine more touches meanwhile.
    const auto it = fingers_.find(finger);
    if (it == fingers_.end()) return;
    const Finger& done = *it->second;
    const bool isTap = phase == TouchPhase::Ended && done.sawBegin && done.farthest <= kTapSlopUnits &&
                       clock().nowMs() - done.startMs < kTapMaxMs;
    const uint64_t newestObject = done.newestObject;
    fingers_.erase(it);  // the finger's focus ends with it
    if (isTap) dispatchTap(x, y, newestObject);
}

void Engine::dispatchTouch(Finger& finger, TouchPhase phase, double x, double y) {
    const TouchEvent event{phase, x, y, finger.start.x, finger.start.y, finger.id, clock().nowMs(), nullptr, shiftHeld_};
    if (const ObjectPtr focused = finger.focus.lock(); focused && !focused->removed()) {
        callTouchListeners(*focused, event);
        return;
    }
    finger.focus.reset();
    const auto hits = objectsHitAt(root(), {x, y}, [](const DisplayObject& o) { return !o.touchListeners().empty(); });
    for (const auto& object : hits) {
        // Something that appeared on top during this touch (an alert, a panel) ends it unheard.
        if (object->serial() > finger.newestObject) return;
        if (callTouchListeners(*object, event)) return;
    }
}

bool Engine::callTouchListeners(DisplayObject& object, const TouchEvent& event) {
    const auto listeners = object.touchListeners();  // listeners may add or remove listeners
    for (const auto& entry : listeners) {  // no structured binding: clang 14 cannot capture one
        if (object.removed()) return false;
        if (!object.hasListener(entry.first)) continue;
        TouchEvent copy = event;
        copy.target = &object;
        bool handled = false;
        guard([&] { handled = entry.second(copy); });
        if (handled) return true;
    }
    return false;
}

void Engine::dispatchTap(double x, double y, uint64_t newestObject) {
    const auto hits = objectsHitAt(root(), {x, y}, [](const DisplayObject& o) { return !o.tapListeners().empty(); });
    for (const auto& object : hits) {
        if (object->serial() > newestObject) return;
        const auto listeners = object->tapListeners();
        for (const auto& entry : listeners) {  // no structured binding: clang 14 cannot capture one
            if (object->removed()) break;
            if (!object->hasListener(entry.first)) continue;
            TapEvent event{x, y, 1, object.get()};
            bool handled = false;
            guard([&] { handled = entry.second(event); });
            if (handled) return;
        }
    }
}

void Engine::setFocus(DisplayObject* object, int finger) {
    const auto it = fingers_.find(finger);
    if (it == fingers_.end()) {
        if (object) log().line("setFocus: finger " + std::to_string(finger) + " is not down; set focus from its touch listener");
        return;
    }
    if (object)
        it->second->focus = object->weak_from_this();
    else
        it->second->focus.reset();
}

void Engine::clearFocus(int finger) { setFocus(nullptr, finger); }

DisplayObject* Engine::focus(int finger) const {
    const auto it = fingers_.find(finger);
    if (it == fingers_.end()) return nullptr;
    const ObjectPtr focused = it->second->focus.lock();
    return focused && !focused->removed() ? focused.get() : nullptr;
}

}  // namespace engine
