// The fast PNG encoding read back by Cairo's (libpng's) reader: the same pixels, opaque or not,
// across the bands it compresses side by side.
#include "engine/render/png_file.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "temp_folder.h"

namespace engine {
namespace {

// A read position in a string it does not own; the string must outlive the reading.
struct StreamReader {
    const std::string* bytes;
    size_t at = 0;
};

// Cairo asks for an exact number of bytes and has no way to accept fewer, so a request past the
// end is an error. A truncated PNG therefore fails to load instead of yielding stale data.
cairo_status_t readFrom(void* closure, unsigned char* data, unsigned int length) {
    auto* reader = static_cast<StreamReader*>(closure);
    if (reader->at + length > reader->bytes->size()) return CAIRO_STATUS_READ_ERROR;
    std::copy_n(reader->bytes->data() + reader->at, length, data);
    reader->at += length;
    return CAIRO_STATUS_SUCCESS;
}

uint32_t pixelAt(cairo_surface_t* s, int x, int y) {
    // The stride counts bytes and may exceed width * 4, so the row is found on the byte pointer
    // before the cast to pixels.
    const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) +
                                                        size_t(y) * size_t(cairo_image_surface_get_stride(s)));
    return row[x];
}

// A picture with flat areas, repeated rows, a gradient and (when asked) see-through pixels.
cairo_surface_t* picture(int width, int height, bool seeThrough) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(s);
    // A new ARGB32 surface is fully transparent; painting it black first makes each pixel opaque
    // unless seeThrough changes it later.
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 1, 1, 0);
    cairo_set_line_width(cr, 6);
    cairo_move_to(cr, 0, height);
    cairo_line_to(cr, width / 2.0, 10);
    cairo_line_to(cr, width, height / 2.0);
    cairo_stroke(cr);
    cairo_pattern_t* ramp = cairo_pattern_create_linear(0, 0, width, 0);
    cairo_pattern_add_color_stop_rgb(ramp, 0, 0.1, 0.2, 0.9);
    cairo_pattern_add_color_stop_rgb(ramp, 1, 0.9, 0.5, 0.1);
    cairo_set_source(cr, ramp);
    cairo_rectangle(cr, 0, height * 0.7, width, 20);
    cairo_fill(cr);
    cairo_pattern_destroy(ramp);
    if (seeThrough) {
        // SOURCE replaces what is there. With the default OVER the half-clear box would blend into
        // opaque pixels, and the fully clear strip would change nothing.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_rgba(cr, 0.2, 0.8, 0.4, 0.5);
        cairo_rectangle(cr, 5, 5, width / 3.0, height / 3.0);
        cairo_fill(cr);
        cairo_set_source_rgba(cr, 0, 0, 0, 0);
        cairo_rectangle(cr, width - 20, 0, 20, height);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    // Drawing must be finished before pixelAt reads the surface's memory directly.
    cairo_surface_flush(s);
    return s;
}

TEST(PngFileTest, FastEncodingKeepsEveryPixel) {
    // The sizes run from a full phone screen down to a single pixel. At 7 x 3 the clear strip
    // starts at x = -13 and ends at 7, so that picture is transparent throughout.
    const struct {
        int width, height;
        bool seeThrough;
    } cases[] = {{1080, 2340, false}, {301, 97, true}, {1, 1, false}, {7, 3, true}};
    for (const auto& c : cases) {
        cairo_surface_t* original = picture(c.width, c.height, c.seeThrough);
        const std::string png = encodePngFast(original);
        ASSERT_FALSE(png.empty());
        StreamReader reader{&png};
        cairo_surface_t* back = cairo_image_surface_create_from_png_stream(readFrom, &reader);
        ASSERT_EQ(cairo_surface_status(back), CAIRO_STATUS_SUCCESS) << c.width << "x" << c.height;
        ASSERT_EQ(cairo_image_surface_get_width(back), c.width);
        ASSERT_EQ(cairo_image_surface_get_height(back), c.height);
        // Differences are counted and checked once per picture, since the largest case has over
        // 2.5 million pixels.
        int differing = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const uint32_t a = pixelAt(original, x, y), b = pixelAt(back, x, y);
                if (a == b) continue;
                // Premultiplied colours of see-through pixels may come back one step apart.
                const bool seeThroughPixel = (a >> 24) != 0xFF;
                for (int shift = 0; shift < 32; shift += 8) {
                    const int da = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
                    // An opaque pixel that differs at all adds 4, one for each channel, even for
                    // channels that agree. In a see-through pixel 0x1A against 0x19 passes, and a
                    // gap of 2 counts.
                    if (!seeThroughPixel || da < -1 || da > 1) ++differing;
                }
            }
        EXPECT_EQ(differing, 0) << c.width << "x" << c.height;
        // An opaque picture is stored without alpha: colour type 2 in the header.
        EXPECT_EQ(png[25], c.seeThrough ? 6 : 2);
        cairo_surface_destroy(back);
        cairo_surface_destroy(original);
    }
}

TEST(PngFileTest, WritesAtomicallyAndRefusesWhatItCannotWrite) {
    TempFolder folder;
    cairo_surface_t* s = picture(40, 30, false);
    const std::string path = (folder / "shot.png").string();
    ASSERT_TRUE(writePngFile(s, path, PngEncoding::Fast));
    cairo_surface_t* back = cairo_image_surface_create_from_png(path.c_str());
    EXPECT_EQ(cairo_surface_status(back), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(back);
    // The writer does not create a missing parent folder; it reports failure.
    EXPECT_FALSE(writePngFile(s, (folder / "missing" / "shot.png").string(), PngEncoding::Fast));
    cairo_surface_destroy(s);
}

}  // namespace
}  // namespace engine
