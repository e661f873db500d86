#pragma once
// One-shot timers on the engine that go with their owner: the owner's destructor cancels those
// still pending, so none runs into a freed object. Without an engine nothing is scheduled.
#include <cstdint>
#include <functional>
#include <memory>
#include <set>

#include "engine/engine.h"

namespace qv {

class OwnedTimers {
public:
    explicit OwnedTimers(engine::Engine* engine) : engine_(engine) {}
    ~OwnedTimers() {
        if (engine_)
            for (engine::TimerId id : pending_) engine_->timers().cancel(id);
    }
    OwnedTimers(const OwnedTimers&) = delete;
    OwnedTimers& operator=(const OwnedTimers&) = delete;

    // Runs fn after ms (>= 0) on the engine's clock.
    void after(int64_t ms, std::function<void()> fn) {
        if (!engine_) return;
        auto id = std::make_shared<engine::TimerId>(0);
        *id = engine_->performWithDelay(ms, [this, id, fn = std::move(fn)] {
            pending_.erase(*id);
            fn();
        });
        pending_.insert(*id);
    }
    size_t pending() const { return pending_.size(); }

private:
    engine::Engine* engine_;
    std::set<engine::TimerId> pending_;
};

}  // namespace qv
