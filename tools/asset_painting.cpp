#include "asset_painting.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/render/png_file.h"

namespace assets {

Rgb hex(unsigned value) {
    return {((value >> 16) & 0xFF) / 255.0, ((value >> 8) & 0xFF) / 255.0, (value & 0xFF) / 255.0};
}

Rgb shade(Rgb c, double amount) {
    const double target = amount > 0 ? 1.0 : 0.0;
    const double t = std::abs(amount);
    return {c.r + (target - c.r) * t, c.g + (target - c.g) * t, c.b + (target - c.b) * t};
}

void setSource(cairo_t* cr, Rgb c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

Canvas::Canvas(int width, int height)
    : width_(width), height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)), cr_(cairo_create(surface_)) {}

Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

bool Canvas::save(const std::string& path) const {
    if (engine::writePngFile(surface_, path)) return true;
    std::fprintf(stderr, "draw_assets: cannot write %s\n", path.c_str());
    return false;
}

namespace {

PangoLayout* makeLayout(cairo_t* cr, const std::string& text, const char* family, double size, bool bold) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, family);
    pango_font_description_set_weight(font, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    pango_layout_set_text(layout, text.c_str(), -1);
    return layout;
}

}  // namespace

bool materialGlyph(cairo_t* cr, const std::string& name, double cx, double cy, double size, Rgb color,
                   double alpha, const Rgb* outline, double outlineWidth) {
    // The font turns the icon's name into its glyph through a ligature; the glyph's em box is
    // the icon's design square, so the font size is the square's size.
    PangoLayout* layout = makeLayout(cr, name, "Material Icons", size, false);
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    // Without the ligature the name would be spelt out in letters, far wider than one glyph.
    const bool found = ink.width > 0 && ink.width <= size * 1.05;
    if (!found) std::fprintf(stderr, "draw_assets: the icon font has no glyph \"%s\"\n", name.c_str());
    cairo_save(cr);
    setSource(cr, color, alpha);
    // Centred on the ink, so that every glyph sits in the middle of its badge.
    cairo_move_to(cr, cx - ink.x - ink.width / 2.0, cy - ink.y - ink.height / 2.0);
    pango_cairo_layout_path(cr, layout);
    if (outline) {
        // The outline is stroked first and the glyph filled over it, so only its outer half shows.
        setSource(cr, *outline, alpha);
        cairo_set_line_width(cr, 2 * outlineWidth);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
    }
    setSource(cr, color, alpha);
    cairo_fill(cr);
    cairo_restore(cr);
    g_object_unref(layout);
    return found;
}

double label(cairo_t* cr, const std::string& text, double x, double y, double size, Rgb color, bool bold,
             bool centred) {
    PangoLayout* layout = makeLayout(cr, text, "Roboto", size, bold);
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    cairo_save(cr);
    setSource(cr, color);
    if (centred)
        cairo_move_to(cr, x - ink.x - ink.width / 2.0, y - ink.y - ink.height / 2.0);
    else
        cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
    cairo_restore(cr);
    g_object_unref(layout);
    return logical.width;
}

double badge(cairo_t* cr, double size, Rgb color) {
    const double cx = size / 2, cy = size / 2, radius = size * 0.42;
    cairo_save(cr);
    // Shadow: a few widening rings of falling opacity stand in for a blur. It is centred, not
    // dropped, because some icons are shown turned (the division arrows).
    for (int i = 0; i < 4; ++i) {
        cairo_arc(cr, cx, cy, radius + (i + 1) * size * 0.012, 0, 2 * M_PI);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.10);
        cairo_fill(cr);
    }
    cairo_pattern_t* body = cairo_pattern_create_linear(0, cy - radius, 0, cy + radius);
    const Rgb top = shade(color, 0.18), bottom = shade(color, -0.15);
    cairo_pattern_add_color_stop_rgb(body, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(body, 1, bottom.r, bottom.g, bottom.b);
    cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
    cairo_set_source(cr, body);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(body);
    cairo_set_line_width(cr, size * 0.035);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
    cairo_stroke(cr);
    cairo_restore(cr);
    return cy;
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    r = std::min({r, w / 2, h / 2});
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

}  // namespace assets
