// The home screen at its heaviest: 40 indicators (a full page of 13 rows), a month of six
// divisions with every day filled. The show phase (both phases, rows rebuilt), the drawing of the
// frame it leaves, one slider step (the knob moved, the value stored and the month file
// rewritten atomically), the same step with its frame, the first step of a day not recorded yet,
// and reloadData of a full page alone.
// The frame's yardstick is a bare clear and paint of a surface of the screen's size.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "app/lifecycle/startup.h"
#include "app/screens/home_rows.h"
#include "engine/engine.h"
#include "engine/render/renderer.h"
#include "support/started_journal.h"
#include "support/temp_folders.h"
#include "toolkit/json_codec.h"

namespace {

using app::Json;

constexpr int kIndicators = 40;
const char* const kDivisions[] = {"R", "O", "Y", "G", "B", "V"};
const char* const kStarts[] = {"00:00", "06:00", "09:00", "12:00", "17:00", "21:00"};

Json indicators() {
    Json list = Json::array();
    for (int i = 0; i < kIndicators; ++i) {
        const bool yesno = i % 5 == 4;
        Json d{{"name", "Indicator " + std::to_string(i + 1)}, {"itype", yesno ? "yesno" : "numeric"}, {"round", true}};
        if (!yesno) d.update(Json{{"max", 10}, {"baseVal", 0}});
        list.push_back(d);
    }
    return list;
}

// With listedDays, each division lists days 1 to 30 as recorded, as this release writes a month
// (without, the file is an older release's, whose days count by their values).
Json month(bool listedDays = false) {
    Json record = Json::object();
    for (int d = 0; d < 6; ++d) {
        Json division{{"startDiv", kStarts[d]}, {"timeDivName", std::string("Division ") + kDivisions[d]}};
        if (d == 0) division["datyear"] = 2027;
        for (int i = 0; i < kIndicators; ++i) {
            Json list = Json::array();
            for (int day = 1; day <= 31; ++day)
                list.push_back(i % 5 == 4 ? Json((day + i) % 3 == 0) : Json((day * 7 + i) % 10));
            division["Indicator " + std::to_string(i + 1)] = list;
        }
        Json notes = Json::array();
        for (int day = 1; day <= 31; ++day) notes.push_back("A note of a few words for day " + std::to_string(day));
        division["notes"] = notes;
        if (listedDays) {
            Json days = Json::array();
            for (int day = 1; day <= 30; ++day) days.push_back(day);
            division["recordedDays"] = days;
        }
        record[kDivisions[d]] = division;
    }
    return record;
}

// A journal started on the last evening of March over the files above, the home screen shown.
struct Home : testsupport::StartedJournal {
    explicit Home(bool listedDays = false)
        : StartedJournal("2027-03-31 22:00", {{"indicators_data.json", qv::encodeCompact(indicators())},
                                              {"wendleDat_Mar.json", qv::encodeCompact(month(listedDays))},
                                              {"Defaults.json", R"({"UID":"FF1","interactiveHelp":true})"}}) {}
    engine::DisplayObject* find(const std::string& name) {
        engine::DisplayObject* found = nullptr;
        engine::forEachInDrawingOrder(engine->root(), [&](const engine::DisplayObject& o) {
            if (o.name == name && o.isShown()) found = const_cast<engine::DisplayObject*>(&o);
        });
        return found;
    }
};

void BM_HomeShowPhase(benchmark::State& state) {
    Home home;
    for (auto _ : state) home.engine->scenes().gotoScene("indicators");
    int sliders = 0;
    engine::forEachInDrawingOrder(home.engine->root(), [&](const engine::DisplayObject& o) {
        sliders += o.isShown() && o.name.rfind("slider:", 0) == 0;
    });
    state.counters["slidersShown"] = sliders;
}
BENCHMARK(BM_HomeShowPhase)->Unit(benchmark::kMillisecond);

void BM_HomeFrame(benchmark::State& state) {
    Home home;
    engine::Renderer renderer(home.engine->config().assetsFolder, home.log);
    int w = 0, h = 0;
    renderer.renderPixels(home.engine->root(), home.engine->metrics(), w, h);  // pictures and layouts cached
    for (auto _ : state) benchmark::DoNotOptimize(renderer.renderPixels(home.engine->root(), home.engine->metrics(), w, h));
}
BENCHMARK(BM_HomeFrame)->Unit(benchmark::kMillisecond);

// The frame as the window takes it: drawn into the renderer's kept surface, no copy out.
void BM_HomeFrameAsTheWindowDrawsIt(benchmark::State& state) {
    Home home;
    engine::Renderer renderer(home.engine->config().assetsFolder, home.log);
    renderer.renderFrame(home.engine->root(), home.engine->metrics());
    engine::Renderer::Frame frame;
    for (auto _ : state) benchmark::DoNotOptimize(frame = renderer.renderFrame(home.engine->root(), home.engine->metrics()));
    state.counters["width"] = frame.width;
    state.counters["height"] = frame.height;
}
BENCHMARK(BM_HomeFrameAsTheWindowDrawsIt)->Unit(benchmark::kMillisecond);

// The yardstick of a frame: a bare Cairo clear and paint of a surface of the same size.
void BM_BareCairoClearAndPaint(benchmark::State& state) {
    Home home;
    const engine::ScreenMetrics& metrics = home.engine->metrics();
    const int width = static_cast<int>(std::lround(metrics.FULLWID * metrics.scale));
    const int height = static_cast<int>(std::lround(metrics.FULLHGT * metrics.scale));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    for (auto _ : state) {
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 0.2, 0.3, 0.4);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
    }
    cairo_surface_destroy(surface);
    state.counters["width"] = width;
    state.counters["height"] = height;
}
BENCHMARK(BM_BareCairoClearAndPaint)->Unit(benchmark::kMillisecond);

