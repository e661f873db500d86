// Cost of one keystroke in a text box or field holding a long text: the edit, the caret's place
// and (with "drawn") the frame that shows it. A day's note may be long; typing must stay quick.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/engine.h"
#include "engine/render/renderer.h"
#include "engine/widgets/text_field.h"
#include "support/engine_config.h"
#include "support/temp_folders.h"

namespace {

struct Bench {
    testsupport::TempFolders folders;
    engine::VirtualClock clock;
    engine::SetWallClock wall{clock, *engine::LocalDateTime::parse("2024-03-01 09:00")};
    engine::Log log;
    std::unique_ptr<engine::Files> files;
    std::unique_ptr<engine::Engine> engine;
    Bench() {
        log.setEcho(false);
        files = std::make_unique<engine::Files>(folders.documents(), folders.temporary());
        engine = std::make_unique<engine::Engine>(testsupport::engineConfig(clock, wall, *files, log));
    }
};

std::string words(size_t characters) {
    const std::string word = "headache ";
    std::string text;
    while (text.size() < characters) text += word;
    text.resize(characters);
    return text;
}

// Args: text length in characters, 1 = one unbroken word instead of words, 1 = draw each frame.
template <typename Editor>
void typeOneCharacter(benchmark::State& state) {
    Bench bench;
    auto editor = Editor::make(*bench.engine, 810, 600);
    editor->x = 540, editor->y = 960;
    bench.engine->stage().insert(editor);
    const size_t length = static_cast<size_t>(state.range(0));
    editor->setText(state.range(1) ? std::string(length, 'w') : words(length));
    editor->takeKeyboard();
    engine::Renderer renderer(ROZAZED_SOURCE_DIR "/assets", bench.log);
    const engine::ScreenMetrics& metrics = bench.engine->metrics();
    int width = 0, height = 0;
    bool typeNext = true;
    for (auto _ : state) {
        // Type and delete in turn, so that the text keeps its length.
        if (typeNext) editor->typeText("x");
        else editor->editKey("backspace");
        typeNext = !typeNext;
        if (state.range(2)) benchmark::DoNotOptimize(renderer.renderPixels(bench.engine->root(), metrics, width, height));
    }
}

void BM_TypeInTextBox(benchmark::State& state) { typeOneCharacter<engine::TextBox>(state); }
void BM_TypeInTextField(benchmark::State& state) { typeOneCharacter<engine::TextField>(state); }

// Shift+Up and Shift+Down in turn with most of a long note selected: the highlight is remade
// each time, for the shown lines only. Args: text length in characters, 1 = draw each frame.
void BM_ExtendSelectionInTextBox(benchmark::State& state) {
    Bench bench;
    auto box = engine::TextBox::make(*bench.engine, 810, 600);
    box->x = 540, box->y = 960;
    bench.engine->stage().insert(box);
    std::string note;
    while (note.size() < static_cast<size_t>(state.range(0))) note += words(60) + "\n";
    box->setText(note);
    box->takeKeyboard();
    box->select(0, note.size() / 2);
    engine::Renderer renderer(ROZAZED_SOURCE_DIR "/assets", bench.log);
    int width = 0, height = 0;
    bool up = true;
    for (auto _ : state) {
        box->editKey(up ? "shift+up" : "shift+down");
        up = !up;
        if (state.range(1))
            benchmark::DoNotOptimize(renderer.renderPixels(bench.engine->root(), bench.engine->metrics(), width, height));
    }
}

BENCHMARK(BM_ExtendSelectionInTextBox)
    ->ArgNames({"chars", "drawn"})
    ->Args({2000, 0})
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_TypeInTextBox)
    ->ArgNames({"chars", "unbroken", "drawn"})
    ->Args({200, 0, 0})
    ->Args({2000, 0, 0})
    ->Args({10000, 0, 0})
    ->Args({10000, 1, 0})
    ->Args({2000, 0, 1})
    ->Args({10000, 0, 1})
    ->Args({10000, 1, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypeInTextField)->ArgNames({"chars", "unbroken", "drawn"})->Args({25, 0, 1})->Args({10000, 1, 0})->Unit(benchmark::kMillisecond);

}  // namespace
