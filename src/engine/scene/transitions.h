#pragma once
// Animated moves: properties of a display object go from their present values to targets over
// `timeMs`, after `delayMs`, on the engine's monotonic clock. A removed object's transitions stop
// without calling onComplete.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/scene/clock.h"
#include "engine/scene/display.h"

namespace engine {

enum class Easing { Linear, OutQuad, InOutQuad };

struct TransitionParams {
    int64_t timeMs = 500;
    int64_t delayMs = 0;
    std::optional<double> x, y, alpha, xScale, yScale, rotation;
    Easing easing = Easing::Linear;
    std::function<void()> onComplete;
};

using TransitionId = uint64_t;

class Transitions {
public:
    explicit Transitions(const Clock& clock) : clock_(clock) {}
    TransitionId to(const ObjectPtr& object, TransitionParams params);
    // Cancelled transitions leave the object where it is and never call onComplete.
    void cancel(TransitionId id);
    void cancelAll(const DisplayObject* object);
    // Moves every running transition to the clock's now. Completions are returned, not called,
    // so the engine can guard each one.
    std::vector<std::function<void()>> step();
    bool running() const { return !active_.empty(); }

private:
    struct Active;
    const Clock& clock_;
    TransitionId nextId_ = 1;
    std::vector<std::shared_ptr<Active>> active_;
};

}  // namespace engine