// One finger on the first knob, moving 60 units right and left in turn: every move changes the
// value, so every move stores it and rewrites the month file.
void sliderSteps(benchmark::State& state, bool drawFrame) {
    Home home;
    engine::Renderer renderer(home.engine->config().assetsFolder, home.log);
    int w = 0, h = 0;
    const engine::Point knob = home.find("slider:Indicator 1")->contentBounds().center();
    home.engine->touch(1, engine::TouchPhase::Began, knob.x, knob.y);
    double x = knob.x;
    int step = 0;
    for (auto _ : state) {
        x += (step++ % 2 == 0) ? 60 : -60;
        home.engine->touch(1, engine::TouchPhase::Moved, x, knob.y);
        if (drawFrame) benchmark::DoNotOptimize(renderer.renderPixels(home.engine->root(), home.engine->metrics(), w, h));
    }
    home.engine->touch(1, engine::TouchPhase::Ended, x, knob.y);
    state.counters["monthFileBytes"] =
        static_cast<double>(home.files->read(engine::Folder::Documents, "wendleDat_Mar.json").value_or("").size());
}
void BM_SliderStep(benchmark::State& state) { sliderSteps(state, false); }
void BM_SliderStepWithFrame(benchmark::State& state) { sliderSteps(state, true); }
BENCHMARK(BM_SliderStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SliderStepWithFrame)->Unit(benchmark::kMillisecond);

// The first move on a day not recorded yet: the day is marked, every indicator gets the value
// its control showed, the value texts that read "\u2013" show theirs, and the month file is
// written. Between iterations (untimed) the day is taken off the list again and the screen shown
// anew, so every timed move is a first entry.
void BM_SliderFirstEntryOfADay(benchmark::State& state) {
    Home home(true);
    Json& days = home.journal->BB.didata["Mar"][home.journal->BB.DIV]["recordedDays"];  // the evening's division
    int firstEntries = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!days.empty() && days.back() == 31) days.erase(days.size() - 1);
        home.engine->scenes().gotoScene("indicators");
        const engine::Point knob = home.find("slider:Indicator 1")->contentBounds().center();
        home.engine->touch(1, engine::TouchPhase::Began, knob.x, knob.y);
        home.engine->advance(home.ticks, 16);
        state.ResumeTiming();
        home.engine->touch(1, engine::TouchPhase::Moved, knob.x + 60, knob.y);
        state.PauseTiming();
        const auto* other = dynamic_cast<const engine::Text*>(home.find("value:Indicator 2"));
        firstEntries += !days.empty() && days.back() == 31 && other && other->text() != "\u2013";
        home.engine->touch(1, engine::TouchPhase::Ended, knob.x + 60, knob.y);
        state.ResumeTiming();
    }
    state.counters["firstEntries"] = firstEntries;  // as many as iterations when each move was one
}
BENCHMARK(BM_SliderFirstEntryOfADay)->Unit(benchmark::kMillisecond);

void BM_ReloadDataFullPage(benchmark::State& state) {
    Home home;
    for (auto _ : state) benchmark::DoNotOptimize(app::reloadData(*home.journal, 1));
}
BENCHMARK(BM_ReloadDataFullPage)->Unit(benchmark::kMillisecond);

}  // namespace
