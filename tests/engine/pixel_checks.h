#pragma once
// Pixel checks on rendered screens and PNG files, shared by the rendering tests.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "engine/render/renderer.h"

namespace engine::testing {

// A pixel with straight (not premultiplied) channels 0..255.
struct Rgba {
    int r = 0, g = 0, b = 0, a = 255;
};

inline std::ostream& operator<<(std::ostream& out, const Rgba& c) {
    return out << "rgba(" << c.r << "," << c.g << "," << c.b << "," << c.a << ")";
}

inline Rgba fromArgb(uint32_t p) {
    Rgba c{int((p >> 16) & 255), int((p >> 8) & 255), int(p & 255), int(p >> 24)};
    if (c.a > 0 && c.a < 255) {
        c.r = c.r * 255 / c.a;
        c.g = c.g * 255 / c.a;
        c.b = c.b * 255 / c.a;
    }
    return c;
}

// Antialiasing and rounding move a channel by a few steps; colours under test differ by far more.
inline ::testing::AssertionResult colourNear(const Rgba& got, const Rgba& want, int tolerance = 12) {
    const bool ok = std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
                    std::abs(got.b - want.b) <= tolerance && std::abs(got.a - want.a) <= tolerance;
    if (ok) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << got << ", want " << want;
}

// The visible screen rendered to pixels, read back in content units.
struct ScreenPicture {
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    ScreenMetrics metrics;

    Rgba atPixel(int px, int py) const {
        if (px < 0 || py < 0 || px >= width || py >= height) return {0, 0, 0, 0};
        return fromArgb(pixels[size_t(py) * width + px]);
    }
    // Content point -> pixel as the letterbox maps it.
    Rgba at(double x, double y) const {
        return atPixel(int(std::floor((x - metrics.LEFTEDGE) * metrics.scale)),
                       int(std::floor((y - metrics.TOPEDGE) * metrics.scale)));
    }
};

inline ScreenPicture renderScreen(Renderer& renderer, const Group& root, const ScreenSpec& screen = {1080, 1920}) {
    ScreenPicture picture;
    picture.metrics = computeScreenMetrics(screen, "Desktop");
    picture.pixels = renderer.renderPixels(root, picture.metrics, picture.width, picture.height);
    return picture;
}

// A PNG file read back; width 0 when it cannot be read.
struct PngFile {
    explicit PngFile(const std::string& path) : surface(cairo_image_surface_create_from_png(path.c_str())) {
        if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
            width = cairo_image_surface_get_width(surface);
            height = cairo_image_surface_get_height(surface);
        }
    }
    ~PngFile() { cairo_surface_destroy(surface); }
    PngFile(const PngFile&) = delete;
    PngFile& operator=(const PngFile&) = delete;

    Rgba at(int x, int y) const {
        const auto* row = cairo_image_surface_get_data(surface) + size_t(y) * cairo_image_surface_get_stride(surface);
        return fromArgb(reinterpret_cast<const uint32_t*>(row)[x]);
    }

    cairo_surface_t* surface;
    int width = 0, height = 0;
};

}  // namespace engine::testing
