/*
 * Finds the icon as a PNG file, decodes it with cairo, converts its pixels to the form SDL expects
 * and hands them to the window. Each failure is logged and leaves the window's icon unchanged.
 */
#include "desktop/window_icon.h"

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/log.h"

namespace desktop {

std::optional<std::filesystem::path> windowIconFile() {
    std::vector<std::filesystem::path> candidates;
    std::error_code code;
    // Resolves against the program's real place: /usr/bin/x leads to /usr/bin/../share, which is
    // /usr/share. The error code keeps a failure from throwing; the source folder is then the only
    // candidate.
    const auto program = std::filesystem::read_symlink("/proc/self/exe", code);
    if (!code)
        candidates.push_back(program.parent_path() / "../share/icons/hicolor/128x128/apps" / (ROZAZED_APP_ID ".png"));
    candidates.push_back(std::filesystem::path(ROZAZED_SOURCE_DIR) / "data/icons/128.png");
    for (const auto& candidate : candidates)
        if (std::filesystem::is_regular_file(candidate, code)) return candidate;
    return std::nullopt;
}

void setWindowIcon(SDL_Window* window, engine::Log& log) {
    const auto file = windowIconFile();
    if (!file) return log.line("window: no icon picture found; the desktop shows its own");
    cairo_surface_t* png = cairo_image_surface_create_from_png(file->c_str());
    // Cairo reports failure through an error surface, not null, so that surface is destroyed too.
    if (cairo_surface_status(png) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(png);
        return log.line("window: the icon " + file->string() + " could not be read");
    }
    // Cairo keeps its colours multiplied by alpha; SDL wants them plain.
    const int width = cairo_image_surface_get_width(png), height = cairo_image_surface_get_height(png);
    const int stride = cairo_image_surface_get_stride(png);
    const unsigned char* data = cairo_image_surface_get_data(png);
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Rows are found by stride, which may be larger than width * 4.
            const uint32_t p = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
            const uint32_t a = p >> 24;
            // Divides by alpha with rounding: c = 64 at a = 128 gives (16320 + 64) / 128 = 128.
            // Alpha 0 would divide by zero, and a result above 255 would spill into the next
            // channel.
            const auto plain = [a](uint32_t c) { return a == 0 ? 0u : std::min(255u, (c * 255 + a / 2) / a); };
            pixels[static_cast<size_t>(y) * width + x] =
                (a << 24) | (plain((p >> 16) & 0xff) << 16) | (plain((p >> 8) & 0xff) << 8) | plain(p & 0xff);
        }
    cairo_surface_destroy(png);
    // SDL does not copy these pixels, so the vector must outlive the surface.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width, height, 32, width * 4,
                                                           SDL_PIXELFORMAT_ARGB8888);
    if (!icon) return log.line(std::string("window: SDL took no icon: ") + SDL_GetError());
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

}  // namespace desktop
