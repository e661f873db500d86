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
        if (onPost_) onPost_();
    }
    // Called (under the queue's lock, from the posting thread) after each post: a sleeping event
    // loop uses it to wake up. Must be quick and must not post.
    void setOnPost(std::function<void()> onPost) {
        std::lock_guard lock(mutex_);
        onPost_ = std::move(onPost);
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
    std::function<void()> onPost_;
};

}  // namespace engine
