#include "help_pictures.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "app/app.h"
#include "app/lifecycle/startup.h"
#include "app/screens/item_editor.h"
#include "asset_painting.h"
#include "engine/engine.h"
#include "engine/render/renderer.h"

namespace assets {
namespace {

namespace fs = std::filesystem;

// The journal itself, headless on a 1080 x 1920 screen over fresh folders, its pictures drawn
// from the icons just written to `out`.
struct Journal {
    explicit Journal(const fs::path& out) : assetsFolder(out) {
        char pattern[] = "/tmp/rozazed-pictures-XXXXXX";
        if (!mkdtemp(pattern)) return;
        root = pattern;
        fs::create_directories(root / "documents");
        fs::create_directories(root / "temporary");
        files = std::make_unique<engine::Files>(root / "documents", root / "temporary");
        files->write(engine::Folder::Documents, "Defaults.json", R"({"UID":"FF1","interactiveHelp":true})");
        log.setEcho(false);
        engine::EngineConfig config;
        config.ticks = &ticks;
        config.wall = &wall;
        config.files = files.get();
        config.log = &log;
        config.screen = {1080, 1920};
        config.assetsFolder = assetsFolder.string();
        engine = std::make_unique<engine::Engine>(config);
        journal = app::startJournal(*engine, nlohmann::json::object());
        engine->advance(ticks, 1000);
    }
    ~Journal() {
        journal.reset();
        engine.reset();
        std::error_code ec;
        if (!root.empty()) fs::remove_all(root, ec);
    }
    bool ready() const { return journal != nullptr; }
    const engine::DisplayObject* find(const std::string& name) const {
        const engine::DisplayObject* found = nullptr;
        engine::forEachInDrawingOrder(engine->root(), [&](const engine::DisplayObject& o) {
            if (o.name == name && o.isShown()) found = &o;
        });
        return found;
    }
    engine::Bounds box(const std::string& name) const {
        const engine::DisplayObject* o = find(name);
        return o ? o->contentBounds() : engine::Bounds{};
    }

    fs::path assetsFolder, root;
    engine::VirtualClock ticks;
    engine::SetWallClock wall{ticks, *engine::LocalDateTime::parse("2027-03-10 12:00")};
    engine::Log log;
    std::unique_ptr<engine::Files> files;
    std::unique_ptr<engine::Engine> engine;
    std::shared_ptr<app::App> journal;
};

// What the screen shows now, as a Cairo surface of 1080 x 1920 pixels.
struct Screenshot {
    explicit Screenshot(Journal& j) {
        engine::Renderer renderer(j.assetsFolder.string(), j.log);
        pixels = renderer.renderPixels(j.engine->root(), j.engine->metrics(), width, height);
        surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.data()),
                                                      CAIRO_FORMAT_ARGB32, width, height, width * 4);
    }
    ~Screenshot() { cairo_surface_destroy(surface); }
    // Paints the content region `from` into cr's rectangle (x, y, w, h).
    void paint(cairo_t* cr, const engine::Bounds& from, double x, double y, double w, double h) const {
        cairo_save(cr);
        cairo_rectangle(cr, x, y, w, h);
        cairo_clip(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, w / from.width(), h / from.height());
        cairo_set_source_surface(cr, surface, -from.left, -from.top);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    cairo_surface_t* surface = nullptr;
};

// Where a finger touches: a translucent fingertip with a ring.
void fingertip(cairo_t* cr, double x, double y, double r, double alpha = 1) {
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    setSource(cr, palette::pointer, 0.35 * alpha);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, r * 0.16);
    setSource(cr, palette::pointer, alpha);
    cairo_stroke(cr);
}

void arrowHead(cairo_t* cr, double x, double y, double dx, double size) {
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x - dx * size, y - size * 0.7);
    cairo_line_to(cr, x - dx * size, y + size * 0.7);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// A card behind a picture, so it reads on the black page.
