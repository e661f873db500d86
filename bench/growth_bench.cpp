// How the mail export, the report and the start-up grow with what the user put in: the number of
// indicators (40 to 3,000) and the length of one text (1,000 to 100,000 characters: the graph
// header, a division's name, one word of today's note). Each should grow about linearly: twice the
// indicators or twice the characters, about twice the time. The leading-indicator analysis pairs
// each indicator it covers with every other; the report's page covers at most a hundred, so it
// grows linearly too. The export and the report are also measured without it, and the analysis
// of every indicator against every other alone, per pair.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "app/journal/correlations.h"
#include "app/outputs/mail_export.h"
#include "app/outputs/pdf_report.h"
#include "app/lifecycle/startup.h"
#include "engine/engine.h"
#include "engine/render/renderer.h"
#include "engine/services/native_services.h"
#include "support/engine_config.h"
#include "support/temp_folders.h"
#include "toolkit/json_codec.h"
#include "toolkit/toolkit.h"

namespace {

using app::Json;

struct Shape {
    int indicators = 40;
    size_t headerLength = 0;        // characters of the graph header ("" when 0)
    size_t divisionNameLength = 0;  // characters of the one division's name ("All day" when 0)
    size_t noteWordLength = 0;      // characters of one word in today's note
};

// A word of n characters, neither all one letter nor breakable.
std::string word(size_t n) {
    std::string out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) out += static_cast<char>('a' + (i * 7) % 26);
    return out;
}

// A text of n characters in words of six letters.
std::string sentence(size_t n) {
    std::string out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) out += i % 7 == 6 ? ' ' : static_cast<char>('a' + (i * 5) % 26);
    return out;
}

Json indicators(int count) {
    Json list = Json::array();
    for (int i = 0; i < count; ++i) {
        const bool yesno = i % 5 == 4;
        Json d{{"name", "Indicator " + std::to_string(i + 1)}, {"itype", yesno ? "yesno" : "numeric"}, {"round", true}};
        if (!yesno) d.update(Json{{"max", 10}, {"baseVal", 0}});
        list.push_back(d);
    }
    return list;
}

// March 2027 up to the 15th, one division.
Json march(const Shape& shape) {
    Json division{{"startDiv", "00:00"},
                  {"timeDivName", shape.divisionNameLength ? sentence(shape.divisionNameLength) : "All day"},
                  {"datyear", 2027}};
    Json notes = Json::array();
    for (int day = 1; day <= 15; ++day)
        notes.push_back(day == 15 && shape.noteWordLength ? "Today " + word(shape.noteWordLength) + " end" : "");
    division["notes"] = notes;
    for (int i = 0; i < shape.indicators; ++i) {
        Json list = Json::array();
        for (int day = 1; day <= 15; ++day) list.push_back(i % 5 == 4 ? Json((day + i) % 3 == 0) : Json((day * 7 + i * 3) % 11));
        division["Indicator " + std::to_string(i + 1)] = list;
    }
    return Json{{"R", division}};
}

struct Journal {
    explicit Journal(const Shape& shape) : wall(ticks, *engine::LocalDateTime::parse("2027-03-15 20:00")) {
        files = std::make_unique<engine::Files>(folders.documents(), folders.temporary());
        log.setEcho(false);
        Json settings{{"UID", "FF1"}, {"interactiveHelp", true}, {"orderedDivs", {"R"}}};
        if (shape.headerLength) settings["headerText"] = sentence(shape.headerLength);
        files->write(engine::Folder::Documents, "Defaults.json", qv::encodeCompact(settings));
        files->write(engine::Folder::Documents, "indicators_data.json", qv::encodeCompact(indicators(shape.indicators)));
        files->write(engine::Folder::Documents, "wendleDat_Mar.json", qv::encodeCompact(march(shape)));
        engine = std::make_unique<engine::Engine>(testsupport::engineConfig(ticks, wall, *files, log));
        services = std::make_unique<engine::NativeServices>(engine::makeNativeServices(*engine, true));
    }
    // The start-up up to the home screen drawn.
    void start() {
        journal = app::startJournal(*engine, nlohmann::json::object(), services.get());
        engine->advance(ticks, 34);
        engine::Renderer renderer(engine->config().assetsFolder, log);
        benchmark::DoNotOptimize(renderer.renderFrame(engine->root(), engine->metrics()));
    }
    ~Journal() {
        journal.reset();
        services.reset();
        engine.reset();
    }
    bool mailed() const { return std::filesystem::exists(folders.temporary() / "outgoing_mail.eml"); }
    // Runs the loop a frame (33 ms of the virtual clock) at a time until done holds, for at most
    // five minutes: the pictures' files, the report's end, the archive and the mail are written
    // on other threads, in real time, however fast the virtual clock runs.
    void runUntil(const std::function<bool()>& done) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(5);
        while (!done() && std::chrono::steady_clock::now() < giveUp) {
            engine->advance(ticks, 33);
            std::this_thread::yield();
        }
    }

    testsupport::TempFolders folders;
    engine::VirtualClock ticks;
    engine::SetWallClock wall;
    engine::Log log;
    std::unique_ptr<engine::Files> files;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::NativeServices> services;
    std::shared_ptr<app::App> journal;
};

