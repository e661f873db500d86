// The mail export of a journal at full size (40 indicators in six divisions, a year of months):
// the pictures of every graph page, the month's report, the archive, and the message composed
// and handed over. The loop runs as the window's does, real time driving the engine's clock and
// a frame drawn every turn, and the tap handled inside a frame as the window's is; each run
// reports the longest frame from the tap to the hand-over, the longest one after the archive was
// made (the message's part) and how many frames passed 16 ms, beside what composing the message
// on the loop would cost one frame.
#include <benchmark/benchmark.h>

#include <chrono>

#include "app/app.h"
#include "app/lifecycle/startup.h"
#include "app/navigator.h"
#include "engine/engine.h"
#include "engine/render/renderer.h"
#include "engine/services/mail/mime_message.h"
#include "engine/services/native_services.h"
#include "support/engine_config.h"
#include "support/numeric_journal.h"
#include "support/real_time_loop.h"
#include "support/temp_folders.h"
#include "toolkit/json_codec.h"

namespace {

using qv::Json;
using Clock = std::chrono::steady_clock;

const auto& kMonths = testsupport::kYearMonths;
using testsupport::numericIndicators;
using testsupport::numericMonth;

struct Setup {
    testsupport::TempFolders folders;
    engine::VirtualClock ticks;
    engine::SetWallClock wall{ticks, *engine::LocalDateTime::parse("2027-03-15 10:00")};
    engine::Log log;
    engine::Files files{folders.documents(), folders.temporary()};
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::NativeServices> services;
    std::shared_ptr<app::App> journal;
    engine::Renderer renderer{std::string(ROZAZED_SOURCE_DIR) + "/assets", log};
    testsupport::RealTimeLoop loop{ticks, engine, renderer};

    Setup() {
        log.setEcho(false);
        files.write(engine::Folder::Documents, "Defaults.json", R"({"UID":"FF1","interactiveHelp":true,"patchedJune":true})");
        files.write(engine::Folder::Documents, "indicators_data.json", qv::encodeIndented(numericIndicators()));
        for (int m = 0; m < 12; ++m)
            files.write(engine::Folder::Documents, std::string("wendleDat_") + kMonths[m] + ".json",
                        qv::encodeIndented(numericMonth(m == 2 ? 15 : 30)));
        engine = std::make_unique<engine::Engine>(testsupport::engineConfig(ticks, wall, files, log));
        services = std::make_unique<engine::NativeServices>(engine::makeNativeServices(*engine, true));
        journal = app::startJournal(*engine, nlohmann::json::object(), services.get());
        loop.runFor(1000);
    }
    ~Setup() {
        journal.reset();
        services.reset();
        engine.reset();
    }
};

void BM_MailExportOfAFullJournal(benchmark::State& state) {
    Setup s;
    double worst = 0, worstAfterArchive = 0, composeOnLoop = 0;
    int overBudget = 0;
    for (auto _ : state) {
        s.files.remove(engine::Folder::Temporary, "wendleDat_Mar15.zip");
        s.files.remove(engine::Folder::Temporary, "outgoing_mail.eml");
        s.loop.longestFrameMs = 0;
        s.loop.framesOverBudget = 0;
        // The tap is handled inside a frame, as the window's menu tap is.
        s.engine->post([&] { s.journal->nav.open(app::screen::email); });
        if (!s.loop.runUntil([&] { return s.files.exists(engine::Folder::Temporary, "wendleDat_Mar15.zip"); }, 60))
            state.SkipWithError("the archive was not made");
        worst = std::max(worst, s.loop.longestFrameMs);
        s.loop.longestFrameMs = 0;
        // The message is written whole (atomically) just before it is handed over.
        if (!s.loop.runUntil([&] { return s.files.exists(engine::Folder::Temporary, "outgoing_mail.eml"); }, 30))
            state.SkipWithError("the message was not handed over");
        worst = std::max(worst, s.loop.longestFrameMs);
        worstAfterArchive = std::max(worstAfterArchive, s.loop.longestFrameMs);
        overBudget += s.loop.framesOverBudget;
        state.PauseTiming();
        // What the message would cost the loop if it were composed there: the archive read,
        // encoded and the message written in one go.
        const Clock::time_point begin = Clock::now();
        const std::optional<std::string> archive = s.files.read(engine::Folder::Temporary, "wendleDat_Mar15.zip");
        engine::MimeMessage message{{}, {}, {}, "Health journal Mar15", "<p>body</p>", {{"wendleDat_Mar15.zip", "application/zip", archive.value_or("")}}};
        s.files.write(engine::Folder::Temporary, "measure.eml", engine::composeMime(message, "=_measure_", engine::rfc5322Now()));
        composeOnLoop = std::max(composeOnLoop, std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
        state.counters["archive_bytes"] = static_cast<double>(archive ? archive->size() : 0);
        s.loop.runFor(500);  // the hand-over's answer and the way back to the home screen
        state.ResumeTiming();
    }
    state.counters["longest_frame_ms"] = worst;
    state.counters["longest_frame_after_archive_ms"] = worstAfterArchive;
    state.counters["compose_on_loop_ms"] = composeOnLoop;
    state.counters["frames_over_16ms"] = overBudget;
}
BENCHMARK(BM_MailExportOfAFullJournal)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