void card(cairo_t* cr, double w, double h) {
    roundedRect(cr, 2, 2, w - 4, h - 4, 24);
    setSource(cr, hex(0x000000));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 3);
    setSource(cr, hex(0x455A64));
    cairo_stroke(cr);
}

// The row of "Queasy" as the home screen draws it, a dashed frame round its name and a finger on it.
bool drawIndicatorName(Journal& j, const fs::path& out) {
    const engine::Bounds label = j.box("label:Queasy"), row = j.box("row:Queasy");
    if (label.empty() || row.empty()) return false;
    constexpr double kScale = 0.9;  // content units to picture pixels
    const engine::Bounds from{10, row.center().y - 52, 1090, row.center().y + 52};
    Canvas canvas(static_cast<int>(from.width() * kScale), static_cast<int>(from.height() * kScale));
    cairo_t* cr = canvas.cr();
    card(cr, canvas.width(), canvas.height());
    Screenshot(j).paint(cr, from, 6, 6, canvas.width() - 12, canvas.height() - 12);
    const auto px = [&](double x) { return 6 + (x - from.left) * (canvas.width() - 12) / from.width(); };
    const auto py = [&](double y) { return 6 + (y - from.top) * (canvas.height() - 12) / from.height(); };
    const double dashes[] = {12, 8};
    cairo_set_dash(cr, dashes, 2, 0);
    cairo_set_line_width(cr, 4);
    roundedRect(cr, px(label.left) - 14, py(label.top) - 10, px(label.right) - px(label.left) + 28,
                py(label.bottom) - py(label.top) + 20, 14);
    setSource(cr, palette::pointer);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    fingertip(cr, px(label.left + 0.8 * label.width()), py(label.bottom) + 4, 24);
    return canvas.save(out / "pics/indicator_name.png");
}

