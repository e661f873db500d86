#pragma once
// One-shot timers in milliseconds on an injectable monotonic clock.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <utility>

#include "engine/scene/clock.h"

namespace engine {

using TimerId = uint64_t;

class Timers {
public:
    explicit Timers(const Clock& clock) : clock_(clock) {}

    // Calls fn once, delayMs (>= 0) after now. Timers due at the same moment run in creation order.
    TimerId performWithDelay(int64_t delayMs, std::function<void()> fn);
    // False when the timer already ran or was cancelled.
    bool cancel(TimerId id);
    // The next timer due at or before the clock's now, taken off the queue; nothing when none is due.
    std::optional<std::function<void()>> takeDue();
    // As takeDue(), but only timers made before the one numbered beforeId: a loop turn takes
    // nextId() first and so never runs the timers its own timers schedule.
    std::optional<std::function<void()>> takeDue(TimerId beforeId);
    TimerId nextId() const { return nextId_; }
    // When the next timer is due, or nothing when none is waiting.
    std::optional<int64_t> nextDueMs() const;
    size_t pending() const { return queue_.size(); }

private:
    const Clock& clock_;
    TimerId nextId_ = 1;
    // Key (due time, id) keeps same-moment timers in creation order.
    std::map<std::pair<int64_t, TimerId>, std::function<void()>> queue_;
    std::map<TimerId, int64_t> dueOf_;
};

}  // namespace engine
