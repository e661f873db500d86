#pragma once
// A stand-in for the event loop in service tests: completions posted by worker threads wait in a
// queue until the test drains it on its own thread, as the engine's step() would.
#include <chrono>
#include <functional>
#include <thread>

#include "engine/scene/post_to_loop.h"
#include "engine/scene/posted_queue.h"

class ServiceLoop {
public:
    engine::PostToLoop poster() {
        return [this](std::function<void()> fn) { queue_.post(std::move(fn)); };
    }
    // Runs posted work until done() holds. The limit only keeps a broken build from hanging.
    bool runUntil(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(60)) {
        const auto giveUp = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < giveUp) {
            for (auto& fn : queue_.takeAll()) fn();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

private:
    engine::PostedQueue queue_;
};
