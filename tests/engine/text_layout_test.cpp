/*
 * Checks how text is laid out with Pango on Cairo: the font a name resolves to, how size scales,
 * where lines wrap, and whether measuring agrees with a layout built for a drawing context. Tests
 * either call measureText, which needs no context from them, or build a layout with
 * createTextLayout on a small in-memory surface and unref it themselves. Results depend on the
 * installed fonts, so a machine without Roboto can fail with the code unchanged.
 */
#include "engine/render/text_layout.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <string>

namespace engine {
namespace {

// Reads the font Pango picked for the first run of the first line, not the one asked for, so a
// fallback shows up under its own name. A layout without runs gives an empty string.
std::string resolvedFamily(PangoLayout* layout) {
    PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
    if (!line || !line->runs) return "";
    auto* run = static_cast<PangoGlyphItem*>(line->runs->data);
    PangoFontDescription* description = pango_font_describe(run->item->analysis.font);
    // Copied into a string because the description owns the name and is freed below.
    std::string family = pango_font_description_get_family(description);
    const bool bold = pango_font_description_get_weight(description) >= PANGO_WEIGHT_BOLD;
    pango_font_description_free(description);
    return family + (bold ? " bold" : "");
}

struct Surface {
    // Members initialise in declaration order, so the surface must stay above the context made
    // from it.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 64);
    cairo_t* cr = cairo_create(surface);
    ~Surface() {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
};

TEST(TextLayout, RobotoNamesResolveToDebiansRoboto) {
    Surface s;
    for (const auto& [font, expected] : {std::pair{"Roboto-Regular", "Roboto"}, {"Roboto-Bold", "Roboto bold"}}) {
        PangoLayout* layout = createTextLayout(s.cr, "Queasy", font, 40, 0, TextAlign::Left);
        EXPECT_EQ(resolvedFamily(layout), expected) << font;
        g_object_unref(layout);
    }
}

TEST(TextLayout, SizeIsThePixelSizeOfTheFont) {
    const TextExtent small = measureText("Energy", "Roboto-Regular", 40, 0);
    const TextExtent large = measureText("Energy", "Roboto-Regular", 80, 0);
    // Roboto's line height is about 1.17 em.
    EXPECT_NEAR(small.height, 40 * 1.17, 3);
    EXPECT_NEAR(large.width / small.width, 2.0, 0.02);
    EXPECT_GT(measureText("Energy", "Roboto-Bold", 40, 0).width, small.width);
}

TEST(TextLayout, WrapsAtTheWidthAndKeepsLineBreaks) {
    const TextExtent one = measureText("Ankles puffy", "Roboto-Regular", 40, 0);
    const TextExtent wrapped = measureText("Ankles puffy and out of breath today", "Roboto-Regular", 40, 200);
    EXPECT_LE(wrapped.width, 200);
    EXPECT_GE(wrapped.height, 3 * one.height - 1);
    // A single word longer than the width is broken between characters.
    EXPECT_LE(measureText(std::string(40, 'W'), "Roboto-Regular", 40, 200).width, 200);
    EXPECT_NEAR(measureText("a\nb", "Roboto-Regular", 40, 0).height, 2 * one.height, 1);
}

TEST(TextLayout, MeasuredSizeMatchesTheRenderersLayoutAtAnyScale) {
    const std::string text = "Blood glucose readings after breakfast";
    const TextExtent measured = measureText(text, "Roboto-Regular", 44, 300, TextAlign::Center);
    for (double scale : {1.0, 0.37, 2.5}) {
        Surface s;
        cairo_scale(s.cr, scale, scale);
        PangoLayout* layout = createTextLayout(s.cr, text, "Roboto-Regular", 44, 300, TextAlign::Center);
        PangoRectangle logical{};
        pango_layout_get_extents(layout, nullptr, &logical);
        g_object_unref(layout);
        // Extents are integers, 1024 to one unit of length; the cast keeps the fraction, so 1536
        // gives 1.5 and not 1.
        EXPECT_NEAR(logical.width / double(PANGO_SCALE), measured.width, 0.01) << scale;
        EXPECT_NEAR(logical.height / double(PANGO_SCALE), measured.height, 0.01) << scale;
    }
}

}  // namespace
}  // namespace engine
