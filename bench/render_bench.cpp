// Drawing cost of a full 1080 x 1920 frame: 400 objects, 60 of them texts, on a headless image
// surface. The goal is a frame in at most 8 ms.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/render/renderer.h"

namespace {

using namespace engine;

const char* const kIcons[] = {"common/pics/menu_icon.png", "common/pics/back_arrow_icon2.png",
                              "common/pics/fwd_arrow_icon2.png", "pics/arrow.png", "common/pics/check.png",
                              "common/pics/exit.png", "pics/graph_icon.png", "common/pics/settings_icon2.png"};
const char* const kNames[] = {"Queasy", "Blood glucose", "Headache", "Tired", "Sleep quality", "Mood",
                              "Back pain", "Dizzy", "Appetite", "Energy"};

// A screen busier than any page of the journal: the graph page's thirteen small graphs (frame,
// axes, a 28-day line with its points, a name) laid over the home page's thirteen rows (name,
// slider, value), with the menu bar, the note box, icons, colour swatches and day labels.
// 400 objects, 60 of them texts, 15 pictures.
GroupPtr busyScreen() {
    GroupPtr root = Group::make();
    int objects = 0, texts = 0;
    auto text = [&](Group& parent, const std::string& s, double x, double y, double size, double width = 0) {
        ++objects, ++texts;
        return parent.newText(s, x, y, texts % 3 ? "Roboto-Regular" : "Roboto-Bold", size, width);
    };
    root->newRect(540, 960, 1080, 2340)->fill = Color::grey(0.05), ++objects;
    text(*root, "March 7", 540, 90, 64);
    text(*root, "All day", 540, 170, 48);
    for (int g = 0; g < 13; ++g) {
        const double top = 250 + g * 128;
        auto frame = root->newRect(560, top + 55, 900, 110);
        frame->stroke = Color::grey(0.6);
        frame->strokeWidth = 2;
        auto axis = root->newLine({{110, top + 110}, {1010, top + 110}});
        axis->stroke = Color{1, 1, 1, 1};
        axis->strokeWidth = 2;
        auto mid = root->newLine({{110, top + 55}, {1010, top + 55}});
        mid->stroke = Color::grey(0.4);
        mid->strokeWidth = 1;
        std::vector<Point> days;
        for (int d = 0; d < 28; ++d) days.push_back({110 + d * 33.0, top + 100 - 80 * std::abs(std::sin(d * 0.7 + g))});
        auto graph = root->newLine(days);
        graph->stroke = Color::rgb255(255, 255, 0);
        graph->strokeWidth = 4;
        objects += 4;
        for (int d = 0; d < 28; d += 2) {
            root->newCircle(days[d].x, days[d].y, 6)->fill = Color::rgb255(255, 255, 0);
            ++objects;
        }
        text(*root, kNames[g % 10], 40, top + 20, 36)->anchorX = 0;
    }
    for (int row = 0; row < 13; ++row) {
        const double y = 260 + row * 120;
        text(*root, kNames[row % 10], 40, y, 48)->anchorX = 0;
        text(*root, std::to_string(row % 11), 1020, y, 48);
        auto slider = root->newGroup();
        slider->x = 640;
        slider->y = y;
        auto track = slider->newLine({{-285, 0}, {285, 0}});
        track->stroke = Color{1, 1, 1, 1};
        track->strokeWidth = 10;
        auto halo = slider->newCircle(-285 + 44.0 * row, 0, 48);
        halo->fill = Color{1, 1, 1, 1};
        halo->alpha = 0.4;
        slider->newCircle(halo->x, 0, 36)->fill = Color{1, 1, 1, 1};
        objects += 4;
    }
    auto menu = root->newGroup();
    menu->x = -14;
    auto column = menu->newRect(110, 960, 220, 2500);
    column->fill = Color{1, 1, 1, 1};
    menu->newImage("common/pics/logo.png", 110, 110, 180, 180);
    for (int k = 1; k <= 9; ++k) menu->newImage(kIcons[k % 8], 110, 110 + 170 * k, 120, 120);
    objects += 12;
    auto note = root->newRoundedRect(540, 1700, 810, 384, 20);
    note->fill = Color::grey(0.33);
    text(*root, "Notes", 540, 1480, 48);
    text(*root, "Slept badly, walked 3 km in the afternoon; a little dizzy after lunch.", 540, 1700, 48, 760);
    objects += 1;
    for (int i = 0; i < 5; ++i) root->newImage(kIcons[i], 120 + i * 200, 1880, 110, 110), ++objects;
    for (int d = 0; d < 3; ++d) root->newCircle(501 + d * 39, 1860, 13)->fill = Color{1, 1, 1, 1}, ++objects;
    for (int day = 1; texts < 60; ++day) text(*root, std::to_string(day), 110 + day * 33, 1980, 24);
    for (int i = 0; objects < 400; ++i, ++objects) {
        auto swatch = root->newRoundedRect(150 + (i % 8) * 110, 2050 + (i / 8) * 110, 96, 96, 12);
        swatch->fill = Color{(i % 3) / 2.0, (i % 5) / 4.0, (i % 7) / 6.0, 1};
        swatch->stroke = Color{1, 1, 1, 1};
        swatch->strokeWidth = 3;
    }
    return root;
}

struct Surface {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1080, 1920);
    cairo_t* cr = cairo_create(surface);
    ~Surface() {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
};

// The steady case: the screen redraws with the same texts (a knob moves, a panel slides).
void BM_FullFrame(benchmark::State& state) {
    Log log;
    Renderer renderer(ROZAZED_SOURCE_DIR "/assets", log);
    const GroupPtr root = busyScreen();
    const ScreenMetrics metrics = computeScreenMetrics({1080, 1920}, "Desktop");
    Surface target;
    renderer.drawScreen(target.cr, *root, metrics);
    for (auto _ : state) {
        renderer.drawScreen(target.cr, *root, metrics);
        cairo_surface_flush(target.surface);
    }
    int objects = 0, texts = 0;
    forEachInDrawingOrder(*root, [&](const DisplayObject& o) {
        ++objects;
        texts += o.kind() == Kind::Text;
    });
    state.counters["objects"] = objects;
    state.counters["texts"] = texts;
}
BENCHMARK(BM_FullFrame)->Unit(benchmark::kMillisecond);

// The worst case: every text is new in every frame, so each one is laid out again.
void BM_FullFrameAllTextsChanged(benchmark::State& state) {
    Log log;
    Renderer renderer(ROZAZED_SOURCE_DIR "/assets", log);
    const GroupPtr root = busyScreen();
    const ScreenMetrics metrics = computeScreenMetrics({1080, 1920}, "Desktop");
    Surface target;
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (const ObjectPtr& child : root->children())
            if (child->kind() == Kind::Text) {
                auto& text = static_cast<Text&>(*child);
                text.setText(kNames[frame % 10] + std::to_string(frame));
            }
        renderer.drawScreen(target.cr, *root, metrics);
        cairo_surface_flush(target.surface);
    }
}
BENCHMARK(BM_FullFrameAllTextsChanged)->Unit(benchmark::kMillisecond);

// A graph page picture for the mail export: the frame plus PNG encoding and the atomic write.
void BM_CaptureScreenPng(benchmark::State& state) {
    Log log;
    Renderer renderer(ROZAZED_SOURCE_DIR "/assets", log);
    const GroupPtr root = busyScreen();
    const ScreenMetrics metrics = computeScreenMetrics({1080, 1920}, "Desktop");
    const std::string path = "/tmp/rozazed_render_bench_" + std::to_string(::getpid()) + ".png";
    for (auto _ : state) benchmark::DoNotOptimize(renderer.captureScreen(*root, metrics, path));
    std::remove(path.c_str());
}
BENCHMARK(BM_CaptureScreenPng)->Unit(benchmark::kMillisecond);

}  // namespace
