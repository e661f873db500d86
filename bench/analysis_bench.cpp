// The analysis at its heaviest: 40 indicators (every fifth yes/no) over twelve months, one day in
// ten with nothing recorded (and, for comparison, every day recorded). One whole analysis from the
// month data (histories built, five passes with the effective pairs of each test, p-values, their
// correction over the screen, ranking) in each direction; it must stay under a millisecond. Then
// the target list of 200 indicators: built under 20 ms, dragged under 8 ms a frame; the result
// overlay and the detail of a result, each within a frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/journal/correlations.h"
#include "app/journal/recorded_days.h"
#include "app/lifecycle/startup.h"
#include "app/screens/analysis_detail.h"
#include "app/screens/analysis_results.h"
#include "engine/engine.h"
#include "engine/render/renderer.h"
#include "support/started_journal.h"
#include "support/temp_folders.h"
#include "support/toolkit_fixture.h"
#include "toolkit/json_codec.h"

namespace {

using app::Json;

constexpr int kIndicators = 40;

Json indicators() {
    Json list = Json::array();
    for (int i = 0; i < kIndicators; ++i)
        list.push_back(Json{{"name", "Indicator " + std::to_string(i + 1)}, {"itype", i % 5 == 4 ? "yesno" : "numeric"}});
    return list;
}

// A year of data on the last day of December: the run is January to December.
struct Year {
    testsupport::PlatformParts parts{"2027-12-31 21:00"};
    std::unique_ptr<app::App> journal;

    Year() : Year(false) {}
    // Twelve months of every indicator in division R of the journal's data; everyDay records
    // every day, as the year the analysis was measured on before days were told apart.
    explicit Year(bool everyDay) {
        journal = std::make_unique<app::App>(parts.platform(), app::BuildSettings{});
        journal->QV.DEBUG = false;
        fill(*journal, everyDay);
    }
    static void fill(app::App& journal, bool everyDay = false) {
        journal.BB.DIV = "R";
        journal.dailyIndicators = indicators();
        uint32_t seed = 12345;
        const auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
        for (int m = 1; m <= 12; ++m) {
            Json& record = journal.BB.didata[app::monthAbbreviation(m)]["R"];
            // One day in ten has nothing recorded.
            Json recorded = Json::array();
            for (int day = 1; day <= 31; ++day)
                if (next() % 10 != 0 || everyDay) recorded.push_back(day);
            record[app::kRecordedDaysKey] = recorded;
            for (int i = 0; i < kIndicators; ++i) {
                Json list = Json::array();
                for (int day = 1; day <= 31; ++day)
                    list.push_back(i % 5 == 4 ? Json(next() % 3 == 0) : Json(static_cast<int>(next() % 11)));
                record["Indicator " + std::to_string(i + 1)] = list;
            }
        }
    }
};

void analysis(benchmark::State& state, const char* direction, bool everyDay = false) {
    Year year(everyDay);
    int rows = 0;
    for (auto _ : state) {
        const app::CorrelAnalysis result = app::showBestPredictor(*year.journal, "Indicator 1", direction);
        rows = 0;
        for (const auto& pass : result.passes) rows += static_cast<int>(pass.size());
        benchmark::DoNotOptimize(result.correlLnthExplain.data());
    }
    state.counters["rankedRows"] = rows;
}
void BM_AnalysisForwards(benchmark::State& state) { analysis(state, "forwards"); }
void BM_AnalysisBackwards(benchmark::State& state) { analysis(state, "backwards"); }
BENCHMARK(BM_AnalysisForwards)->Unit(benchmark::kMicrosecond);
// The year with no gaps, to set beside the analysis as it was before recorded days were kept.
void BM_AnalysisForwardsEveryDay(benchmark::State& state) { analysis(state, "forwards", true); }
BENCHMARK(BM_AnalysisForwardsEveryDay)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AnalysisBackwards)->Unit(benchmark::kMicrosecond);

// Its two halves: the histories read into numbers, and the five passes with ranking and p-values.
void BM_AnalysisSeries(benchmark::State& state) {
    Year year;
    for (auto _ : state) benchmark::DoNotOptimize(app::correlSeries(*year.journal));
}
void BM_AnalysisPasses(benchmark::State& state) {
    Year year;
    const std::vector<app::CorrelSeries> series = app::correlSeries(*year.journal);
    for (auto _ : state) benchmark::DoNotOptimize(app::analyseSeries(series, "Indicator 1", false));
}
BENCHMARK(BM_AnalysisSeries)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AnalysisPasses)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// The target list of 200 indicators on a running journal: going to it (the buttons built and
// shown), and one step of a finger dragging it with the frame that step leaves.
Json targetList(int count) {
    Json list = Json::array();
    for (int i = 0; i < count; ++i) list.push_back(Json{{"name", "Indicator " + std::to_string(i + 1)}, {"itype", "numeric"}});
    return list;
}

