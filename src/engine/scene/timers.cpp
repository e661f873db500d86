#include "engine/scene/timers.h"

namespace engine {

TimerId Timers::performWithDelay(int64_t delayMs, std::function<void()> fn) {
    const TimerId id = nextId_++;
    const int64_t due = clock_.nowMs() + (delayMs > 0 ? delayMs : 0);
    queue_.emplace(std::make_pair(due, id), std::move(fn));
    dueOf_.emplace(id, due);
    return id;
}

bool Timers::cancel(TimerId id) {
    const auto it = dueOf_.find(id);
    if (it == dueOf_.end()) return false;
    queue_.erase({it->second, id});
    dueOf_.erase(it);
    return true;
}

std::optional<std::function<void()>> Timers::takeDue() { return takeDue(nextId_); }

std::optional<std::function<void()>> Timers::takeDue(TimerId beforeId) {
    // New timers are due now at the earliest and carry the largest ids, so once the first due
    // entry is too new, every due entry after it is too.
    if (queue_.empty() || queue_.begin()->first.first > clock_.nowMs() || queue_.begin()->first.second >= beforeId)
        return std::nullopt;
    auto node = queue_.extract(queue_.begin());
    dueOf_.erase(node.key().second);
    return std::move(node.mapped());
}

std::optional<int64_t> Timers::nextDueMs() const {
    if (queue_.empty()) return std::nullopt;
    return queue_.begin()->first.first;
}

}  // namespace engine
