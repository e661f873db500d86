// The customisation screens: saving six divisions over twelve held months of 40 indicators (every
// month file rewritten atomically), a frame of the divisions screen, of the colour screen and of
// its palette, and the indicator order panel with 200 indicators opened and scrolled a frame at
// a time.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/journal/day_divisions.h"
#include "app/lifecycle/startup.h"
#include "app/screens/order_panel.h"
#include "engine/engine.h"
#include "engine/render/renderer.h"
#include "support/started_journal.h"
#include "support/temp_folders.h"
#include "toolkit/json_codec.h"

namespace {

using app::Json;

const char* const kDivisions[] = {"R", "O", "Y", "G", "B", "V"};
const char* const kStarts[] = {"00:00", "06:00", "09:00", "12:00", "17:00", "21:00"};
const char* const kMonths[] = {"Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec", "Jan", "Feb", "Mar"};

Json indicators(int count) {
    Json list = Json::array();
    for (int i = 0; i < count; ++i)
        list.push_back({{"name", "Indicator " + std::to_string(i + 1)}, {"itype", "numeric"}, {"round", true},
                        {"max", 10}, {"baseVal", 0}});
    return list;
}

Json month(int indicatorCount) {
    Json record = Json::object();
    for (int d = 0; d < 6; ++d) {
        Json division{{"startDiv", kStarts[d]}, {"timeDivName", std::string("Division ") + kDivisions[d]}};
        for (int i = 0; i < indicatorCount; ++i) {
            Json list = Json::array();
            for (int day = 1; day <= 31; ++day) list.push_back((day * 7 + i) % 10);
            division["Indicator " + std::to_string(i + 1)] = list;
        }
        record[kDivisions[d]] = division;
    }
    return record;
}

// A journal started on the last evening of March over a year of month files, the home screen shown.
testsupport::StartedJournal::Documents documents(int indicatorCount, int months) {
    testsupport::StartedJournal::Documents files{{"indicators_data.json", qv::encodeCompact(indicators(indicatorCount))}};
    const std::string record = qv::encodeCompact(month(indicatorCount));
    for (int m = 12 - months; m < 12; ++m) files.emplace_back(std::string("wendleDat_") + kMonths[m] + ".json", record);
    files.emplace_back("Defaults.json", R"({"UID":"FF1","interactiveHelp":true})");
    return files;
}

struct Journal : testsupport::StartedJournal {
    std::unique_ptr<engine::Renderer> renderer;

    Journal(int indicatorCount, int months) : StartedJournal("2027-03-31 22:00", documents(indicatorCount, months)) {
        renderer = std::make_unique<engine::Renderer>(engine->config().assetsFolder, log);
    }
    void open(const std::string& name) {
        journal->nav.open(name);
        engine->advance(ticks, 1000);
        frame();  // pictures and layouts cached
    }
    void frame() {
        int w = 0, h = 0;
        benchmark::DoNotOptimize(renderer->renderPixels(engine->root(), engine->metrics(), w, h));
    }
    engine::DisplayObject* find(const std::string& name) {
        engine::DisplayObject* found = nullptr;
        engine::forEachInDrawingOrder(engine->root(), [&](const engine::DisplayObject& o) {
            if (o.name == name && o.isShown()) found = const_cast<engine::DisplayObject*>(&o);
        });
        return found;
    }
};

void BM_SaveSixDivisionsTwelveMonths(benchmark::State& state) {
    Journal j(40, 12);
    std::vector<app::DivisionRow> rows;
    for (int d = 0; d < 6; ++d) rows.push_back({kDivisions[d], "Division", kStarts[d], "000000"});
    bool ok = true;
    for (auto _ : state) ok = app::saveDivisions(*j.journal, rows, 6) && ok;
    state.counters["monthsHeld"] = static_cast<double>(j.journal->BB.didata.size());
    state.counters["written"] = ok;
}
BENCHMARK(BM_SaveSixDivisionsTwelveMonths)->Unit(benchmark::kMillisecond);

void screenFrame(benchmark::State& state, const std::string& scene, const std::string& tapAfter) {
    Journal j(40, 1);
    j.open(scene);
    if (!tapAfter.empty()) {
        const engine::Point at = j.find(tapAfter)->contentBounds().center();
        j.engine->touch(1, engine::TouchPhase::Began, at.x, at.y);
        j.engine->touch(1, engine::TouchPhase::Ended, at.x, at.y);
        j.engine->advance(j.ticks, 100);
        j.frame();
    }
    for (auto _ : state) j.frame();
}
void BM_DivisionsFrame(benchmark::State& state) { screenFrame(state, "time_divisions", ""); }
void BM_ColorsFrame(benchmark::State& state) { screenFrame(state, "color_selection", ""); }
void BM_PaletteFrame(benchmark::State& state) { screenFrame(state, "color_selection", "color:slot:odd"); }
BENCHMARK(BM_DivisionsFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColorsFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaletteFrame)->Unit(benchmark::kMillisecond);

// Opening the panel over the home screen and drawing its first frame.
void BM_OrderPanel200OpenWithFrame(benchmark::State& state) {
    Journal j(200, 1);
    for (auto _ : state) {
        app::sortIndicators(*j.journal, j.journal->dailyIndicators, Json::array(), {});
        j.frame();
    }
}
BENCHMARK(BM_OrderPanel200OpenWithFrame)->Unit(benchmark::kMillisecond);

// A finger dragging the "Current order" column up and down, one frame drawn per move.
void BM_OrderPanel200ScrollFrame(benchmark::State& state) {
    Journal j(200, 1);
    j.open("order");
    const double x = j.find("order:current:Indicator 1")->contentBounds().center().x;
    double y = 1200;
    j.engine->touch(1, engine::TouchPhase::Began, x, y);
    int step = 0;
    for (auto _ : state) {
        y += (step++ / 20) % 2 == 0 ? -40 : 40;
        j.engine->touch(1, engine::TouchPhase::Moved, x, y);
        j.frame();
    }
    j.engine->touch(1, engine::TouchPhase::Ended, x, y);
}
BENCHMARK(BM_OrderPanel200ScrollFrame)->Unit(benchmark::kMillisecond);

// Touching an item: both columns drawn again, then the frame. The touches alternate between the
// first item of each column, so one item goes back and forth.
void BM_OrderPanel200TouchWithFrame(benchmark::State& state) {
    Journal j(200, 1);
    j.open("order");
    const engine::Point first = j.find("order:current:Indicator 1")->contentBounds().center();
    const double newColumnX = j.engine->metrics().WIDTH - first.x;
    int step = 0;
    for (auto _ : state) {
        const double x = step++ % 2 == 0 ? first.x : newColumnX;
        j.engine->touch(1, engine::TouchPhase::Began, x, first.y);
        j.engine->touch(1, engine::TouchPhase::Ended, x, first.y);
        j.frame();
    }
}
BENCHMARK(BM_OrderPanel200TouchWithFrame)->Unit(benchmark::kMillisecond);

}  // namespace
