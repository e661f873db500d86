#pragma once
// The whole journal, started as the shells start it, on a virtual clock with headless native
// services (real HTTP, the private credential file, the loopback listener), against the stand-in
// servers on 127.0.0.1. The browser is a recorder; followBrowser() does what a person's browser
// would do with the authorisation page.
#include <gtest/gtest.h>
#include <httplib.h>


#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "app/app.h"
#include "app/backup/network.h"
#include "app/lifecycle/startup.h"
#include "engine/engine.h"
#include "engine/render/renderer.h"
#include "engine/services/native_services.h"
#include "standin/standin.h"
#include "support/free_port.h"
#include "support/temp_folders.h"
#include "toolkit/toolkit.h"

namespace testsupport {

class RecordingBrowser : public engine::UrlOpener {
public:
    std::vector<std::string> opened;
    engine::LaunchResult open(const std::string& address) override {
        opened.push_back(address);
        return {true, {}};
    }
};

class NetworkTest : public ::testing::Test {
protected:
    NetworkTest() : servers(standinOptions(folders)) {
        log.setEcho(std::getenv("ROZAZED_ECHO") != nullptr);
        servers.start();
    }
    ~NetworkTest() override { shutDown(); }

    static standin::Options standinOptions(const TempFolders& folders) {
        standin::Options options;
        options.folder = folders.temporary().parent_path() / "dropbox-standin";
        return options;
    }

    // Starts the journal at moment with these settings records already on disk (Defaults.json
    // members) and the stand-in's build settings changed by adjust.
    app::App& start(const std::string& moment, const qv::Json& defaults = qv::Json::object(),
                    const std::function<void(nlohmann::json&)>& adjust = {}, const std::string& environment = "device") {
        shutDown();
        // The guided walkthrough of a first start is someone else's test; here it is done.
        if (!defaults.empty() || !std::filesystem::exists(folders.documents() / "Defaults.json")) {
            qv::Json settings = defaults;
            settings["interactiveHelp"] = true;
            TempFolders::put(folders.documents() / "Defaults.json", settings.dump());
        }
        wall = std::make_unique<engine::SetWallClock>(clock, *engine::LocalDateTime::parse(moment));
        files = std::make_unique<engine::Files>(folders.documents(), folders.temporary());
        engine::EngineConfig config;
        config.ticks = &clock;
        config.wall = wall.get();
        config.files = files.get();
        config.log = &log;
        config.device.environment = environment;
        if (const char* tall = std::getenv("ROZAZED_SHOT_HEIGHT")) config.screen.heightPx = std::atoi(tall);
        engine = std::make_unique<engine::Engine>(config);
        services = std::make_unique<engine::NativeServices>(engine::makeNativeServices(*engine, true));
        auto recorder = std::make_unique<RecordingBrowser>();
        browser = recorder.get();
        services->browser = std::move(recorder);
        nlohmann::json settings = servers.buildSettings();
        settings["dropboxRedirect"] = "http://127.0.0.1:" + std::to_string(redirectPort()) + "/authorizeDropbox";
        if (adjust) adjust(settings);
        journal = app::startJournal(*engine, settings, services.get());
        wait(700);
        return *journal;
    }

    void shutDown() {
        journal.reset();
        services.reset();
        engine.reset();
    }

    // A port for the loopback redirect that nothing else holds now.
    static int redirectPort() {
        static const int port = freeLoopbackPort();
        return port;
    }

