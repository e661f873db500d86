/*
 * Drives a complete engine on a virtual clock and checks what it runs, in which order and at which
 * moment. Handlers append short strings to one vector, and comparing that vector with the expected
 * list shows a wrong order, a missing call and an extra call alike. Timers, posted work and
 * transitions run only when a test calls step or advance. Keys, app events, touches and named
 * events reach their listeners inside the call that delivers them.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine_fixture.h"

namespace engine {
namespace {

using Events = std::vector<std::string>;

// The engine is a member of a base class, so it is already built when the constructor body below
// installs its hook.
struct Loop : ::testing::Test, testing::EngineFixture {
    Events events;
    Events errors;
    Loop() {
        // Collecting the messages instead of logging them lets a test compare which errors arrived
        // and in what order.
        engine.setUnhandledErrorHook([this](const std::string& message) { errors.push_back(message); });
    }
    // A move of timeMs with its targets and completion filled in by the test.
    static TransitionParams move(int64_t timeMs, const std::function<void(TransitionParams&)>& fill) {
        TransitionParams params;
        params.timeMs = timeMs;
        // The time is set before fill runs, so fill can still change it.
        fill(params);
        return params;
    }
    std::function<void()> record(std::string what) {
        // The label is copied because the closure outlives this call. The clock is read when the
        // closure runs, not when it is made, so a timer set at 0 with a delay of 10 records
        // "a@10".
        return [this, what] { events.push_back(what + "@" + std::to_string(clock.nowMs())); };
    }
};

TEST_F(Loop, TimersRunInDueOrderAtTheirOwnTimes) {
    engine.performWithDelay(100, record("b"));
    engine.performWithDelay(10, record("a"));
    engine.performWithDelay(100, record("c"));  // same moment: creation order
    const TimerId cancelled = engine.performWithDelay(50, record("never"));
    // The outer timer fires at 0, so the inner one, armed from inside a handler, is due at 0 + 45
    // and lands between "a" and "b".
    engine.performWithDelay(0, [this] { engine.performWithDelay(45, record("nested")); });
    EXPECT_TRUE(engine.timers().cancel(cancelled));
    // The first cancel used up the id, so the second reports that there was nothing to cancel.
    EXPECT_FALSE(engine.timers().cancel(cancelled));

    // Stops one millisecond short of "b" and "c". The recorded times are each timer's own due time
    // and not 99, so the clock has to move from one due time to the next.
    engine.advance(clock, 99);
    EXPECT_EQ(events, (Events{"a@10", "nested@45"}));
    engine.advance(clock, 1);
    EXPECT_EQ(events, (Events{"a@10", "nested@45", "b@100", "c@100"}));
    // With nothing pending there is no wake time at all; the cancelled timer must not leave one
    // behind either.
    EXPECT_EQ(engine.nextWakeMs(), std::nullopt);
}

TEST_F(Loop, ATimerThatReArmsWithNoDelayCannotHoldTheLoop) {
    int runs = 0;
    // Captured by reference so that the function can pass itself on when it re-arms, which a plain
    // lambda cannot do by name.
    std::function<void()> again = [&] {
        ++runs;
        engine.performWithDelay(0, again);
    };
    engine.performWithDelay(0, again);
    engine.step();
    // The re-armed timer is due at once but waits for a later turn. If step kept going until
    // nothing was due, it would never return.
    EXPECT_EQ(runs, 1);
    engine.advance(clock, 330);  // returns, having run the timer once per turn
    // The bounds are loose on purpose of the turn length: 6 to 39 runs in 330 ms allow turns of
    // roughly 8 to 66 ms.
    EXPECT_GT(runs, 5);
    EXPECT_LT(runs, 40);
}

TEST_F(Loop, AnExceptionInAnyHandlerReachesTheHookAndTheLoopGoesOn) {
    engine.performWithDelay(10, [] { throw std::runtime_error("timer failed"); });
    // Due at the same moment as the timer that throws and created after it, so it shows that one
    // failure does not drop the rest of the batch.
    engine.performWithDelay(10, record("after"));
    engine.post([] { throw std::logic_error("posted failed"); });
    engine.addKeyListener([](const KeyEvent&) -> bool { throw std::runtime_error("key failed"); });
    // An int has no message to pass on, so the hook receives the fixed text "unknown exception".
    engine.addAppListener([](const AppEvent&) { throw 42; });
    auto rect = engine.stage().newRect(100, 100, 50, 50);
    rect->addTouchListener([](TouchEvent&) -> bool { throw std::runtime_error("touch failed"); });
    // The move lasts only 5 ms, yet the expected list puts its completion after the timer due at
    // 10 ms.
    engine.transitions().to(rect, move(5, [](auto& p) { p.alpha = 0.5; p.onComplete = [] { throw std::runtime_error("move failed"); }; }));

    engine.advance(clock, 20);
    engine.key({"back"});
    engine.appEvent({AppEventType::Suspend, ""});
    // A tap is two touch phases and the listener throws on both, hence "touch failed" twice.
    tap(100, 100);
    EXPECT_EQ(events, (Events{"after@10"}));
    EXPECT_EQ(errors, (Events{"posted failed", "timer failed", "move failed", "key failed", "unknown exception",
                              "touch failed", "touch failed"}));
}

TEST_F(Loop, TheDefaultHookLogsTheError) {
    // Null brings back the default hook, which logs, rather than leaving errors without a
    // receiver.
    engine.setUnhandledErrorHook(nullptr);
    // The return value tells whether the callable finished: false after a throw, true otherwise.
    EXPECT_FALSE(engine.guard([] { throw std::runtime_error("boom"); }));
    EXPECT_TRUE(log.contains("Unhandled error: boom"));
    EXPECT_TRUE(engine.guard([] {}));
}

TEST_F(Loop, PostedWorkRunsOnTheNextStep) {
    engine.post(record("posted"));
    // Posted work makes the next wake immediate, so a loop that sleeps until that time does not
    // sleep past it.
    EXPECT_EQ(engine.nextWakeMs(), 0);
    EXPECT_TRUE(events.empty());
    engine.step();
    EXPECT_EQ(events, (Events{"posted@0"}));
}

TEST_F(Loop, TransitionsMoveWithDelayAndEasingThenComplete) {
    auto rect = engine.stage().newRect(0, 0, 10, 10);
    rect->alpha = 0;
    engine.transitions().to(rect, move(200, [&](auto& p) { p.delayMs = 100; p.x = 200; p.alpha = 1; p.onComplete = record("done"); }));
    engine.advance(clock, 100);
    EXPECT_DOUBLE_EQ(rect->x, 0);
    engine.advance(clock, 50);
    // The delay uses up the first 100 ms, so at 150 ms the move is 50 / 200 = 0.25 of the way: x
    // is 0.25 * 200 = 50 and alpha is 0.25.
    EXPECT_NEAR(rect->x, 50, 1e-9);
    EXPECT_NEAR(rect->alpha, 0.25, 1e-9);
    // Now at 350 ms, past the end at 300. The values must be exactly the targets, without
    // overshoot or rounding left from the last step.
    engine.advance(clock, 200);
    EXPECT_DOUBLE_EQ(rect->x, 200);
    EXPECT_DOUBLE_EQ(rect->alpha, 1);
    ASSERT_EQ(events.size(), 1u);
    // Only the label is compared; the exact moment of completion is left open.
    EXPECT_EQ(events[0].substr(0, 5), "done@");
    EXPECT_FALSE(engine.transitions().running());

    auto eased = engine.stage().newRect(0, 0, 10, 10);
    engine.transitions().to(eased, move(100, [](auto& p) { p.xScale = 3; p.rotation = 100; p.easing = Easing::OutQuad; }));
    engine.advance(clock, 50);
    EXPECT_NEAR(eased->rotation, 75, 1e-9);  // 1 - (1 - 0.5)^2
    // Scale starts at 1, so the eased 0.75 gives 1 + 0.75 * (3 - 1) = 2.5.
    EXPECT_NEAR(eased->xScale, 2.5, 1e-9);
}

TEST_F(Loop, CancelledAndRemovedTargetsStopSilently) {
    auto kept = engine.stage().newRect(0, 0, 10, 10);
    auto removed = engine.stage().newRect(0, 0, 10, 10);
    const TransitionId id = engine.transitions().to(kept, move(100, [&](auto& p) { p.y = 100; p.onComplete = record("kept"); }));
    engine.transitions().to(removed, move(100, [&](auto& p) { p.y = 100; p.onComplete = record("removed"); }));
    engine.advance(clock, 50);
    engine.transitions().cancel(id);
    // Removing the object ends its move as well, and like a cancel it does so without calling
    // onComplete.
    removed->removeSelf();
    engine.advance(clock, 100);
    EXPECT_NEAR(kept->y, 50, 1e-9) << "a cancelled move leaves the object where it is";
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(engine.transitions().running());
}

TEST_F(Loop, KeysGoNewestFirstUntilOneHandles) {
    engine.addKeyListener([this](const KeyEvent& e) { events.push_back("old:" + e.keyName); return false; });
    const ListenerId middle = engine.addKeyListener([this](const KeyEvent&) { events.push_back("middle"); return true; });
    engine.addKeyListener([this](const KeyEvent&) { events.push_back("new"); return false; });
    // The result says whether some listener returned true. "middle" does, so "old" is not asked;
    // once it is removed, the key passes through to "old" and the result is false.
    EXPECT_TRUE(engine.key({"back"}));
    EXPECT_EQ(events, (Events{"new", "middle"}));
    events.clear();
    engine.removeListener(middle);
    EXPECT_FALSE(engine.key({"back"}));
    EXPECT_EQ(events, (Events{"new", "old:back"}));
}

TEST_F(Loop, AppEventsReachEveryListenerOldestFirst) {
    // Declared ahead of the first listener, which captures it by reference and reads the id only
    // when the event arrives, after it has been assigned.
    ListenerId second = 0;
    engine.addAppListener([&](const AppEvent& e) {
        events.push_back(std::string("first:") + appEventName(e.type) + e.url);
        engine.removeListener(second);  // takes effect at once
    });
    second = engine.addAppListener([&](const AppEvent&) { events.push_back("second"); });
    engine.addAppListener([&](const AppEvent&) { events.push_back("third"); });
    engine.appEvent({AppEventType::OpenUrl, "zizerovevozad://x"});
    // "second" was removed while this very event was being delivered, so it is skipped, and the
    // removal must not make the loop miss "third".
    EXPECT_EQ(events, (Events{"first:applicationOpenzizerovevozad://x", "third"}));
}

TEST_F(Loop, CustomEventsGoByName) {
    engine.addEventListener("dataChanged", [&](const nlohmann::json& e) { events.push_back("a" + e.dump()); });
    const ListenerId b = engine.addEventListener("dataChanged", [&](const nlohmann::json&) { events.push_back("b"); });
    engine.addEventListener("other", [&](const nlohmann::json&) { events.push_back("other"); });
    engine.dispatchEvent("dataChanged", {{"day", 3}});
    engine.removeListener(b);
    // Without a payload the listener receives JSON null, which dumps as "null" and gives "anull".
    engine.dispatchEvent("dataChanged");
    EXPECT_EQ(events, (Events{"a{\"day\":3}", "b", "anull"}));
}

TEST_F(Loop, RedrawIsNeededOnlyAfterSomethingRan) {
    engine.step();
    // The first step and this clear remove whatever redraw the engine's start asked for, so the
    // next check sees an idle step alone.
    engine.clearRedraw();
    engine.step();
    EXPECT_FALSE(engine.needsRedraw());
    engine.performWithDelay(10, [] {});
    engine.advance(clock, 5);
    EXPECT_FALSE(engine.needsRedraw());
    engine.advance(clock, 5);
    // Even a timer that does nothing asks for a redraw: having run is enough, since the engine is
    // not told what a handler changed.
    EXPECT_TRUE(engine.needsRedraw());
}

}  // namespace
}  // namespace engine
