#pragma once
// Event records delivered to listeners.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/scene/geometry.h"

namespace engine {

class DisplayObject;

enum class TouchPhase { Began, Moved, Ended, Cancelled };
const char* phaseName(TouchPhase phase);  // "began", "moved", "ended", "cancelled"

// One finger's touch, in content units. target is the object whose listener is being called.
struct TouchEvent {
    TouchPhase phase = TouchPhase::Began;
    double x = 0, y = 0;
    double xStart = 0, yStart = 0;  // where this finger went down
    int id = 0;                     // finger number, stable from began to ended
    int64_t timeMs = 0;             // monotonic clock
    DisplayObject* target = nullptr;
    bool shift = false;             // the desktop's Shift key was held
};

// A quick press and release at nearly one place (moved at most 30 units, held under 1000 ms).
struct TapEvent {
    double x = 0, y = 0;
    int numTaps = 1;
    DisplayObject* target = nullptr;
};

// keyName: "back" (the phone's back key), "escape" (the desktop's Escape), "left", "right", "up", "down", "enter", or the key's name.
struct KeyEvent {
    std::string keyName;
    bool down = true;  // false on release
};

enum class AppEventType { Suspend, Resume, Exit, OpenUrl };
const char* appEventName(AppEventType type);  // "applicationSuspend", ... ("applicationOpen" for OpenUrl)

struct AppEvent {
    AppEventType type = AppEventType::Resume;
    std::string url;  // OpenUrl only
};

}  // namespace engine
