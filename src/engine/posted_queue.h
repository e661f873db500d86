#pragma once
// Work posted from worker threads (zip, HTTP) to run later on the event thread.
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class PostedQueue {
public:
    void post(std::function<void()> fn) {
        std::lock_guard lock(mutex_);
        items_.push_back(std::move(fn));
    }
    std::vector<std::function<void()>> takeAll() {
        std::lock_guard lock(mutex_);
        std::vector<std::function<void()>> out;
        out.swap(items_);
        return out;
    }
    bool empty() const {
        std::lock_guard lock(mutex_);
        return items_.empty();
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> items_;
};

}  // namespace engine
