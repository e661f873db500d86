#include "engine/render/pango_layouts.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cstdlib>
#include <condition_variable>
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

// The first faces a thread lays out (the first screen's): later ones are not kept, so a long run
// that fits texts to many sizes pays nothing for the record.
constexpr size_t kFacesKept = 64;
thread_local std::vector<FontFace> laidOut;

void noteFaceLaidOut(const std::string& font, double size) {
    if (laidOut.size() >= kFacesKept) return;
    for (const FontFace& face : laidOut)
        if (face.size == size && face.font == font) return;
    laidOut.push_back({font, size});
}

void configureLayout(PangoLayout* layout, const std::string& text, const std::string& font, double size,
                     double wrapWidth, TextAlign align) {
    noteFaceLaidOut(font, size);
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

// Laying out a word in a face loads it and makes its match (about a millisecond a size).
void layOutAWordIn(PangoLayout* layout, const FontFace& face) {
    configureLayout(layout, "Blood glucose 0123456789", face.font, face.size, 0, TextAlign::Left);
    PangoRectangle logical{};
    pango_layout_get_extents(layout, nullptr, &logical);
}

// The font map made by startFontSetUp, waiting for the thread that takes it over, and the faces
// handed to that thread to lay out before it.
struct FontSetUp {
    std::mutex mutex;
    std::condition_variable handedOver;
    std::future<PangoFontMap*> map;
    bool started = false, takenOver = false;
    std::vector<FontFace> given;   // every face handed over, in order
    size_t next = 0;               // given[next] is the next to lay out
    std::vector<FontFace> warmed;  // laid out by the thread

    // The set-up thread's work once the map is made: each face handed over, until taken over.
    void layOutHandedOver(PangoFontMap* fonts) {
        PangoContext* context = pango_font_map_create_context(fonts);
        useScaleIndependentMetrics(context);
        PangoLayout* layout = pango_layout_new(context);
        std::unique_lock lock(mutex);
        while (true) {
            handedOver.wait(lock, [this] { return takenOver || next < given.size(); });
            if (next == given.size()) break;  // taken over, and every face handed over is laid out
            const FontFace face = given[next++];
            lock.unlock();
            layOutAWordIn(layout, face);
            lock.lock();
            warmed.push_back(face);
        }
        g_object_unref(layout);
        g_object_unref(context);
    }
    // Called with the mutex held: the thread ends once it laid out the faces handed over so far,
    // which the first screen needs first.
    void stop() {
        takenOver = true;
        handedOver.notify_all();
    }
};
FontSetUp& fontSetUp() {
    static FontSetUp* setUp = new FontSetUp;  // lives to the end: a thread may still be setting up
    return *setUp;
}

// Lets the set-up thread end once it has laid out the faces handed over so far, and takes its font
// map, once: an empty future when there was no set-up or the map was already taken.
std::future<PangoFontMap*> stopFontSetUp() {
    FontSetUp& setUp = fontSetUp();
    std::lock_guard lock(setUp.mutex);
    if (!setUp.map.valid()) return {};
    setUp.stop();
    return std::move(setUp.map);
}

// Pango's default font map is per thread: the first thread to lay out text takes over the one
// set up beforehand (the program lays out text on its main thread only).
void takeOverSetUpFonts() {
    thread_local bool checked = false;
    if (checked) return;
    checked = true;
    std::future<PangoFontMap*> map = stopFontSetUp();
    if (!map.valid()) return;
    if (PangoFontMap* fonts = map.get()) {
        pango_cairo_font_map_set_default(PANGO_CAIRO_FONT_MAP(fonts));
        g_object_unref(fonts);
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
    std::future<PangoFontMap*> map = stopFontSetUp();
    if (map.valid()) map.wait();
}

void startFontSetUp() {
    FontSetUp& setUp = fontSetUp();
    std::lock_guard lock(setUp.mutex);
    if (setUp.started) return;  // once a process: Pango's default font map is taken over once
    setUp.started = true;
    std::atexit(waitForFontSetUp);
    std::promise<void> running;
    std::future<void> runs = running.get_future();
    setUp.map = std::async(std::launch::async, [&setUp, running = std::move(running)]() mutable {
        running.set_value();
        setUpSystemFontConfig();
        PangoFontMap* map = pango_cairo_font_map_new();
        setUp.layOutHandedOver(map);
        return map;
    });
    // The caller goes on with its own work only once the set-up is under way: a busy main thread
    // would otherwise hold the processor the new thread is waiting for.
    runs.wait();
}

void warmUpFontFaces(const std::vector<FontFace>& faces) {
    FontSetUp& setUp = fontSetUp();
    std::lock_guard lock(setUp.mutex);
    if (!setUp.started || setUp.takenOver) return;
    for (const FontFace& face : faces)
        if (std::find(setUp.given.begin(), setUp.given.end(), face) == setUp.given.end()) setUp.given.push_back(face);
    setUp.handedOver.notify_all();
}

std::vector<FontFace> warmedUpFontFaces() {
    FontSetUp& setUp = fontSetUp();
    std::lock_guard lock(setUp.mutex);
    return setUp.warmed;
}

std::vector<FontFace> facesLaidOut() { return laidOut; }
void clearFacesLaidOut() { laidOut.clear(); }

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
