/*
 * Runs a real engine on a virtual clock and a private folder, so that widget tests need neither a
 * screen nor real time. The input helpers send touches and keys to the engine and then advance the
 * clock, so their effects have happened when they return. The finders walk the tree in drawing
 * order and consider shown objects only.
 */
#include "toolkit/widget_fixture.h"

#include <unistd.h>

namespace qv::testing {
namespace {

// The process id keeps parallel test runs apart and the counter keeps fixtures within one process
// apart. Removing the path first clears what an earlier process with the same id may have left.
std::filesystem::path freshFolder() {
    static int counter = 0;
    auto path = std::filesystem::temp_directory_path() /
                ("rozazed-widgets-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
    std::filesystem::remove_all(path);
    return path;
}

// The configuration stores addresses, so the clocks, files and log must outlive the engine. The
// fixture ensures this by declaring them before it.
engine::EngineConfig configFor(const engine::Clock& clock, const engine::WallClock& wall, engine::Files& files,
                               engine::Log& log) {
    engine::EngineConfig config;
    config.ticks = &clock;
    config.wall = &wall;
    config.files = &files;
    config.log = &log;
    return config;
}

}  // namespace

WidgetTest::WidgetTest()
    : folder(freshFolder()),
      files(folder / "documents", folder / "temp"),
      engine(configFor(clock, wall, files, log)) {
    for (const char* name : {"indicators", "other"})
        engine.scenes().add(name, {.create = {}, .show = [this](engine::Group&, engine::ScenePhase phase) {
                                        if (phase == engine::ScenePhase::Did) ++sceneShows;
                                    }, .hide = {}, .destroy = {}});
    engine.scenes().gotoScene("indicators");
    wait(1);
}

WidgetTest::~WidgetTest() { std::filesystem::remove_all(folder); }

void WidgetTest::tap(double x, double y) {
    engine.touch(1, engine::TouchPhase::Began, x, y);
    wait(33);
    engine.touch(1, engine::TouchPhase::Ended, x, y);
    wait(33);
}

void WidgetTest::tap(const engine::DisplayObject& object) {
    const engine::Point centre = object.contentBounds().center();
    tap(centre.x, centre.y);
}

void WidgetTest::drag(double x1, double y1, double x2, double y2, int steps) {
    engine.touch(1, engine::TouchPhase::Began, x1, y1);
    // The last move lands exactly on the end point. From 560 to 668 in 4 steps the finger passes
    // 587, 614, 641 and 668.
    for (int k = 1; k <= steps; ++k) {
        wait(16);
        engine.touch(1, engine::TouchPhase::Moved, x1 + (x2 - x1) * k / steps, y1 + (y2 - y1) * k / steps);
    }
    wait(16);
    engine.touch(1, engine::TouchPhase::Ended, x2, y2);
    wait(33);
}

void WidgetTest::pressBack() {
    engine.key({"back", true});
    engine.key({"back", false});
    wait(33);
}

engine::DisplayObject* WidgetTest::find(const std::string& name) const {
    engine::DisplayObject* found = nullptr;
    engine::forEachInDrawingOrder(const_cast<engine::Engine&>(engine).root(), [&](const engine::DisplayObject& o) {
        // Later matches overwrite earlier ones, so the object drawn last, the top-most, is
        // returned.
        if (o.name == name && o.isShown()) found = const_cast<engine::DisplayObject*>(&o);
    });
    return found;
}

int WidgetTest::countTexts(const std::string& fragment) const {
    int count = 0;
    engine::forEachInDrawingOrder(const_cast<engine::Engine&>(engine).root(), [&](const engine::DisplayObject& o) {
        // The kind is tested before the cast, which is valid only for text objects.
        if (o.kind() == engine::Kind::Text && o.isShown() &&
            static_cast<const engine::Text&>(o).text().find(fragment) != std::string::npos)
            ++count;
    });
    return count;
}

}  // namespace qv::testing
