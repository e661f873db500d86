// The analysis at its heaviest: 40 indicators (every fifth yes/no) recorded on every day of
// twelve months. One whole analysis from the month data (histories built, five passes, ranking,
// p-values) in each direction; it must stay well under a millisecond.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/journal/correlations.h"
#include "support/toolkit_fixture.h"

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

    Year() {
        journal = std::make_unique<app::App>(parts.platform(), app::BuildSettings{});
        journal->QV.DEBUG = false;
        journal->BB.DIV = "R";
        journal->dailyIndicators = indicators();
        uint32_t seed = 12345;
        const auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
        for (int m = 1; m <= 12; ++m) {
            Json& record = journal->BB.didata[app::monthAbbreviation(m)]["R"];
            for (int i = 0; i < kIndicators; ++i) {
                Json list = Json::array();
                for (int day = 1; day <= 31; ++day)
                    list.push_back(i % 5 == 4 ? Json(next() % 3 == 0) : Json(static_cast<int>(next() % 11)));
                record["Indicator " + std::to_string(i + 1)] = list;
            }
        }
    }
};

void analysis(benchmark::State& state, const char* direction) {
    Year year;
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
