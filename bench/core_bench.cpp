// The journal's data at the largest history its files can hold: twelve month files (one per
// month abbreviation), each of six divisions of 40 indicators with every day filled and a note
// on every day. Start-up up to going to the home scene, loading all months, saving one month.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/journal/month_data.h"
#include "app/lifecycle/startup.h"
#include "engine/engine.h"
#include "support/engine_config.h"
#include "support/journal_year.h"
#include "support/temp_folders.h"
#include "toolkit/json_codec.h"

namespace {

using app::Json;

using testsupport::kYearMonths;
using testsupport::yearIndicators;
using testsupport::yearMonth;

// A documents folder of a journal in use, on 15 March 2027: this month up to today, the eleven
// months before it full.
struct History {
    testsupport::TempFolders folders;
    engine::VirtualClock ticks;
    engine::SetWallClock wall{ticks, *engine::LocalDateTime::parse("2027-03-15 10:00")};
    engine::Log log;
    engine::Files files{folders.documents(), folders.temporary()};
    size_t bytes = 0;

    History() {
        log.setEcho(false);
        auto put = [&](const std::string& name, const std::string& text) {
            files.write(engine::Folder::Documents, name, text);
            bytes += text.size();
        };
        put("Defaults.json", R"({"UID":"FF17741234567","shortTitle":true,"patchedJune":true})");
        put("indicators_data.json", qv::encodeIndented(yearIndicators()));
        for (int m = 0; m < 12; ++m)
            put(std::string("wendleDat_") + kYearMonths[m] + ".json",
                qv::encodeIndented(yearMonth(testsupport::yearMonthDays(m), testsupport::yearMonthYear(m))));
    }
    engine::EngineConfig config() { return testsupport::engineConfig(ticks, wall, files, log); }
};

// The real home screen is current and built: its view holds the menu button and the rows.
bool showsTheHomeScreen(engine::Engine& engine) {
    const engine::Group* view = engine.scenes().currentView();
    if (engine.scenes().currentName() != "indicators" || !view || !view->isVisible) return false;
    bool menu = false, rows = false;
    for (const auto& child : view->children()) {
        menu = menu || child->name == "menu";
        if (child->name == "rows") rows = !static_cast<const engine::Group&>(*child).children().empty();
    }
    return menu && rows;
}

// The whole start-up on a fresh engine, the real home scene's first show included.
void BM_StartUpToTheHomeScene(benchmark::State& state) {
    History history;
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<engine::Engine>(history.config());
        state.ResumeTiming();
        std::shared_ptr<app::App> journal = app::startJournal(*engine, nlohmann::json::object());
        if (!showsTheHomeScreen(*engine)) state.SkipWithError("the home scene was not shown");
        state.PauseTiming();
        journal.reset();  // the end of the App and the engine is not part of the start-up
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["files_MB"] = static_cast<double>(history.bytes) / 1e6;
}
BENCHMARK(BM_StartUpToTheHomeScene)->Unit(benchmark::kMillisecond);

// The same steps without a screen: the files and their normalisations alone.
void BM_StartUpDataOnly(benchmark::State& state) {
    History history;
    for (auto _ : state) {
        app::App journal(qv::Platform{history.files, history.log, history.wall, {}, {}}, app::BuildSettings{});
        app::runStartup(journal);
        benchmark::DoNotOptimize(journal.BB.didata.size());
        state.PauseTiming();
        journal.BB.didata = Json::object();  // freeing the tree is not part of the start-up
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartUpDataOnly)->Unit(benchmark::kMillisecond);

void BM_LoadAllMonths(benchmark::State& state) {
    History history;
    app::App journal(qv::Platform{history.files, history.log, history.wall, {}, {}}, app::BuildSettings{});
    journal.QV.DEBUG = false;
    for (auto _ : state) {
        app::loadAllMonths(journal);
        benchmark::DoNotOptimize(journal.BB.didata.size());
    }
    if (journal.BB.didata.size() != 12) state.SkipWithError("not every month was loaded");
}
BENCHMARK(BM_LoadAllMonths)->Unit(benchmark::kMillisecond);

// One month: the indicator list and a full month file, each an atomic replace with fsync.
void BM_SaveWholeMonth(benchmark::State& state) {
    History history;
    app::App journal(qv::Platform{history.files, history.log, history.wall, {}, {}}, app::BuildSettings{});
    journal.QV.DEBUG = false;
    journal.dailyIndicators = yearIndicators();
    app::loadAllMonths(journal);
    for (auto _ : state) {
        if (!app::saveWholeMonth(journal, journal.dailyIndicators, "Feb")) state.SkipWithError("the save failed");
    }
}
BENCHMARK(BM_SaveWholeMonth)->Unit(benchmark::kMillisecond);

// The same month encoded, without the disk: what the save costs before the file system.
void BM_EncodeMonth(benchmark::State& state) {
    const Json record = yearMonth(31, 2027);
    size_t size = 0;
    for (auto _ : state) size = qv::encodeIndented(record).size();
    state.counters["month_kB"] = static_cast<double>(size) / 1e3;
}
BENCHMARK(BM_EncodeMonth)->Unit(benchmark::kMillisecond);

}  // namespace
