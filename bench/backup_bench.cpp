// Backup and restore of a journal at full size against the stand-in Dropbox on 127.0.0.1: twelve
// months of 40 indicators in six divisions. The loop runs as the window's does, real time driving
// the engine's clock and a frame drawn every turn; each run reports its wall time and the longest
// frame while the network work ran (that work stays on the worker threads).
#include <benchmark/benchmark.h>
#include <httplib.h>


#include <thread>

#include "app/app.h"
#include "app/backup/network.h"
#include "app/lifecycle/startup.h"
#include "app/navigator.h"
#include "engine/engine.h"
#include "engine/render/renderer.h"
#include "engine/services/native_services.h"
#include "standin/standin.h"
#include "support/engine_config.h"
#include "support/free_port.h"
#include "support/numeric_journal.h"
#include "support/real_time_loop.h"
#include "support/temp_folders.h"
#include "toolkit/json_codec.h"

namespace {

using qv::Json;

const auto& kMonths = testsupport::kYearMonths;
using testsupport::numericIndicators;
using testsupport::numericMonth;

int freePort() { return testsupport::freeLoopbackPort(); }

// Keeps the address instead of launching anything, so that Setup can fetch the sign-in page
// itself.
class RecordingBrowser : public engine::UrlOpener {
public:
    std::string last;
    engine::LaunchResult open(const std::string& address) override {
        last = address;
        return {true, {}};
    }
};

// A journal authorised with the stand-in, on a clock that real time drives.
struct Setup {
    // Declaration order matters: wall is built on ticks, while files and servers take their paths
    // from folders. Members are destroyed in reverse, so the folders outlast everything below that
    // uses them.
    testsupport::TempFolders folders;
    engine::VirtualClock ticks;
    engine::SetWallClock wall{ticks, *engine::LocalDateTime::parse("2027-03-15 10:00")};
    engine::Log log;
    engine::Files files{folders.documents(), folders.temporary()};
    standin::Servers servers{[this] {
        standin::Options o;
        o.folder = folders.temporary().parent_path() / "dropbox";
        return o;
    }()};
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::NativeServices> services;
    RecordingBrowser* browser = nullptr;
    std::shared_ptr<app::App> journal;
    engine::Renderer renderer{std::string(ROZAZED_SOURCE_DIR) + "/assets", log};
    // The engine pointer is still null when the loop is built. The loop refers to the pointer, not
    // to an engine, so it runs the one the constructor makes later.
    testsupport::RealTimeLoop loop{ticks, engine, renderer};

    Setup() {
        log.setEcho(false);
        servers.start();
        files.write(engine::Folder::Documents, "Defaults.json", R"({"UID":"FF1","useDropBox":true,"interactiveHelp":true,"patchedJune":true})");
        files.write(engine::Folder::Documents, "indicators_data.json", qv::encodeIndented(numericIndicators()));
        // Index 2 gets 15 and the other months 30; the restore benchmark fills the server's folder
        // with the same split.
        for (int m = 0; m < 12; ++m)
            files.write(engine::Folder::Documents, std::string("wendleDat_") + kMonths[m] + ".json",
                        qv::encodeIndented(numericMonth(m == 2 ? 15 : 30)));
        engine = std::make_unique<engine::Engine>(testsupport::engineConfig(ticks, wall, files, log));
        services = std::make_unique<engine::NativeServices>(engine::makeNativeServices(*engine, true));
        auto recorder = std::make_unique<RecordingBrowser>();
        // The raw pointer is taken before the move hands ownership to services. The object itself
        // stays where it is, so browser is valid until services is reset.
        browser = recorder.get();
        services->browser = std::move(recorder);
        nlohmann::json settings = servers.buildSettings();
        const int port = freePort();
        // The redirect must name the port that the visit thread calls below, so it is chosen
        // before the settings go to startJournal.
        settings["dropboxRedirect"] = "http://127.0.0.1:" + std::to_string(port) + "/authorizeDropbox";
        journal = app::startJournal(*engine, settings, services.get());
        // The browser: the stand-in's page redirects at once to the journal's loopback address.
        httplib::Client page(servers.base());
        // The sign-in address must have been opened during startJournal, since last is read
        // straight after it. The client already knows the host, so the base is cut off: with a
        // base of 21 characters the path starts at index 21. Redirects are not followed by
        // default, which leaves the Location header to read.
        auto answer = page.Get(browser->last.substr(servers.base().size()));
        const std::string location = answer ? answer->get_header_value("Location") : "";
        // Get blocks until it is answered, so it has its own thread while this one keeps the loop
        // turning.
        std::thread visit([&] {
            httplib::Client back("http://127.0.0.1:" + std::to_string(port));
            back.Get(location.substr(("http://127.0.0.1:" + std::to_string(port)).size()));
        });
        loop.runUntil([&] { return journal->network->DB->hasToken(); }, 10);
        // The thread uses location and port by reference, so it must end before they go out of
        // scope.
        visit.join();
        loop.runFor(500);
        // Clears any alert left by the sign-in, so that a later alert() reads only what a run has
        // shown.
        qv::OverlaySlots::close(journal->QV.overlays.alertGroup);
    }

