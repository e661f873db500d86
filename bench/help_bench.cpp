// The walkthrough and the help page on a journal's first start (the eight starters): one step of
// the walkthrough (the tap on its next icon: the previous step's layer and leave operation, the
// next step's action, its text fitted and its arrows placed against the controls on screen),
// the same with the frame it leaves, and one frame of the help page scrolling under a finger;
// frames are drawn as the window draws them, into the renderer's kept surface.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/lifecycle/startup.h"
#include "engine/engine.h"
#include "engine/render/renderer.h"
#include "engine/widgets/scroll_view.h"
#include "support/started_journal.h"
#include "support/temp_folders.h"

namespace {

struct FirstStart : testsupport::StartedJournal {
    FirstStart() : StartedJournal("2027-03-10 12:00", {}) {}
    engine::DisplayObject* find(const std::string& name) {
        engine::DisplayObject* found = nullptr;
        engine::forEachInDrawingOrder(engine->root(), [&](const engine::DisplayObject& o) {
            if (o.name == name && o.isShown()) found = const_cast<engine::DisplayObject*>(&o);
        });
        return found;
    }
    void tap(engine::Point p) {
        engine->touch(1, engine::TouchPhase::Began, p.x, p.y);
        engine->touch(1, engine::TouchPhase::Ended, p.x, p.y);
    }
};

// Taps the next icon; when the tour has ended (past its last step) it starts again untimed, so
// every timed tap is a step change.
void walkthroughSteps(benchmark::State& state, bool drawFrame) {
    FirstStart s;
    engine::Renderer renderer(s.engine->config().assetsFolder, s.log);
    if (!s.find("walk:next")) return state.SkipWithError("the walkthrough did not open on the first start");
    const engine::Point next = s.find("walk:next")->contentBounds().center();
    int steps = 0;
    for (auto _ : state) {
        s.tap(next);
        if (drawFrame) benchmark::DoNotOptimize(renderer.renderFrame(s.engine->root(), s.engine->metrics()));
        ++steps;
        state.PauseTiming();
        s.engine->advance(s.ticks, 400);  // the menu slides and the arrows settle, as between real taps
        if (!s.find("walk")) s.journal->nav.open("walkthrough", app::Json{{"scope", "indicators"}});
        state.ResumeTiming();
    }
    state.counters["steps"] = steps;
}
void BM_WalkthroughStep(benchmark::State& state) { walkthroughSteps(state, false); }
void BM_WalkthroughStepWithFrame(benchmark::State& state) { walkthroughSteps(state, true); }
BENCHMARK(BM_WalkthroughStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WalkthroughStepWithFrame)->Unit(benchmark::kMillisecond);

// One finger on the help page moving 40 units up and down in turn, each move drawn.
void BM_HelpScrollFrame(benchmark::State& state) {
    FirstStart s;
    s.tap(s.find("walk:skip")->contentBounds().center());
    s.journal->nav.open("help");
    auto* view = dynamic_cast<engine::ScrollView*>(s.find("help:scroll"));
    if (!view) return state.SkipWithError("the help page did not open");
    view->scrollTo(view->maxScroll() / 3);  // among the pictures
    engine::Renderer renderer(s.engine->config().assetsFolder, s.log);
    renderer.renderFrame(s.engine->root(), s.engine->metrics());  // pictures and layouts cached
    double y = 1400;
    s.engine->touch(1, engine::TouchPhase::Began, 540, y);
    int step = 0;
    for (auto _ : state) {
        y += (step++ % 2 == 0) ? -40 : 40;
        s.engine->touch(1, engine::TouchPhase::Moved, 540, y);
        benchmark::DoNotOptimize(renderer.renderFrame(s.engine->root(), s.engine->metrics()));
    }
    s.engine->touch(1, engine::TouchPhase::Ended, 540, y);
}
BENCHMARK(BM_HelpScrollFrame)->Unit(benchmark::kMillisecond);

}  // namespace
