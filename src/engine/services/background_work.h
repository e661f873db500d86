#pragma once
// Pure work kept off the event thread (encoding pictures, preparing and writing files), so that
// no frame waits for it. Jobs run one after the other on one worker thread; each job returns
// what the event loop does with its result, and that runs there. Jobs still waiting when the
// service goes are dropped with their follow-ups; a running one finishes first.
#include <functional>

#include "engine/scene/post_to_loop.h"
#include "engine/services/worker_thread.h"

namespace engine {

class BackgroundWork {
public:
    // post must stay usable until this is destroyed.
    explicit BackgroundWork(PostToLoop post) : post_(std::move(post)) {}

    // job runs on the worker and must touch nothing the event thread uses; the function it
    // returns (when not empty) runs on the event loop afterwards.
    void run(std::function<std::function<void()>()> job) {
        worker_.run([this, job = std::move(job)] {
            std::function<void()> then = job();
            if (then) post_(std::move(then));
        });
    }

private:
    PostToLoop post_;
    WorkerThread worker_;  // last: joined before post_ goes
};

}  // namespace engine
