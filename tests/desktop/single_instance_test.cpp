// One journal per user: a later start, with an address or without, reaches the running journal,
// which comes to the front each time and takes the address on its open-with-URL path.
#include "desktop/single_instance.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "../engine/engine_fixture.h"

namespace desktop {
namespace {

// Turns the loop until the hand-over's posted work has run (it comes from the listener's thread).
template <typename Done>
void turnUntil(engine::Engine& engine, Done done) {
    for (int i = 0; i < 200 && !done(); ++i) {
        engine.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

TEST(SingleInstance, EveryLaterStartBringsTheJournalToTheFrontAndHandsOverItsAddress) {
    engine::testing::EngineFixture f;
    std::vector<std::string> opened;
    f.engine.addAppListener([&](const engine::AppEvent& e) {
        if (e.type == engine::AppEventType::OpenUrl) opened.push_back(e.url);
    });
    int raised = 0;
    const auto listener = becomeTheInstance(f.engine, [&] { ++raised; });
    ASSERT_TRUE(listener) << "the test's own runtime folder takes the socket";
    const auto socket = instanceSocketPath();
    ASSERT_TRUE(socket);

    ASSERT_TRUE(handOverAddress(*socket, ""));  // started again from the menu
    turnUntil(f.engine, [&] { return raised == 1; });
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(opened.empty());

    const std::string redirect = "zizerovevozad://authorizeDropbox?state=s1&code=C";
    ASSERT_TRUE(handOverAddress(*socket, redirect));  // the sign-in's redirect from the browser
    turnUntil(f.engine, [&] { return raised == 2 && !opened.empty(); });
    EXPECT_EQ(raised, 2);
    EXPECT_EQ(opened, std::vector<std::string>{redirect});
}

}  // namespace
}  // namespace desktop
