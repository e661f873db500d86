// The PDF report of three months for 40 indicators in six divisions: made at once (every page
// built, drawn, the document ended and written), and made as the window makes it, in slices
// between frames, with the longest frame (loop turn and screen drawn) while it runs.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "app/lifecycle/startup.h"
#include "app/outputs/pdf_report.h"
#include "engine/engine.h"
#include "engine/render/renderer.h"
#include "support/started_journal.h"
#include "support/temp_folders.h"
#include "toolkit/json_codec.h"

namespace {

using app::Json;
using Clock = std::chrono::steady_clock;

const char* const kDivisions[] = {"R", "O", "Y", "G", "B", "V"};
const char* const kStarts[] = {"00:00", "06:00", "09:00", "12:00", "17:00", "21:00"};
const char* const kMonths[] = {"Mar", "Feb", "Jan"};
const int kMonthDays[] = {31, 28, 31};
constexpr int kIndicators = 40;

Json indicators() {
    Json list = Json::array();
    for (int i = 0; i < kIndicators; ++i) {
        const bool yesno = i % 5 == 4;
        Json d{{"name", "Indicator " + std::to_string(i + 1)}, {"itype", yesno ? "yesno" : "numeric"}, {"round", i % 2 == 0}};
        if (!yesno) d.update(Json{{"max", 10}, {"baseVal", 0}, {"skipZero", i % 3 == 0}});
        list.push_back(d);
    }
    return list;
}

Json month(int days, bool current) {
    Json record = Json::object();
    for (int d = 0; d < 6; ++d) {
        Json division{{"startDiv", kStarts[d]}, {"timeDivName", std::string("Division ") + kDivisions[d]}};
        if (d == 0 && current) division["datyear"] = 2027;
        Json notes = Json::array();
        for (int day = 1; day <= days; ++day) notes.push_back(day % 4 == 0 ? "Walked an hour, slept well after it" : "");
        division["notes"] = notes;
        for (int i = 0; i < kIndicators; ++i) {
            Json list = Json::array();
            for (int day = 1; day <= days; ++day)
                list.push_back(i % 5 == 4 ? Json((day + i) % 3 == 0) : Json((day * 7 + i * 3) % 11));
            division["Indicator " + std::to_string(i + 1)] = list;
        }
        record[kDivisions[d]] = division;
    }
    return record;
}

// A journal on the last evening of March 2027 with January to March on file.
testsupport::StartedJournal::Documents documents() {
    testsupport::StartedJournal::Documents files{{"indicators_data.json", qv::encodeCompact(indicators())}};
    for (int m = 0; m < 3; ++m)
        files.emplace_back(std::string("wendleDat_") + kMonths[m] + ".json", qv::encodeCompact(month(kMonthDays[m], m == 0)));
    files.emplace_back("Defaults.json",
                       R"({"UID":"FF1","interactiveHelp":true,"orderedDivs":["R","O","Y","G","B","V"],"headerText":"Dana Example, record 4711"})");
    return files;
}

struct Journal : testsupport::StartedJournal {
    Journal() : StartedJournal("2027-03-31 22:00", documents()) {}
};

void BM_ThreeMonthReportAtOnce(benchmark::State& state) {
    Journal j;
    app::ReportResult result;
    for (auto _ : state) {
        result = app::makeReportNow(*j.journal, app::ReportPeriod::Months3, engine::a4Paper());
        if (!result.ok) state.SkipWithError(result.error.c_str());
    }
    state.counters["pages"] = result.pages;
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(result.path));
    state.counters["ready"] = j.journal->BB.correlationReady ? 1 : 0;
}
BENCHMARK(BM_ThreeMonthReportAtOnce)->Unit(benchmark::kMillisecond);

// As the window runs it: each turn the clock moves by the real time passed, the loop steps and
// the screen is drawn; the report goes on in its slices and its own writing thread.
void BM_ThreeMonthReportBetweenFrames(benchmark::State& state) {
    Journal j;
    engine::Renderer renderer(j.engine->config().assetsFolder, j.log);
    double longest = 0, wall = 0, idle = 0;
    // The same turns with nothing in the making, for comparison (after a first frame that lays
    // out the screen's texts).
    renderer.renderFrame(j.engine->root(), j.engine->metrics());
    for (int i = 0; i < 60; ++i) {
        const Clock::time_point start = Clock::now();
        j.ticks.advance(1);
        j.engine->step();
        benchmark::DoNotOptimize(renderer.renderFrame(j.engine->root(), j.engine->metrics()));
        idle = std::max(idle, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    for (auto _ : state) {
        bool done = false;
        const Clock::time_point begin = Clock::now();
        Clock::time_point last = begin;
        app::makeReport(*j.journal, app::ReportPeriod::Months3, [&](const app::ReportResult& r) {
            done = true;
            if (!r.ok) state.SkipWithError(r.error.c_str());
        });
        while (!done) {
            const Clock::time_point start = Clock::now();
            j.ticks.advance(std::max<int64_t>(1, std::chrono::duration_cast<std::chrono::milliseconds>(start - last).count()));
            last = start;
            j.engine->step();
            benchmark::DoNotOptimize(renderer.renderFrame(j.engine->root(), j.engine->metrics()));
            longest = std::max(longest, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        wall = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
    }
    state.counters["longest_frame_ms"] = longest;
    state.counters["longest_idle_frame_ms"] = idle;
    state.counters["wall_ms"] = wall;
}
BENCHMARK(BM_ThreeMonthReportBetweenFrames)->Unit(benchmark::kMillisecond)->Iterations(3);

// The longest single piece of work the slices are made of: no slice can be shorter than it.
// Beside it, the longest of each kind: planning (before the pages are known), building and
// drawing pages, and ending one; and the start, in the frame of the tap (the journal's data
// copied, the divisions' headings fitted, the plan's steps laid out).
void BM_ThreeMonthReportLongestStep(benchmark::State& state) {
    Journal j;
    double longest = 0, planning = 0, drawing = 0, ending = 0, starting = 0;
    int steps = 0;
    for (auto _ : state) {
        const Clock::time_point begin = Clock::now();
        app::ReportMaker maker(*j.journal, app::ReportPeriod::Months3, engine::a4Paper());
        starting = std::max(starting, std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
        for (bool more = true; more; ++steps) {
            double& kind = maker.pagesPlanned() == 0 ? planning : maker.nextStepEndsPage() ? ending : drawing;
            const Clock::time_point start = Clock::now();
            more = maker.step();
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            longest = std::max(longest, ms);
            kind = std::max(kind, ms);
        }
    }
    state.counters["longest_step_ms"] = longest;
    state.counters["longest_planning_step_ms"] = planning;
    state.counters["longest_drawing_step_ms"] = drawing;
    state.counters["longest_page_end_ms"] = ending;
    state.counters["start_ms"] = starting;
    state.counters["steps"] = steps / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ThreeMonthReportLongestStep)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
