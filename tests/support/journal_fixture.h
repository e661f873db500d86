#pragma once
// A running journal on an engine: virtual clock, a wall clock set to a chosen moment, fresh
// folders. start() runs the whole start-up as the shell does, on a stand-in home scene.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/lifecycle/startup.h"
#include "app/lifecycle/toolkit_link.h"
#include "engine/engine.h"
#include "toolkit/overlay_slots.h"
#include "support/temp_folders.h"

namespace testsupport {

class JournalTest : public ::testing::Test {
protected:
    struct Setup {
        std::string moment = "2027-03-15 10:00";
        std::string environment = "device";
        engine::ScreenSpec screen;  // 1080 x 2340 pixels: a band of 210 units
        std::string deviceId;
        std::string saltUnreadable;  // as the device facts give it
        nlohmann::json build = nlohmann::json::object();
    };

    // Builds the engine (once) and starts the journal on it.
    app::App& start(const Setup& setup) {
        journal.reset();
        engine.reset();
        wall = std::make_unique<engine::SetWallClock>(ticks, *engine::LocalDateTime::parse(setup.moment));
        log.setEcho(false);
        engine::EngineConfig config;
        config.ticks = &ticks;
        config.wall = wall.get();
        config.files = &files;
        config.log = &log;
        config.screen = setup.screen;
        config.device.environment = setup.environment;
        config.device.deviceId = setup.deviceId;
        config.device.saltUnreadable = setup.saltUnreadable;
        engine = std::make_unique<engine::Engine>(config);
        // startJournal's steps, with the real home scene replaced by a stand-in that counts its
        // shows (or left out), so the start-up is tested on its own.
        std::vector<std::string> problems;
        journal = std::make_shared<app::App>(*engine, app::BuildSettings::fromJson(setup.build, problems));
        if (withHomeScene) {
            app::connectModules(*journal);
            engine->scenes().add("indicators", homeScene());
        } else {
            app::connectToolkitWidgets(*journal);
        }
        app::runStartup(*journal);
        return *journal;
    }
    app::App& start(const std::string& moment = "2027-03-15 10:00") {
        Setup setup;
        setup.moment = moment;
        return start(setup);
    }
    // A stand-in home scene that counts how often it is shown.
    engine::SceneHandlers homeScene() {
        engine::SceneHandlers h;
        h.show = [this](engine::Group&, engine::ScenePhase phase) {
            if (phase == engine::ScenePhase::Did) ++homeShown;
        };
        return h;
    }
    void advance(int64_t ms) { engine->advance(ticks, ms); }
    void setClock(const std::string& moment) { wall->set(*engine::LocalDateTime::parse(moment)); }

    void putDocument(const std::string& name, const std::string& text) { TempFolders::put(folders.documents() / name, text); }
    void putTemporary(const std::string& name, const std::string& text) { TempFolders::put(folders.temporary() / name, text); }
    std::string document(const std::string& name) const { return TempFolders::get(folders.documents() / name); }
    bool hasDocument(const std::string& name) const { return std::filesystem::exists(folders.documents() / name); }
    qv::Json documentJson(const std::string& name) const { return qv::Json::parse(document(name)); }
    std::vector<std::string> documents() const { return TempFolders::names(folders.documents()); }
    // The texts of the alert on screen, a line each ("" when none).
    std::string alertText() const {
        const engine::GroupPtr& group = journal->QV.overlays.alertGroup;
        if (!qv::OverlaySlots::holds(group)) return {};
        std::string text;
        engine::forEachInDrawingOrder(*group, [&](const engine::DisplayObject& o) {
            if (o.kind() == engine::Kind::Text) text += static_cast<const engine::Text&>(o).text() + "\n";
        });
        return text;
    }

    ~JournalTest() override {
        journal.reset();  // the journal goes before its engine
        engine.reset();
    }

    TempFolders folders;
    engine::VirtualClock ticks;
    std::unique_ptr<engine::SetWallClock> wall;
    engine::Log log;
    engine::Files files{folders.documents(), folders.temporary()};
    std::unique_ptr<engine::Engine> engine;
    std::shared_ptr<app::App> journal;
    bool withHomeScene = true;
    int homeShown = 0;
};

}  // namespace testsupport
