// The settings panel must open within one frame: building it over the home screen (opened
// again each round, which replaces the last one), the same with the frame drawn, and the lock
// screen's build for comparison.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/app.h"
#include "app/lifecycle/startup.h"
#include "engine/engine.h"
#include "engine/render/renderer.h"
#include "support/started_journal.h"
#include "support/temp_folders.h"

namespace {

using app::Json;

// A started journal with Dropbox and developer mode on, so every row of the panel is built.
struct Journal : testsupport::StartedJournal {
    Journal()
        : StartedJournal("2027-03-15 12:00",
                         {{"Defaults.json", R"({"UID":"FF1","interactiveHelp":true,"useDropBox":true,"realuser":"developer"})"}}) {}
    bool shown(const std::string& name) {
        bool found = false;
        engine::forEachInDrawingOrder(engine->root(), [&](const engine::DisplayObject& o) {
            found = found || (o.name == name && o.isShown());
        });
        return found;
    }
};

void BM_SettingsPanelBuild(benchmark::State& state) {
    Journal j;
    for (auto _ : state) j.journal->nav.open(app::screen::settings);
    state.counters["reloadShown"] = j.shown("settings:reload");
}
BENCHMARK(BM_SettingsPanelBuild)->Unit(benchmark::kMillisecond);

void BM_SettingsPanelBuildWithFrame(benchmark::State& state) {
    Journal j;
    engine::Renderer renderer(j.engine->config().assetsFolder, j.log);
    int w = 0, h = 0;
    j.journal->nav.open(app::screen::settings);
    renderer.renderPixels(j.engine->root(), j.engine->metrics(), w, h);  // pictures and layouts cached
    for (auto _ : state) {
        j.journal->nav.open(app::screen::settings);
        benchmark::DoNotOptimize(renderer.renderPixels(j.engine->root(), j.engine->metrics(), w, h));
    }
}
BENCHMARK(BM_SettingsPanelBuildWithFrame)->Unit(benchmark::kMillisecond);

void BM_LockScreenBuild(benchmark::State& state) {
    Journal j;
    j.journal->lobal["uselock"] = true;
    for (auto _ : state) j.journal->nav.open(app::screen::lock, Json{{"scope", "indicators"}});
    state.counters["lockShown"] = j.shown("lock");
}
BENCHMARK(BM_LockScreenBuild)->Unit(benchmark::kMillisecond);

}  // namespace
