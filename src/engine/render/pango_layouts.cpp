#include "engine/render/pango_layouts.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cstdlib>
#include <future>
#include <mutex>
#include <utility>

#include "engine/render/system_font_config.h"

namespace engine {
namespace {

PangoFontDescription* describeFont(const std::string& font, double size) {
    PangoFontDescription* description = pango_font_description_new();
    if (font == "Roboto-Regular" || font == "Roboto-Bold") {
        pango_font_description_set_family(description, "Roboto");
        pango_font_description_set_weight(description, font == "Roboto-Bold" ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    } else {
        pango_font_description_set_family(description, font.empty() ? "Sans" : font.c_str());
    }
    // Content units are the font's pixel size, whatever the surface's resolution.
    pango_font_description_set_absolute_size(description, std::max(size, 0.0) * PANGO_SCALE);
    return description;
}

// Unhinted metrics and unrounded positions make a layout the same size at every scale, so the
// bounds measured here match what the renderer draws in a window of any size.
void useScaleIndependentMetrics(PangoContext* context) {
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context, FALSE);
}

void configureLayout(PangoLayout* layout, const std::string& text, const std::string& font, double size,
                     double wrapWidth, TextAlign align) {
    PangoFontDescription* description = describeFont(font, size);
    pango_layout_set_font_description(layout, description);
    pango_font_description_free(description);
    if (wrapWidth > 0) {
        pango_layout_set_width(layout, static_cast<int>(wrapWidth * PANGO_SCALE));
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    } else {
        pango_layout_set_width(layout, -1);
    }
    pango_layout_set_alignment(layout, align == TextAlign::Center  ? PANGO_ALIGN_CENTER
                                       : align == TextAlign::Right ? PANGO_ALIGN_RIGHT
                                                                   : PANGO_ALIGN_LEFT);
    pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
}

// The font map made by startFontSetUp, waiting for the thread that takes it over.
struct FontSetUp {
    std::mutex mutex;
    std::future<PangoFontMap*> map;
};
FontSetUp& fontSetUp() {
    static FontSetUp* setUp = new FontSetUp;  // lives to the end: a thread may still be setting up
    return *setUp;
}

// Pango's default font map is per thread: the first thread to lay out text takes over the one
// set up beforehand (the program lays out text on its main thread only).
void takeOverSetUpFonts() {
    thread_local bool checked = false;
    if (checked) return;
    checked = true;
    FontSetUp& setUp = fontSetUp();
    std::lock_guard lock(setUp.mutex);
    if (!setUp.map.valid()) return;
    if (PangoFontMap* map = setUp.map.get()) {
        pango_cairo_font_map_set_default(PANGO_CAIRO_FONT_MAP(map));
        g_object_unref(map);
    }
}

// A context for measuring without any window or surface; one per thread, as Pango's font maps are.
PangoContext* measuringContext() {
    takeOverSetUpFonts();
    thread_local PangoContext* context = [] {
        PangoContext* created = pango_font_map_create_context(pango_cairo_font_map_get_default());
        useScaleIndependentMetrics(created);
        return created;
    }();
    return context;
}

}  // namespace


// The process does not end while the set-up thread is still inside the font libraries.
void waitForFontSetUp() {
    FontSetUp& setUp = fontSetUp();
    std::lock_guard lock(setUp.mutex);
    if (setUp.map.valid()) setUp.map.wait();
}

void startFontSetUp() {
    FontSetUp& setUp = fontSetUp();
    std::lock_guard lock(setUp.mutex);
    if (setUp.map.valid()) return;
    std::atexit(waitForFontSetUp);
    setUp.map = std::async(std::launch::async, [] {
        setUpSystemFontConfig();
        PangoFontMap* map = pango_cairo_font_map_new();
        // Laying out a word in each face loads the faces and their glyph caches. Each new size
        // costs a font match of its own (about a millisecond), so the words are laid out at the
        // sizes the first screen uses most: its rows' 44 and its bold headings' 52.
        PangoContext* context = pango_font_map_create_context(map);
        useScaleIndependentMetrics(context);
        PangoLayout* layout = pango_layout_new(context);
        for (const auto& [font, size] : {std::pair{"Roboto-Regular", 44.0}, std::pair{"Roboto-Bold", 52.0}}) {
            configureLayout(layout, "Blood glucose 0123456789", font, size, 0, TextAlign::Left);
            PangoRectangle logical{};
            pango_layout_get_extents(layout, nullptr, &logical);
        }
        g_object_unref(layout);
        g_object_unref(context);
        return map;
    });
}

TextExtent measureOneLayout(const std::string& text, const std::string& font, double size, double wrapWidth,
                            TextAlign align) {
    PangoLayout* layout = pango_layout_new(measuringContext());
    configureLayout(layout, text, font, size, wrapWidth, align);
    PangoRectangle logical{};
    pango_layout_get_extents(layout, nullptr, &logical);
    g_object_unref(layout);
    return {static_cast<double>(logical.width) / PANGO_SCALE, static_cast<double>(logical.height) / PANGO_SCALE};
}

PangoLayout* createTextLayout(cairo_t* cr, const std::string& text, const std::string& font, double size,
                              double wrapWidth, TextAlign align) {
    takeOverSetUpFonts();
    PangoLayout* layout = pango_cairo_create_layout(cr);
    useScaleIndependentMetrics(pango_layout_get_context(layout));
    pango_layout_context_changed(layout);
    configureLayout(layout, text, font, size, wrapWidth, align);
    return layout;
}

}  // namespace engine
