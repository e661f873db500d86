#pragma once
// The journal on a running engine: a virtual clock, a wall clock set to a chosen moment, fresh
// folders, the home scene shown, and helpers that touch the screen like a finger and read the
// files on disk.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/app.h"
#include "engine/engine.h"
#include "support/temp_folders.h"

namespace testsupport {

class HomeTest : public ::testing::Test {
protected:
    ~HomeTest() override;

    // Starts the journal at moment ("YYYY-MM-DD HH:MM") with these indicators (the eight
    // starters when null) and month files already on disk, on the screen `screen` (rows per
    // page as the start-up sets them for it), then shows the home screen.
    // prepare, when given, runs just before the home scene is first shown (hooks, settings).
    app::App& start(const std::string& moment, const qv::Json& indicators = nullptr,
                    const std::function<void(app::App&)>& prepare = {});
    void putDocument(const std::string& name, const std::string& text);

    // A press and release at one place, with a frame between them.
    void tap(double x, double y);
    // Taps the centre of the top-most shown object of that name; fails the test when none.
    void tap(const std::string& name);
    // A finger going down at (x1, y1), moving in `steps` equal steps to (x2, y2), lifting there.
    void drag(double x1, double y1, double x2, double y2, int steps = 10);
    // Drags the named object's centre by (dx, dy).
    void dragBy(const std::string& name, double dx, double dy, int steps = 10);
    // Empties the field that has the keyboard, types text and presses return.
    void typeAndSubmit(const std::string& text);
    void wait(int64_t ms) { engine->advance(clock, ms); }

    // The top-most shown object of that name, or nullptr.
    engine::DisplayObject* find(const std::string& name) const;
    bool shown(const std::string& name) const { return find(name) != nullptr; }
    std::string textOf(const std::string& name) const;
    engine::Point centre(const std::string& name) const;
    int countShownTexts(const std::string& text) const;

    bool hasDocument(const std::string& name) const;
    qv::Json documentJson(const std::string& name) const;
    // Day `day` of name in the month file of month, division div.
    qv::Json fileValue(const std::string& month, const std::string& name, int day, const std::string& div = "R") const;
    // The indicator names in the list file, in order.
    std::vector<std::string> listFileNames() const;
    std::vector<std::string> indicatorNames() const;

    std::string environment = "device";  // the engine's environment at the next start
    std::unique_ptr<TempFolders> folders;
    engine::ScreenSpec screen;  // the screen start() builds the engine on
    engine::VirtualClock clock;
    std::unique_ptr<engine::SetWallClock> wall;
    engine::Log log;
    std::unique_ptr<engine::Files> files;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<app::App> app;
};

}  // namespace testsupport