struct TargetScreen : testsupport::StartedJournal {
    explicit TargetScreen(int count = 200)
        : StartedJournal("2027-03-20 10:00", {{"indicators_data.json", qv::encodeCompact(targetList(count))},
                                              {"Defaults.json", R"({"UID":"FF1","interactiveHelp":true})"}}) {
        const auto before = std::chrono::steady_clock::now();
        engine->scenes().gotoScene(app::screen::analysis);
        firstBuildMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before).count();
        engine->advance(ticks, 100);
    }
    // The first going there: the scene created and every name laid out for the first time.
    double firstBuildMs = 0;
};

void BM_TargetListBuilt(benchmark::State& state) {
    TargetScreen screen;
    for (auto _ : state) screen.engine->scenes().gotoScene(app::screen::analysis);
    int buttons = 0;
    engine::forEachInDrawingOrder(screen.engine->root(), [&](const engine::DisplayObject& o) {
        buttons += o.isShown() && o.name.rfind("target:", 0) == 0;
    });
    state.counters["buttonsShown"] = buttons;
    state.counters["firstBuildMs"] = screen.firstBuildMs;
}
BENCHMARK(BM_TargetListBuilt)->Unit(benchmark::kMillisecond);

void BM_TargetListDragFrame(benchmark::State& state) {
    TargetScreen screen;
    engine::Renderer renderer(screen.engine->config().assetsFolder, screen.log);
    int w = 0, h = 0;
    renderer.renderPixels(screen.engine->root(), screen.engine->metrics(), w, h);
    screen.engine->touch(1, engine::TouchPhase::Began, 540, 1500);
    double y = 1500;
    int step = 0;
    for (auto _ : state) {
        // Down the list and back: every step moves it by 40 units.
        y += (step++ / 30) % 2 == 0 ? -40 : 40;
        screen.engine->touch(1, engine::TouchPhase::Moved, 540, y);
        benchmark::DoNotOptimize(renderer.renderPixels(screen.engine->root(), screen.engine->metrics(), w, h));
    }
    screen.engine->touch(1, engine::TouchPhase::Ended, 540, y);
}
BENCHMARK(BM_TargetListDragFrame)->Unit(benchmark::kMillisecond);

// The result overlay of the year of 40 indicators: the analysis run and the overlay built, then
// the same with the frame it leaves. Both must fit in the frame after the tap's 10 ms delay.
void resultOverlay(benchmark::State& state, bool drawFrame) {
    TargetScreen screen(40);
    Year::fill(*screen.journal);
    engine::Renderer renderer(screen.engine->config().assetsFolder, screen.log);
    int w = 0, h = 0;
    int rows = 0;
    for (auto _ : state) {
        app::correlations(*screen.journal, "Indicator 1", "forwards");
        if (drawFrame) benchmark::DoNotOptimize(renderer.renderPixels(screen.engine->root(), screen.engine->metrics(), w, h));
    }
    engine::forEachInDrawingOrder(screen.engine->root(), [&](const engine::DisplayObject& o) {
        rows += o.isShown() && o.name.rfind("result:row:", 0) == 0;
    });
    state.counters["rowsShown"] = rows;
}
void BM_ResultOverlay(benchmark::State& state) { resultOverlay(state, false); }
void BM_ResultOverlayWithFrame(benchmark::State& state) { resultOverlay(state, true); }
BENCHMARK(BM_ResultOverlay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResultOverlayWithFrame)->Unit(benchmark::kMillisecond);

// The detail of the top same-day result over that overlay, a yes/no one so its means are worked
// out too: its analysis, pairs and panel built, then the same with the frame it leaves. Under a
// frame (16 ms) from the tap.
void resultDetail(benchmark::State& state, bool drawFrame) {
    TargetScreen screen(40);
    Year::fill(*screen.journal);
    app::correlations(*screen.journal, "Indicator 1", "forwards");
    engine::Renderer renderer(screen.engine->config().assetsFolder, screen.log);
    int w = 0, h = 0;
    renderer.renderPixels(screen.engine->root(), screen.engine->metrics(), w, h);
    size_t points = 0;
    for (auto _ : state) {
        app::openResultDetail(*screen.journal, "Indicator 1", "forwards", "Indicator 5", 0);
        if (drawFrame) benchmark::DoNotOptimize(renderer.renderPixels(screen.engine->root(), screen.engine->metrics(), w, h));
    }
    engine::forEachInDrawingOrder(screen.engine->root(), [&](const engine::DisplayObject& o) {
        if (o.isShown() && o.name == "detail:scatter") points = static_cast<const engine::Line&>(o).points.size();
    });
    state.counters["points"] = static_cast<double>(points);
}
void BM_ResultDetail(benchmark::State& state) { resultDetail(state, false); }
void BM_ResultDetailWithFrame(benchmark::State& state) { resultDetail(state, true); }
BENCHMARK(BM_ResultDetail)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResultDetailWithFrame)->Unit(benchmark::kMillisecond);

}  // namespace
