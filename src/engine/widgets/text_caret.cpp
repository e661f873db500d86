/*
 * Answers where a caret stands, which character a point falls on and which boxes show a selection,
 * by questioning a Pango layout of the given text, font, size and wrap width. Each function first
 * takes a MeasuringLayout, which reuses the thread's last layout if all those inputs match. Text
 * positions are byte offsets throughout, and Pango's integer units are converted to and from
 * content units here.
 */
#include "engine/widgets/text_caret.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include "engine/render/text_layout.h"

namespace engine {
namespace {

// A layout made on a tiny surface: metrics do not depend on the surface (see text_layout). The
// last one is kept, because an editor asks several questions about the same text in a row and a
// long text costs milliseconds to lay out.
class MeasuringLayout {
public:
    MeasuringLayout(const std::string& text, const std::string& font, double size, double wrapWidth) {
        thread_local cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
        thread_local cairo_t* cr = cairo_create(surface);
        thread_local Kept kept;
        // One differing input is enough to replace the layout, and the old one is released here.
        // layout_ only borrows the kept pointer, so finish with one MeasuringLayout before making
        // another with other inputs on the same thread.
        if (!kept.layout || kept.text != text || kept.font != font || kept.size != size || kept.wrapWidth != wrapWidth) {
            if (kept.layout) g_object_unref(kept.layout);
            kept = {createTextLayout(cr, text, font, size, wrapWidth, TextAlign::Left), text, font, size, wrapWidth};
        }
        layout_ = kept.layout;
    }
    PangoLayout* get() const { return layout_; }

private:
    struct Kept {
        PangoLayout* layout = nullptr;
        std::string text, font;
        double size = 0, wrapWidth = 0;
    };
    PangoLayout* layout_;
};

double units(int pango) { return static_cast<double>(pango) / PANGO_SCALE; }

}  // namespace

CaretPlace caretPlace(const std::string& text, const std::string& font, double size, double wrapWidth, size_t byteIndex) {
    MeasuringLayout layout(text, font, size, wrapWidth);
    PangoRectangle strong{};
    // Where two writing directions meet there can be two cursor positions; only the strong one is
    // read.
    pango_layout_get_cursor_pos(layout.get(), static_cast<int>(std::min(byteIndex, text.size())), &strong, nullptr);
    return {units(strong.x), units(strong.y), units(strong.height)};
}

size_t characterIndexAt(const std::string& text, const std::string& font, double size, double wrapWidth, Point point) {
    MeasuringLayout layout(text, font, size, wrapWidth);
    int index = 0, trailing = 0;
    pango_layout_xy_to_index(layout.get(), static_cast<int>(point.x * PANGO_SCALE), static_cast<int>(point.y * PANGO_SCALE),
                             &index, &trailing);
    // trailing is ignored, so both halves of a character give its start, unlike in caretIndexAt.
    return std::min(static_cast<size_t>(index), text.size());
}

std::vector<Bounds> selectionBoxes(const std::string& text, const std::string& font, double size, size_t from, size_t to) {
    std::vector<Bounds> boxes;
    if (from >= to) return boxes;
    MeasuringLayout layout(text, font, size, 0);
    PangoLayoutLine* line = pango_layout_get_line_readonly(layout.get(), 0);
    if (!line) return boxes;
    PangoRectangle logical{};
    pango_layout_line_get_extents(line, nullptr, &logical);
    int* ranges = nullptr;
    int count = 0;
    // Fills ranges with count pairs of left and right edges in Pango units; the array belongs to
    // the caller, hence g_free below.
    pango_layout_line_get_x_ranges(line, static_cast<int>(from), static_cast<int>(std::min(to, text.size())), &ranges, &count);
    for (int i = 0; i < count; ++i) boxes.push_back({units(ranges[2 * i]), 0, units(ranges[2 * i + 1]), units(logical.height)});
    g_free(ranges);
    return boxes;
}

size_t caretIndexAt(const std::string& text, const std::string& font, double size, double wrapWidth, Point point) {
    MeasuringLayout layout(text, font, size, wrapWidth);
    int index = 0, trailing = 0;
    pango_layout_xy_to_index(layout.get(), static_cast<int>(point.x * PANGO_SCALE), static_cast<int>(point.y * PANGO_SCALE),
                             &index, &trailing);
    // trailing counts characters past index: the caret goes after the character's middle.
    const char* at = text.c_str() + index;
    // A hit on the right half of a two-byte letter at offset 0 gives index 0 and trailing 1, so
    // the result is 2.
    for (int i = 0; i < trailing && *at; ++i) at = g_utf8_next_char(at);
    return static_cast<size_t>(at - text.c_str());
}

}  // namespace engine
