#include "help_pictures.h"

#include <cmath>

#include "asset_painting.h"

namespace assets {
namespace {

void miniBadge(cairo_t* cr, double cx, double cy, double size, Rgb color, const char* glyph) {
    cairo_save(cr);
    cairo_translate(cr, cx - size / 2, cy - size / 2);
    const double y = badge(cr, size, color);
    materialGlyph(cr, glyph, size / 2, y, size * 0.56, palette::white);
    cairo_restore(cr);
}

// A slider as the home screen draws it: a track and a knob (a translucent ring round a dot).
void slider(cairo_t* cr, double left, double right, double y, double fraction, double knob, double track) {
    cairo_set_line_width(cr, track);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setSource(cr, palette::white);
    cairo_move_to(cr, left, y);
    cairo_line_to(cr, right, y);
    cairo_stroke(cr);
    const double x = left + (right - left) * fraction;
    cairo_arc(cr, x, y, knob, 0, 2 * M_PI);
    setSource(cr, palette::white, 0.4);
    cairo_fill(cr);
    cairo_arc(cr, x, y, knob * 0.75, 0, 2 * M_PI);
    setSource(cr, palette::white);
    cairo_fill(cr);
}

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

// Screen frame of a phone: dark body, pale edge, the screen area filled with `screen`.
void phone(cairo_t* cr, double x, double y, double w, double h, Rgb screen) {
    roundedRect(cr, x, y, w, h, w * 0.12);
    setSource(cr, hex(0x1B1B1B));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 4);
    setSource(cr, hex(0x90A4AE));
    cairo_stroke(cr);
    roundedRect(cr, x + 10, y + 22, w - 20, h - 44, 6);
    setSource(cr, screen);
    cairo_fill(cr);
}

// A row with the name label "Queasy", its slider and value, and a finger tapping the name.
bool drawIndicatorName(const std::filesystem::path& out) {
    Canvas canvas(480, 160);
    cairo_t* cr = canvas.cr();
    roundedRect(cr, 2, 2, 476, 156, 18);
    setSource(cr, hex(0x000000));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 3);
    setSource(cr, hex(0x455A64));
    cairo_stroke(cr);
    const double nameWidth = label(cr, "Queasy", 30, 46, 52, palette::white);
    slider(cr, 250, 400, 80, 0.3, 22, 6);
    label(cr, "3", 446, 80, 52, palette::white, false, true);
    // The dashed frame says "this is the name label"; the fingertip says "tap it".
    const double dashes[] = {10, 7};
    cairo_set_dash(cr, dashes, 2, 0);
    cairo_set_line_width(cr, 3);
    roundedRect(cr, 18, 36, nameWidth + 24, 88, 12);
    setSource(cr, palette::pointer);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    fingertip(cr, 30 + nameWidth - 6, 124, 18);
    return canvas.save(out / "pics/indicator_name.png");
}

// Editor sketch: what each control of the item editor looks like, in a phone.
void editorScreen(cairo_t* cr) {
    phone(cr, 40, 12, 214, 376, hex(0x4D4D4D));
    const Rgb w = palette::white;
    roundedRect(cr, 64, 58, 140, 30, 4);
    setSource(cr, hex(0x9E9E9E));
    cairo_fill(cr);
    label(cr, "Queasy", 134, 73, 17, palette::ink, true, true);
    miniBadge(cr, 228, 52, 30, palette::danger, "close");
    label(cr, "Indicator type", 147, 108, 14, w, true, true);
    label(cr, "numeric", 104, 128, 13, w, false, true);
    label(cr, "yesno", 190, 128, 13, w, false, true);
    materialGlyph(cr, "check", 104, 148, 22, palette::proceed);
    label(cr, "Round values", 147, 172, 14, w, true, true);
    label(cr, "round", 104, 192, 13, w, false, true);
    label(cr, "decimal", 190, 192, 13, w, false, true);
    materialGlyph(cr, "check", 104, 212, 22, palette::proceed);
    label(cr, "Max value: 10", 147, 238, 14, w, true, true);
    slider(cr, 80, 214, 258, 0.5, 9, 3);
    label(cr, "Skip 0s", 100, 290, 13, w, false, true);
    setSource(cr, palette::proceed);
    cairo_rectangle(cr, 150, 281, 40, 18);
    cairo_fill(cr);
    setSource(cr, palette::danger);
    cairo_rectangle(cr, 190, 281, 40, 18);
    cairo_fill(cr);
    setSource(cr, hex(0xECEFF1));
    cairo_rectangle(cr, 190, 281, 40, 18);
    cairo_fill(cr);
    miniBadge(cr, 78, 344, 36, palette::danger, "delete");
    miniBadge(cr, 216, 344, 36, palette::proceed, "check");
}

