/*
 * Reads a PNG from the assets folder at its first request and returns the same Cairo surface from
 * then on. A failed load is stored as a null entry, so later requests find it without touching the
 * disk. The cache owns the surfaces and releases them in its destructor; callers get a plain
 * pointer without a reference of their own.
 */
#include "engine/image_cache.h"

#include <cairo.h>

#include "engine/log.h"

namespace engine {

ImageCache::ImageCache(std::filesystem::path assetsFolder, Log& log) : folder_(std::move(assetsFolder)), log_(log) {}

ImageCache::~ImageCache() {
    for (auto& [name, surface] : surfaces_)
        if (surface) cairo_surface_destroy(surface);
}

cairo_surface_t* ImageCache::get(const std::string& asset) {
    auto found = surfaces_.find(asset);
    if (found != surfaces_.end()) return found->second;
    cairo_surface_t* surface = load(asset);
    surfaces_.emplace(asset, surface);
    return surface;
}

cairo_surface_t* ImageCache::load(const std::string& asset) {
    const std::filesystem::path path = folder_ / asset;
    std::error_code ec;
    if (asset.empty() || !std::filesystem::is_regular_file(path, ec)) {
        log_.line("Image asset \"" + asset + "\" not found in " + folder_.string() +
                  ": drawing a placeholder. Add the PNG under assets/ or fix the name.");
        return nullptr;
    }
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    // Cairo reports failure through an error surface, not a null pointer, so the status must be
    // asked.
    const cairo_status_t status = cairo_surface_status(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        log_.line("Image asset \"" + asset + "\" is not a readable PNG (" + cairo_status_to_string(status) +
                  "): drawing a placeholder.");
        return nullptr;
    }
    return surface;
}

}  // namespace engine
