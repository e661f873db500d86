// The graphs and their pictures: the graph page of 13 indicators with a previous month, built and
// drawn at 1080 x 1920; the full graph of a year of six divisions, built and drawn; one page
// capture (draw, PNG encoding, atomic write) at 1080 x 2340, with the fast encoding the captures
// use and, as the yardstick it replaced, Cairo's own encoder at zlib's default level.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <memory>
#include <string>

#include "app/lifecycle/startup.h"
#include "app/screens/full_graph.h"
#include "app/screens/graph_page.h"
#include "engine/engine.h"
#include "engine/render/png_file.h"
#include "engine/render/renderer.h"
#include "support/started_journal.h"
#include "support/temp_folders.h"
#include "toolkit/json_codec.h"

namespace {

using app::Json;

// Runs parallel to kStarts: R starts at 00:00 and V at 21:00.
const char* const kDivisions[] = {"R", "O", "Y", "G", "B", "V"};
const char* const kStarts[] = {"00:00", "06:00", "09:00", "12:00", "17:00", "21:00"};
// Newest first, from the month the clock stands in, so the first n entries are the last n months.
// kMonthDays follows the same order: index 1 is February with 28 days.
const char* const kMonths[] = {"Mar", "Feb", "Jan", "Dec", "Nov", "Oct", "Sep", "Aug", "Jul", "Jun", "May", "Apr"};
const int kMonthDays[] = {31, 28, 31, 31, 30, 31, 30, 31, 31, 30, 31, 30};

Json indicators(int count) {
    Json list = Json::array();
    for (int i = 0; i < count; ++i) {
        // Indicators 5, 10 and so on are yes/no. month() repeats this test, and the two must agree
        // or an indicator would get values of the other type.
        const bool yesno = i % 5 == 4;
        Json d{{"name", "Indicator " + std::to_string(i + 1)}, {"itype", yesno ? "yesno" : "numeric"}, {"round", true}};
        // Only numeric indicators get a range and skipZero. Among 13 indicators skipZero is true
        // for 1, 4, 7 and 13; number 10 would fit the pattern but is yes/no.
        if (!yesno) d.update(Json{{"max", 10}, {"baseVal", 0}, {"skipZero", i % 3 == 0}});
        list.push_back(d);
    }
    return list;
}

Json month(int count, int days, bool current) {
    Json record = Json::object();
    // The values depend on the day and the indicator, not on the division, so all six divisions
    // hold equal lists.
    for (int d = 0; d < 6; ++d) {
        Json division{{"startDiv", kStarts[d]}, {"timeDivName", std::string("Division ") + kDivisions[d]}};
        // Only division R of the current month carries the year.
        if (d == 0 && current) division["datyear"] = 2027;
        for (int i = 0; i < count; ++i) {
            Json list = Json::array();
            // Multiplying by 7 makes any ten days in a row visit each of 0 to 9 once: Indicator 2
            // (i = 1) starts 8, 5, 2. Yes/no values are true every third day, for Indicator 5 (i =
            // 4) on days 2, 5, 8.
            for (int day = 1; day <= days; ++day)
                list.push_back(i % 5 == 4 ? Json((day + i) % 3 == 0) : Json((day * 7 + i) % 10));
            division["Indicator " + std::to_string(i + 1)] = list;
        }
        record[kDivisions[d]] = division;
    }
    return record;
}

// A journal on the last evening of March with `months` months of files for six divisions.
testsupport::StartedJournal::Documents documents(int count, int months) {
    testsupport::StartedJournal::Documents files{{"indicators_data.json", qv::encodeCompact(indicators(count))}};
    // Month 0 is March, the only one written as current; months = 2 adds February.
    for (int m = 0; m < months; ++m)
        files.emplace_back(std::string("wendleDat_") + kMonths[m] + ".json", qv::encodeCompact(month(count, kMonthDays[m], m == 0)));
    files.emplace_back("Defaults.json", R"({"UID":"FF1","interactiveHelp":true})");
    return files;
}

struct Journal : testsupport::StartedJournal {
    // The screen height is set through the configuration callback, so each benchmark picks its own
    // page size.
    Journal(int count, int months, int heightPx)
        : StartedJournal("2027-03-31 22:00", documents(count, months),
                         [heightPx](engine::EngineConfig& config) { config.screen.heightPx = heightPx; }) {}
};

void BM_GraphPageBuiltAndDrawn(benchmark::State& state) {
    Journal j(13, 2, 1920);
    engine::Renderer renderer(j.engine->config().assetsFolder, j.log);
    // One build and one frame are made before timing, so the loop measures a repeated visit and
    // not the first.
    app::showGraphs(*j.journal, true, "", "R");
    renderer.renderFrame(j.engine->root(), j.engine->metrics());  // pictures and layouts cached
    for (auto _ : state) {
        app::showGraphs(*j.journal, true, "", "R");
        // The whole root is drawn, not just the graph group, so anything else on the screen is
        // part of the time.
        benchmark::DoNotOptimize(renderer.renderFrame(j.engine->root(), j.engine->metrics()));
    }
}
BENCHMARK(BM_GraphPageBuiltAndDrawn)->Unit(benchmark::kMillisecond);

void BM_FullGraphOfAYearInSixDivisions(benchmark::State& state) {
    // Twelve months are 365 days, which gives 2190 values for the one indicator over six
    // divisions.
    Journal j(5, 12, 2340);
    engine::Renderer renderer(j.engine->config().assetsFolder, j.log);
    // Indicator 2 is numeric with skipZero false, so its zeros are not marked for skipping.
    app::longGraph(*j.journal, "Indicator 2");
    renderer.renderFrame(j.engine->root(), j.engine->metrics());
    for (auto _ : state) {
        app::longGraph(*j.journal, "Indicator 2");
        benchmark::DoNotOptimize(renderer.renderFrame(j.engine->root(), j.engine->metrics()));
    }
}
BENCHMARK(BM_FullGraphOfAYearInSixDivisions)->Unit(benchmark::kMillisecond);

void BM_FullGraphOfAYearYesNo(benchmark::State& state) {
    Journal j(5, 12, 2340);
    engine::Renderer renderer(j.engine->config().assetsFolder, j.log);
    // Indicator 5 is the only yes/no one among the five; otherwise the set-up equals the numeric
    // benchmark, so the two times can be compared.
    app::longGraph(*j.journal, "Indicator 5");
    renderer.renderFrame(j.engine->root(), j.engine->metrics());
    for (auto _ : state) {
        app::longGraph(*j.journal, "Indicator 5");
        benchmark::DoNotOptimize(renderer.renderFrame(j.engine->root(), j.engine->metrics()));
    }
}
BENCHMARK(BM_FullGraphOfAYearYesNo)->Unit(benchmark::kMillisecond);

// One capture as the export makes it: the page drawn into a picture of the screen, encoded and
// written atomically into the temporary folder.
void BM_PageCapture(benchmark::State& state) {
    Journal j(13, 2, 2340);
    engine::Renderer renderer(j.engine->config().assetsFolder, j.log);
    const engine::ScreenMetrics& m = j.engine->metrics();
    // The page is built once and held by this pointer, so building it is not timed.
    engine::GroupPtr page = app::showGraphs(*j.journal, false, "", "R");
    // Each capture goes to the same path, so the folder does not fill up and the size read at the
    // end is that of a single picture.
    const std::string path = (j.folders.temporary() / "capture.png").string();
    for (auto _ : state)
        benchmark::DoNotOptimize(renderer.captureObject(*page, path, m.scale, {m.LEFTEDGE, m.TOPEDGE, m.RIGHTEDGE, m.BOTEDGE}));
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
}
BENCHMARK(BM_PageCapture)->Unit(benchmark::kMillisecond);

// The same page's pixels through each encoder alone, and written.
void encodeWith(benchmark::State& state, engine::PngEncoding encoding) {
    Journal j(13, 2, 2340);
    engine::Renderer renderer(j.engine->config().assetsFolder, j.log);
    app::showGraphs(*j.journal, false, "", "R");
    // Drawn once, outside the loop, so that only encoding and writing are timed.
    const engine::Renderer::Frame frame = renderer.renderFrame(j.engine->root(), j.engine->metrics());
    // Cairo does not copy the pixels but works on the frame's own buffer. The buffer must
    // therefore stay alive and unchanged until the surface is destroyed, so nothing else is
    // rendered in between. The const_cast is needed because Cairo takes a writable pointer, though
    // encoding only reads it. The stride is in bytes: a row of 1080 pixels needs at least 4320.
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(frame.pixels)), CAIRO_FORMAT_ARGB32, frame.width,
        frame.height, frame.stride);
    const std::string path = (j.folders.temporary() / "encoded.png").string();
    for (auto _ : state) benchmark::DoNotOptimize(engine::writePngFile(surface, path, encoding));
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    // Frees the surface only; the pixels were never its own.
    cairo_surface_destroy(surface);
}
// Both encoders get the same page at the same size, so their times and their bytes counters can be
// compared directly.
void BM_PngFastEncoding(benchmark::State& state) { encodeWith(state, engine::PngEncoding::Fast); }
void BM_PngCairoDefaultEncoding(benchmark::State& state) { encodeWith(state, engine::PngEncoding::Compact); }
BENCHMARK(BM_PngFastEncoding)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngCairoDefaultEncoding)->Unit(benchmark::kMillisecond);

}  // namespace
