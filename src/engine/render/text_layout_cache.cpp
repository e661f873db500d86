#include "engine/render/text_layout_cache.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <functional>

#include "engine/render/text_layout.h"

namespace engine {
namespace {

// A layout unused for this many frames (about ten seconds at 30 a second) is dropped; a screen
// that keeps showing a text keeps its layout.
constexpr uint64_t kIdleFrames = 300;
// Past this many layouts, those not used in the last two frames go at once.
constexpr size_t kSoftLimit = 2000;

}  // namespace

size_t TextLayoutCache::KeyHash::operator()(const Key& key) const {
    size_t h = std::hash<std::string>{}(key.text);
    auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    mix(std::hash<std::string>{}(key.font));
    mix(std::hash<double>{}(key.size));
    mix(std::hash<double>{}(key.width));
    mix(static_cast<size_t>(key.align));
    return h;
}

TextLayoutCache::TextLayoutCache()
    : referenceSurface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1)),
      reference_(cairo_create(referenceSurface_)) {}

TextLayoutCache::~TextLayoutCache() {
    for (auto& [key, entry] : entries_) g_object_unref(entry.layout);
    cairo_destroy(reference_);
    cairo_surface_destroy(referenceSurface_);
}

PangoLayout* TextLayoutCache::layoutFor(const Text& text) {
    Key key{text.text(), text.font, text.size, text.width, text.align};
    auto found = entries_.find(key);
    if (found == entries_.end()) {
        PangoLayout* layout = createTextLayout(reference_, key.text, key.font, key.size, key.width, key.align);
        found = entries_.emplace(std::move(key), Entry{layout, frame_}).first;
    }
    found->second.lastUsed = frame_;
    return found->second.layout;
}

void TextLayoutCache::endFrame() {
    ++frame_;
    const uint64_t idle = entries_.size() > kSoftLimit ? 2 : kIdleFrames;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (frame_ - it->second.lastUsed > idle) {
            g_object_unref(it->second.layout);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
