/*
 * Maps touch phases and app event types to fixed string literals that callers need not free.
 * Neither switch has a default, so a value outside the enumerators reaches the final return and
 * yields "unknown".
 */
#include "engine/scene/events.h"

namespace engine {

const char* phaseName(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began: return "began";
        case TouchPhase::Moved: return "moved";
        case TouchPhase::Ended: return "ended";
        case TouchPhase::Cancelled: return "cancelled";
    }
    return "unknown";
}

const char* appEventName(AppEventType type) {
    switch (type) {
        case AppEventType::Suspend: return "applicationSuspend";
        case AppEventType::Resume: return "applicationResume";
        case AppEventType::Exit: return "applicationExit";
        case AppEventType::OpenUrl: return "applicationOpen";
    }
    return "unknown";
}

}  // namespace engine