void callout(cairo_t* cr, double fromX, double fromY, double textY, const char* text) {
    setSource(cr, palette::pointer);
    cairo_arc(cr, fromX, fromY, 4, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_set_line_width(cr, 2);
    cairo_move_to(cr, fromX, fromY);
    cairo_line_to(cr, 296, textY);
    cairo_line_to(cr, 310, textY);
    cairo_stroke(cr);
    label(cr, text, 318, textY - 15, 24, palette::white);
}

bool drawEditorScreen(const std::filesystem::path& out) {
    Canvas canvas(600, 400);
    cairo_t* cr = canvas.cr();
    // A card of its own, so the white callouts read on any page.
    roundedRect(cr, 2, 2, 596, 396, 24);
    setSource(cr, hex(0x101418));
    cairo_fill(cr);
    editorScreen(cr);
    callout(cr, 238, 52, 40, "exit, no changes");
    callout(cr, 206, 73, 96, "tap to rename");
    callout(cr, 232, 128, 160, "numeric or yes/no");
    callout(cr, 216, 258, 230, "highest value");
    callout(cr, 234, 344, 300, "save");
    callout(cr, 78, 362, 376, "delete the item");
    return canvas.save(out / "pics/indicedit_screen.png");
}

void row(cairo_t* cr, const char* name, double y, double fraction, const char* value) {
    label(cr, name, 44, y - 20, 34, palette::white);
    slider(cr, 250, 470, y, fraction, 17, 5);
    label(cr, value, 524, y, 34, palette::white, false, true);
}

// The bottom of the home screen with two pages: rows, the swipe band and the page dots, and a
// finger swiping across the band.
bool drawSwipeHelp(const std::filesystem::path& out) {
    Canvas canvas(600, 400);
    cairo_t* cr = canvas.cr();
    roundedRect(cr, 12, 6, 576, 388, 30);
    setSource(cr, hex(0x000000));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 4);
    setSource(cr, hex(0x90A4AE));
    cairo_stroke(cr);
    row(cr, "Tired", 58, 0.6, "6");
    row(cr, "Headache", 122, 0.2, "2");
    row(cr, "Sleep", 186, 0.8, "8");
    roundedRect(cr, 30, 230, 540, 110, 16);
    setSource(cr, palette::white, 0.14);
    cairo_fill(cr);
    setSource(cr, palette::pointer);
    cairo_set_line_width(cr, 7);
    cairo_move_to(cr, 110, 266);
    cairo_line_to(cr, 490, 266);
    cairo_stroke(cr);
    arrowHead(cr, 90, 266, -1, 24);
    arrowHead(cr, 510, 266, 1, 24);
    // A fading trail behind the fingertip shows the direction of the swipe.
    for (int i = 3; i >= 1; --i) fingertip(cr, 300 + i * 34, 266, 26, 0.5 / i);
    fingertip(cr, 300, 266, 26);
    label(cr, "swipe to turn the page", 300, 316, 24, palette::white, false, true);
    for (int dot = 0; dot < 2; ++dot) {
        cairo_arc(cr, 281 + dot * 39, 366, 13, 0, 2 * M_PI);
        setSource(cr, palette::white, dot == 0 ? 1.0 : 0.4);
        cairo_fill(cr);
    }
    return canvas.save(out / "pics/indicswipe_help.png");
}

}  // namespace

bool drawHelpPictures(const std::filesystem::path& out) {
    bool ok = drawIndicatorName(out);
    ok = drawEditorScreen(out) && ok;
    ok = drawSwipeHelp(out) && ok;
    return ok;
}

}  // namespace assets