// The whole mail export, from the tap to the mail handed over, run frame by frame.
void exportOnce(benchmark::State& state, const Shape& shape, bool analysis = true) {
    for (auto _ : state) {
        state.PauseTiming();
        auto j = std::make_unique<Journal>(shape);
        j->start();
        // Without the analysis the report's leading-indicator page only says it is not ready.
        if (!analysis) j->journal->BB.correlationReady = false;
        // The export is done when its archive is handed to the mail program (or told to be
        // attached by hand where there is none): an alert is up.
        const auto told = [&] { return qv::OverlaySlots::holds(j->journal->QV.overlays.alertGroup) || j->mailed(); };
        state.ResumeTiming();
        app::emailData(*j->journal);
        j->runUntil(told);
        state.PauseTiming();
        const bool done = told();
        state.counters["mailed"] = j->mailed() ? 1 : 0;
        j.reset();
        state.ResumeTiming();
        if (!done) state.SkipWithError("the export never ended");
    }
}

void reportOnce(benchmark::State& state, const Shape& shape, bool analysis = true) {
    Journal j(shape);
    j.start();
    // Without the analysis the leading-indicator page only says it is not ready.
    if (!analysis) j.journal->BB.correlationReady = false;
    for (auto _ : state) {
        const app::ReportResult result = app::makeReportNow(*j.journal, app::ReportPeriod::Month, engine::a4Paper());
        if (!result.ok) state.SkipWithError(result.error.c_str());
        state.counters["pages"] = result.pages;
    }
}

void BM_ExportByIndicators(benchmark::State& state) { exportOnce(state, {.indicators = static_cast<int>(state.range(0))}); }
void BM_ExportButTheAnalysisByIndicators(benchmark::State& state) {
    exportOnce(state, {.indicators = static_cast<int>(state.range(0))}, false);
}
void BM_ReportByIndicators(benchmark::State& state) { reportOnce(state, {.indicators = static_cast<int>(state.range(0))}); }
// The report but for the leading-indicator analysis; the report's analysis run over every
// indicator, not only those the page covers, with its time for each pair of indicators.
void BM_ReportButTheAnalysisByIndicators(benchmark::State& state) {
    reportOnce(state, {.indicators = static_cast<int>(state.range(0))}, false);
}
void BM_LeadingIndicatorAnalysisByIndicators(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Journal j({.indicators = count});
    j.start();
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const std::vector<app::CorrelSeries> series = app::correlSeries(*j.journal);
        std::vector<app::CorrelAnalysis> analyses;
        analyses.reserve(series.size());
        for (const app::CorrelSeries& s : series) analyses.push_back(app::analyseLeaders(series, s.name));
        std::vector<app::CorrelAnalysis*> all;
        for (app::CorrelAnalysis& a : analyses) all.push_back(&a);
        app::adjustForComparisons(all, 1);
        benchmark::DoNotOptimize(all.data());
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // Each indicator against every other one, in five passes.
    state.counters["us_per_pair"] = seconds * 1e6 / (static_cast<double>(state.iterations()) * count * (count - 1));
}
void BM_ExportByHeaderLength(benchmark::State& state) { exportOnce(state, {.headerLength = static_cast<size_t>(state.range(0))}); }
void BM_ExportByDivisionNameLength(benchmark::State& state) {
    exportOnce(state, {.divisionNameLength = static_cast<size_t>(state.range(0))});
}
void BM_ReportByDivisionNameLength(benchmark::State& state) {
    reportOnce(state, {.divisionNameLength = static_cast<size_t>(state.range(0))});
}
void BM_ReportByHeaderLength(benchmark::State& state) { reportOnce(state, {.headerLength = static_cast<size_t>(state.range(0))}); }
void BM_ExportByNoteWordLength(benchmark::State& state) { exportOnce(state, {.noteWordLength = static_cast<size_t>(state.range(0))}); }
void BM_ReportByNoteWordLength(benchmark::State& state) { reportOnce(state, {.noteWordLength = static_cast<size_t>(state.range(0))}); }
void BM_StartUpByNoteWordLength(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto j = std::make_unique<Journal>(Shape{.noteWordLength = static_cast<size_t>(state.range(0))});
        state.ResumeTiming();
        j->start();
        state.PauseTiming();
        j.reset();
        state.ResumeTiming();
    }
}

void byIndicators(benchmark::internal::Benchmark* b) {
    b->ArgName("indicators")->Arg(40)->Arg(375)->Arg(750)->Arg(1500)->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(1);
}
void byCharacters(benchmark::internal::Benchmark* b) {
    b->ArgName("characters")->Arg(1000)->Arg(10000)->Arg(25000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
}

BENCHMARK(BM_ExportByIndicators)->Apply(byIndicators);
BENCHMARK(BM_ExportButTheAnalysisByIndicators)->Apply(byIndicators);
BENCHMARK(BM_ReportByIndicators)->Apply(byIndicators);
BENCHMARK(BM_ReportButTheAnalysisByIndicators)->Apply(byIndicators);
BENCHMARK(BM_LeadingIndicatorAnalysisByIndicators)->Apply(byIndicators);
BENCHMARK(BM_ExportByHeaderLength)->Apply(byCharacters);
BENCHMARK(BM_ExportByDivisionNameLength)->Apply(byCharacters);
BENCHMARK(BM_ReportByDivisionNameLength)->Apply(byCharacters);
BENCHMARK(BM_ReportByHeaderLength)->Apply(byCharacters);
BENCHMARK(BM_ExportByNoteWordLength)->Apply(byCharacters);
BENCHMARK(BM_ReportByNoteWordLength)->Apply(byCharacters);
BENCHMARK(BM_StartUpByNoteWordLength)->Apply(byCharacters);

}  // namespace
