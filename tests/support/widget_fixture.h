#pragma once
// A running engine on a virtual clock with two scenes ("indicators", the home scene, and
// "other"), a toolkit on it, and helpers that touch the screen like a finger.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/engine.h"
#include "support/engine_config.h"
#include "toolkit/dialogs.h"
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


namespace fixture_detail {

inline std::filesystem::path freshFolder() {
    static int counter = 0;
    auto path = std::filesystem::temp_directory_path() /
                ("rozazed-widgets-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
    std::filesystem::remove_all(path);
    return path;
}

}  // namespace fixture_detail

inline WidgetTest::WidgetTest()
    : folder(fixture_detail::freshFolder()),
      files(folder / "documents", folder / "temp"),
      engine(testsupport::engineConfig(clock, wall, files, log)) {
    connectAlerts(tk);
    for (const char* name : {"indicators", "other"})
        engine.scenes().add(name, {.create = {}, .show = [this](engine::Group&, engine::ScenePhase phase) {
                                        if (phase == engine::ScenePhase::Did) ++sceneShows;
                                    }, .hide = {}, .destroy = {}});
    engine.scenes().gotoScene("indicators");
    wait(1);
}

inline WidgetTest::~WidgetTest() { std::filesystem::remove_all(folder); }

inline void WidgetTest::tap(double x, double y) {
    engine.touch(1, engine::TouchPhase::Began, x, y);
    wait(33);
    engine.touch(1, engine::TouchPhase::Ended, x, y);
    wait(33);
}

inline void WidgetTest::tap(const engine::DisplayObject& object) {
    const engine::Point centre = object.contentBounds().center();
    tap(centre.x, centre.y);
}

inline void WidgetTest::drag(double x1, double y1, double x2, double y2, int steps) {
    engine.touch(1, engine::TouchPhase::Began, x1, y1);
    for (int k = 1; k <= steps; ++k) {
        wait(16);
        engine.touch(1, engine::TouchPhase::Moved, x1 + (x2 - x1) * k / steps, y1 + (y2 - y1) * k / steps);
    }
    wait(16);
    engine.touch(1, engine::TouchPhase::Ended, x2, y2);
    wait(33);
}

inline void WidgetTest::pressBack() {
    engine.key({"back", true});
    engine.key({"back", false});
    wait(33);
}

inline engine::DisplayObject* WidgetTest::find(const std::string& name) const {
    engine::DisplayObject* found = nullptr;
    engine::forEachInDrawingOrder(const_cast<engine::Engine&>(engine).root(), [&](const engine::DisplayObject& o) {
        if (o.name == name && o.isShown()) found = const_cast<engine::DisplayObject*>(&o);
    });
    return found;
}

inline int WidgetTest::countTexts(const std::string& fragment) const {
    int count = 0;
    engine::forEachInDrawingOrder(const_cast<engine::Engine&>(engine).root(), [&](const engine::DisplayObject& o) {
        if (o.kind() == engine::Kind::Text && o.isShown() &&
            static_cast<const engine::Text&>(o).text().find(fragment) != std::string::npos)
            ++count;
    });
    return count;
}

}  // namespace qv::testing
