#pragma once
// A running engine on a virtual clock with two scenes ("indicators", the home scene, and
// "other"), a toolkit on it, and helpers that touch the screen like a finger.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/engine.h"
#include "toolkit/toolkit.h"

namespace qv::testing {

// Tests read the log; they need not see it on standard error.
struct QuietLog : engine::Log {
    QuietLog() { setEcho(false); }
};

class WidgetTest : public ::testing::Test {
protected:
    WidgetTest();
    ~WidgetTest() override;

    // A press and release at one place, with a frame between them.
    void tap(double x, double y);
    void tap(const engine::DisplayObject& object);
    // A finger going down at (x1, y1), moving in `steps` equal steps to (x2, y2), lifting there.
    void drag(double x1, double y1, double x2, double y2, int steps = 10);
    void wait(int64_t ms) { engine.advance(clock, ms); }
    void pressBack();

    // The top-most shown object of that name, or nullptr.
    engine::DisplayObject* find(const std::string& name) const;
    bool shown(const std::string& name) const { return find(name) != nullptr; }
    // The visible text objects whose text holds fragment.
    int countTexts(const std::string& fragment) const;
    engine::Group& sceneView() { return *engine.scenes().currentView(); }
    const engine::ScreenMetrics& metrics() const { return engine.metrics(); }

    std::filesystem::path folder;
    engine::VirtualClock clock;
    engine::SetWallClock wall{clock, {2027, 3, 7, 10, 0, 0}};
    QuietLog log;
    engine::Files files;
    engine::Engine engine;
    Toolkit tk{platformOf(engine)};
    int sceneShows = 0;
};

}  // namespace qv::testing
