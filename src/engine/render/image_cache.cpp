/*
 * Serves pictures at two levels: decoded originals, kept until the cache is destroyed, and copies
 * scaled to an exact pixel size, kept while they are in use. A request for a copy stamps it with
 * the current frame, and the end of each frame drops copies whose stamp is too old. Both maps own
 * their surfaces, so a scaled pointer should be asked for anew in each frame, not held.
 */
#include "engine/render/image_cache.h"

#include <cairo.h>

#include "engine/log.h"

namespace engine {
namespace {

// Scaled copies unused for this many frames are dropped; fewer when there are many.
constexpr uint64_t kIdleFrames = 90;
// Not a cap: above this many copies the idle allowance falls from 90 frames to 2, but copies in
// steady use all stay.
constexpr size_t kSoftLimit = 256;
// Larger than any screen; a copy this big would be a fault, not a picture.
constexpr int kLargestScaledSide = 8192;

}  // namespace

ImageCache::ImageCache(std::filesystem::path assetsFolder, Log& log) : folder_(std::move(assetsFolder)), log_(log) {}

ImageCache::~ImageCache() {
    for (auto& [key, copy] : scaled_) cairo_surface_destroy(copy.surface);
    for (auto& [name, surface] : surfaces_)
        if (surface) cairo_surface_destroy(surface);
}

cairo_surface_t* ImageCache::scaled(const std::string& asset, int width, int height) {
    if (width <= 0 || height <= 0 || width > kLargestScaledSide || height > kLargestScaledSide) return nullptr;
    const auto key = std::make_tuple(asset, width, height);
    if (auto found = scaled_.find(key); found != scaled_.end()) {
        found->second.lastUsed = frame_;
        return found->second.surface;
    }
    cairo_surface_t* picture = get(asset);
    // No entry is made in scaled_ for a failure; get() remembers it, so asking again stays cheap.
    if (!picture) return nullptr;
    const int w = cairo_image_surface_get_width(picture), h = cairo_image_surface_get_height(picture);
    if (w <= 0 || h <= 0) return nullptr;
    cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(copy);
    // Set before the source, because Cairo fixes a source's position under the transform of that
    // moment. A picture 200 wide asked for at 50 is scaled by 0.25.
    cairo_scale(cr, static_cast<double>(width) / w, static_cast<double>(height) / h);
    cairo_set_source_surface(cr, picture, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    // Padding keeps the picture's edge pixels sharp instead of fading them into transparency.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_paint(cr);
    // Read before cr is destroyed, as the status goes with it.
    const bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    if (!ok || cairo_surface_status(copy) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(copy);
        return nullptr;
    }
    cairo_surface_flush(copy);
    scaled_.emplace(key, ScaledCopy{copy, frame_});
    return copy;
}

void ImageCache::endFrame() {
    ++frame_;
    const uint64_t idle = scaled_.size() > kSoftLimit ? 2 : kIdleFrames;
    for (auto it = scaled_.begin(); it != scaled_.end();) {
        // A copy last used in frame 10 goes when the count reaches 101, or 13 under the short
        // allowance.
        if (frame_ - it->second.lastUsed > idle) {
            cairo_surface_destroy(it->second.surface);
            it = scaled_.erase(it);
        } else {
            ++it;
        }
    }
}

cairo_surface_t* ImageCache::get(const std::string& asset) {
    auto found = surfaces_.find(asset);
    if (found != surfaces_.end()) return found->second;
    cairo_surface_t* surface = load(asset);
    // Null results are stored too, so a missing asset is looked for and logged once.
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