    // Joins the alert's texts in drawing order with nothing between them, so a line break in the
    // result comes from the texts themselves. With no alert open the result is empty.
    std::string alert() const {
        std::string text;
        if (!qv::OverlaySlots::holds(journal->QV.overlays.alertGroup)) return text;
        engine::forEachInDrawingOrder(*journal->QV.overlays.alertGroup, [&](const engine::DisplayObject& o) {
            if (o.kind() == engine::Kind::Text) text += static_cast<const engine::Text&>(o).text();
        });
        return text;
    }
    ~Setup() {
        // The journal goes first because it was started with both the engine and the services; the
        // services were made from the engine, so the engine goes last.
        journal.reset();
        services.reset();
        engine.reset();
    }
};

void BM_BackupOfAYear(benchmark::State& state) {
    Setup s;
    double worst = 0;
    for (auto _ : state) {
        // Reset for each run, so the frames of start-up and sign-in do not count. The counter
        // keeps the worst run: 9, 14 and 11 ms would report 14.
        s.loop.longestFrameMs = 0;
        s.journal->nav.open(app::screen::backup);
        // The run ends when network->backup is empty again. That alone does not mean success, so
        // the whole alert text must match too.
        if (!s.loop.runUntil([&] { return !s.journal->network->backup; }, 30) || s.alert() != "Dropbox\nData sent to dropbox.")
            state.SkipWithError(("the backup did not succeed: " + s.alert()).c_str());
        worst = std::max(worst, s.loop.longestFrameMs);
        state.PauseTiming();
        // The alert is closed off the clock; left open, its text could be taken for the next run's
        // result.
        qv::OverlaySlots::close(s.journal->QV.overlays.alertGroup);
        state.ResumeTiming();
    }
    state.counters["longest_frame_ms"] = worst;
}
// Wall time is used because the CPU time of this thread would miss the waiting and the workers'
// share.
BENCHMARK(BM_BackupOfAYear)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_RestoreOfAYear(benchmark::State& state) {
    Setup s;
    for (int m = 0; m < 12; ++m) {
        const std::string name = std::string("wendleDat_") + kMonths[m] + ".json";
        std::filesystem::create_directories(s.servers.folder() / "Wendle");
        // Made with the same arguments as the local months but encoded compactly, so the
        // downloaded bytes differ in layout from the files Setup wrote.
        testsupport::TempFolders::put(s.servers.folder() / "Wendle" / name, qv::encodeCompact(numericMonth(m == 2 ? 15 : 30)));
    }
    testsupport::TempFolders::put(s.servers.folder() / "Wendle" / "indicators_data.json", qv::encodeIndented(numericIndicators()));
    double worst = 0;
    for (auto _ : state) {
        s.loop.longestFrameMs = 0;
        s.journal->nav.open(app::screen::reload);
        // Here part of the alert text is enough, unlike the backup's exact match.
        if (!s.loop.runUntil([&] { return !s.journal->network->restore; }, 30) || s.alert().find("Restored from Dropbox") == std::string::npos)
            state.SkipWithError(("the restore did not succeed: " + s.alert()).c_str());
        worst = std::max(worst, s.loop.longestFrameMs);
        state.PauseTiming();
        qv::OverlaySlots::close(s.journal->QV.overlays.alertGroup);
        state.ResumeTiming();
    }
    state.counters["longest_frame_ms"] = worst;
}
BENCHMARK(BM_RestoreOfAYear)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
