#include "engine/render/text_layout_cache.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <functional>

#include "engine/render/text_layout.h"
#include "engine/render/text_lines.h"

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
    mix(std::hash<double>{}(key.height));
    mix(static_cast<size_t>(key.align));
    return h;
}

TextLayoutCache::TextLayoutCache()
    : referenceSurface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1)),
      reference_(cairo_create(referenceSurface_)) {}

TextLayoutCache::~TextLayoutCache() {
    for (auto& [key, entry] : entries_)
        if (entry.layout) g_object_unref(entry.layout);
    cairo_destroy(reference_);
    cairo_surface_destroy(referenceSurface_);
}

TextLayoutCache::Entry& TextLayoutCache::entryFor(const Text& text, bool lineByLine) {
    // A layout of the whole text does not depend on the box's height; lines made down to it do.
    Key key{text.text(), text.font, text.size, text.width, lineByLine ? text.height : 0, text.align};
    auto found = entries_.find(key);
    if (found == entries_.end()) {
        Entry entry;
        if (lineByLine) {
            entry.lines = std::make_unique<TextLines>();
            entry.lines->update(key.text, key.font, key.size, key.width, key.align, key.height);
        } else {
            entry.layout = createTextLayout(reference_, key.text, key.font, key.size, key.width, key.align);
        }
        found = entries_.emplace(std::move(key), std::move(entry)).first;
    }
    found->second.lastUsed = frame_;
    return found->second;
}

PangoLayout* TextLayoutCache::layoutFor(const Text& text) { return entryFor(text, false).layout; }

const TextLines* TextLayoutCache::linesFor(const Text& text) {
    if (text.width <= 0 || text.text().size() <= kLongTextBytes) return nullptr;
    return entryFor(text, true).lines.get();
}

void TextLayoutCache::endFrame() {
    ++frame_;
    const uint64_t idle = entries_.size() > kSoftLimit ? 2 : kIdleFrames;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (frame_ - it->second.lastUsed > idle) {
            if (it->second.layout) g_object_unref(it->second.layout);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