    // Virtual time passes in frames while real time lets the network answer.
    void wait(int64_t ms) {
        for (int64_t done = 0; done < ms; done += 33) {
            engine->advance(clock, std::min<int64_t>(33, ms - done));
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
    }
    // Runs the journal until done() holds; false once limitMs of virtual time and at least ten
    // seconds of real time have passed (a loaded machine answers slower than the virtual clock).
    bool runUntil(const std::function<bool()>& done, int64_t limitMs = 120000) {
        const auto begin = std::chrono::steady_clock::now();
        const auto realMinimum = begin + std::chrono::seconds(10), realLimit = begin + std::chrono::seconds(90);
        for (int64_t t = 0;; t += 33) {
            if (done()) return true;
            const auto now = std::chrono::steady_clock::now();
            if (now > realLimit || (t >= limitMs && now > realMinimum)) return false;
            engine->advance(clock, 33);
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    }

    // What a browser does with the last authorisation page opened: the stand-in redirects at
    // once, and the browser follows the redirect to the journal's loopback address.
    std::string followBrowser(bool deliver = true) {
        if (browser->opened.empty()) return {};
        const std::string page = browser->opened.back();
        const std::string base = servers.base();
        EXPECT_EQ(page.rfind(base, 0), 0u) << page;
        httplib::Client client(base);
        auto answer = client.Get(page.substr(base.size()));
        if (!answer || answer->status != 302) {
            ADD_FAILURE() << "the authorisation page did not redirect: " << (answer ? answer->body : "no answer");
            return {};
        }
        const std::string location = answer->get_header_value("Location");
        if (!deliver) return location;
        std::string result;
        std::thread visit([&] {
            const std::string prefix = "http://127.0.0.1:" + std::to_string(redirectPort());
            httplib::Client back(prefix);
            auto page = back.Get(location.substr(prefix.size()));
            result = page ? page->body : "no answer";
        });
        runUntil([&] { return !result.empty(); }, 5000);
        visit.join();
        EXPECT_NE(result.find("You can close this window"), std::string::npos) << result;
        return location;
    }

    // Connects with Dropbox on and follows the browser until the journal holds a token.
    void authorize() {
        journal->lobal["useDropBox"] = true;
        journal->hooks.connectDropBox();
        followBrowser();
        ASSERT_TRUE(runUntil([&] { return journal->network->DB->hasToken(); }, 10000));
        wait(300);
        closeAlert();
    }

    // With ROZAZED_SHOTS=DIR, a picture of the screen as DIR/NAME.png, for a person to look at.
    void shot(const std::string& name) {
        const char* dir = std::getenv("ROZAZED_SHOTS");
        if (!dir) return;
        engine::Renderer renderer(std::string(ROZAZED_SOURCE_DIR) + "/assets", log);
        std::filesystem::create_directories(dir);
        renderer.captureScreen(engine->root(), engine->metrics(), std::string(dir) + "/" + name + ".png");
    }

    // The text of the alert on screen ("" when none).
    std::string alertText() const {
        const engine::GroupPtr& group = journal->QV.overlays.alertGroup;
        if (!qv::OverlaySlots::holds(group)) return {};
        std::string text;
        engine::forEachInDrawingOrder(*group, [&](const engine::DisplayObject& o) {
            if (o.kind() == engine::Kind::Text) text += static_cast<const engine::Text&>(o).text();
        });
        return text;
    }
    void closeAlert() { qv::OverlaySlots::close(journal->QV.overlays.alertGroup); }

    std::string document(const std::string& name) const { return TempFolders::get(folders.documents() / name); }
    bool hasDocument(const std::string& name) const { return std::filesystem::exists(folders.documents() / name); }
    void putDocument(const std::string& name, const std::string& text) { TempFolders::put(folders.documents() / name, text); }
    // A file the stand-in Dropbox keeps ("/Wendle/x.json").
    std::filesystem::path onDropbox(const std::string& path) const { return servers.folder() / path.substr(1); }
    void putOnDropbox(const std::string& path, const std::string& text) {
        std::filesystem::create_directories(onDropbox(path).parent_path());
        TempFolders::put(onDropbox(path), text);
    }
    std::vector<std::string> paths(const std::string& endpoint) const {
        std::vector<std::string> out;
        for (const standin::Seen& s : servers.seen(endpoint)) out.push_back(s.argPath);
        return out;
    }
    // The whole log of the run so far, console lines included.
    std::string wholeLog() const {
        std::string text;
        for (const std::string& line : log.recent()) text += line + "\n";
        return text + (journal ? journal->QV.consoleLog : "");
    }

    TempFolders folders;
    standin::Servers servers;
    engine::Log log;
    engine::VirtualClock clock;
    std::unique_ptr<engine::SetWallClock> wall;
    std::unique_ptr<engine::Files> files;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::NativeServices> services;
    RecordingBrowser* browser = nullptr;
    std::shared_ptr<app::App> journal;
};

}  // namespace testsupport