// A dot on the control and a line to its name; a name pushed below the control is reached
// straight down first, so the line passes under what lies beside it.
void callout(cairo_t* cr, double fromX, double fromY, double textX, double textY, const char* text) {
    setSource(cr, palette::pointer);
    cairo_arc(cr, fromX, fromY, 6, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_set_line_width(cr, 3);
    cairo_move_to(cr, fromX, fromY);
    if (textY > fromY + 4) cairo_line_to(cr, fromX, textY);
    cairo_line_to(cr, textX - 24, textY);
    cairo_line_to(cr, textX - 8, textY);
    cairo_stroke(cr);
    label(cr, text, textX, textY - 17, 30, palette::white);
}

// The item editor of "Queasy" at half size, its controls named beside it.
bool drawEditorScreen(Journal& j, const fs::path& out) {
    if (!app::questionDetails(*j.journal, "Queasy")) return false;
    j.engine->advance(j.ticks, 500);
    constexpr double kShot = 0.5, kLeft = 24, kTop = 24;
    Canvas canvas(920, static_cast<int>(1920 * kShot + 2 * kTop));
    cairo_t* cr = canvas.cr();
    card(cr, canvas.width(), canvas.height());
    const engine::Bounds screen{0, 0, 1080, 1920};
    {
        Screenshot shot(j);
        roundedRect(cr, kLeft - 4, kTop - 4, 1080 * kShot + 8, 1920 * kShot + 8, 18);
        setSource(cr, hex(0x90A4AE));
        cairo_fill(cr);
        shot.paint(cr, screen, kLeft, kTop, 1080 * kShot, 1920 * kShot);
    }
    const struct {
        const char* control;
        const char* text;
        double anchorX, anchorY;  // where on the control the line starts, 0..1 across and down
    } parts[] = {
        {"edit:exit", "exit, no changes", 1, 0.5},      {"edit:name", "tap to rename", 1, 0.5},
        {"edit:yesno", "numeric or yes/no", 1, 0.5},    {"edit:decimal", "whole or decimal", 1, 0.5},
        {"edit:base", "lowest value", 1, 0.5},          {"edit:maxText", "highest value", 1, 0.5},
        {"edit:skip", "skip zeros on graphs", 0.5, 0.5}, {"edit:save", "save", 1, 0.5},
        {"edit:delete", "delete the item", 0.5, 1},
    };
    const double textX = kLeft + 1080 * kShot + 60;
    double lastY = -100;
    for (const auto& part : parts) {
        const engine::Bounds b = j.box(part.control);
        if (b.empty()) return false;
        const double x = kLeft + (b.left + part.anchorX * b.width()) * kShot;
        const double y = kTop + (b.top + part.anchorY * b.height()) * kShot;
        const double textY = std::max(y, lastY + 56);
        callout(cr, x, y, textX, textY, part.text);
        lastY = textY;
    }
    app::Navigator::close(j.journal->QV.overlays.APPsettingsGroup);
    j.journal->nav.goHome();
    return canvas.save(out / "pics/indicedit_screen.png");
}

// The bottom of the home screen with two pages: the last rows, the swipe band and the page dots,
// and a finger swiping across the band.
bool drawSwipeHelp(Journal& j, const fs::path& out) {
    for (int i = 1; i <= 6; ++i)
        j.journal->dailyIndicators.push_back(
            {{"name", "Extra " + std::to_string(i)}, {"itype", "numeric"}, {"round", true}, {"max", 10}, {"baseVal", 0}});
    j.journal->nav.goHome();
    j.engine->advance(j.ticks, 500);
    const engine::Bounds band = j.box("APPswipeMask");
    if (band.empty()) return false;
    const engine::Bounds topRow = j.box("row:Extra 2");
    if (topRow.empty()) return false;
    const engine::Bounds from{0, topRow.top - 30, 1080, 1920};
    constexpr double kScale = 0.8;
    Canvas canvas(static_cast<int>(from.width() * kScale) + 12, static_cast<int>(from.height() * kScale) + 12);
    cairo_t* cr = canvas.cr();
    card(cr, canvas.width(), canvas.height());
    Screenshot(j).paint(cr, from, 6, 6, from.width() * kScale, from.height() * kScale);
    const double y = 6 + (band.center().y - 50 - from.top) * kScale, left = 120, right = canvas.width() - 120;
    setSource(cr, palette::pointer);
    cairo_set_line_width(cr, 8);
    cairo_move_to(cr, left + 20, y);
    cairo_line_to(cr, right - 20, y);
    cairo_stroke(cr);
    arrowHead(cr, left, y, -1, 28);
    arrowHead(cr, right, y, 1, 28);
    // A fading trail behind the fingertip shows the direction of the swipe.
    const double cx = canvas.width() / 2.0;
    for (int i = 3; i >= 1; --i) fingertip(cr, cx + i * 40, y, 30, 0.5 / i);
    fingertip(cr, cx, y, 30);
    label(cr, "swipe to turn the page", cx, y - 58, 30, palette::white, false, true);
    return canvas.save(out / "pics/indicswipe_help.png");
}

}  // namespace

bool drawHelpPictures(const std::filesystem::path& out) {
    Journal j(out);
    if (!j.ready()) {
        std::fprintf(stderr, "draw_assets: the journal did not start for the help pictures\n");
        return false;
    }
    // A day with values, so the sliders and numbers show what a user sees after a few days.
    app::JournalStore& store = j.journal->store;
    const struct {
        const char* name;
        double value;
    } values[] = {{"Blood glucose", 112}, {"Queasy", 3}, {"Out of breath", 2}, {"Itch", 5},
                  {"Face puffy", 1},      {"Ankles puffy", 4}, {"Energy", 7}};
    for (const auto& v : values) store.storeDayValue(v.name, v.value);
    j.journal->nav.goHome();
    j.engine->advance(j.ticks, 500);
    bool ok = drawIndicatorName(j, out);
    ok = drawEditorScreen(j, out) && ok;
    ok = drawSwipeHelp(j, out) && ok;
    if (!ok) std::fprintf(stderr, "draw_assets: a help picture's control was not on the journal's screen\n");
    return ok;
}

}  // namespace assets
