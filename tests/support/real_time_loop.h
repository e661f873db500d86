#pragma once
// The window's loop for benchmarks: real time drives the engine's virtual clock, and every turn
// steps the engine and draws a frame, then rests 2 ms as a window waiting for its next event does.
// It keeps the longest frame and the count of frames over 16 ms until the caller resets them.
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "engine/engine.h"
#include "engine/render/renderer.h"

namespace testsupport {

struct RealTimeLoop {
    using Clock = std::chrono::steady_clock;

    engine::VirtualClock& ticks;
    const std::unique_ptr<engine::Engine>& engine;  // made after the loop, by its owner
    engine::Renderer& renderer;
    Clock::time_point last = Clock::now();
    double longestFrameMs = 0;
    int framesOverBudget = 0;

    void frame() {
        const Clock::time_point start = Clock::now();
        ticks.advance(std::chrono::duration_cast<std::chrono::milliseconds>(start - last).count());
        last = start;
        engine->step();
        renderer.renderFrame(engine->root(), engine->metrics());
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        longestFrameMs = std::max(longestFrameMs, ms);
        if (ms > 16) ++framesOverBudget;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    bool runUntil(const std::function<bool()>& done, double limitSeconds) {
        const Clock::time_point giveUp = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(limitSeconds));
        while (!done() && Clock::now() < giveUp) frame();
        return done();
    }
    void runFor(int ms) {
        const Clock::time_point end = Clock::now() + std::chrono::milliseconds(ms);
        while (Clock::now() < end) frame();
    }
};

}  // namespace testsupport
