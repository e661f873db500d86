#pragma once
// Pango layouts kept between frames: laying out text is the dearest part of a frame, and most
// texts do not change from one frame to the next.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/scene/display.h"

typedef struct _PangoLayout PangoLayout;
typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace engine {

class TextLines;

class TextLayoutCache {
public:
    TextLayoutCache();
    ~TextLayoutCache();
    TextLayoutCache(const TextLayoutCache&) = delete;
    TextLayoutCache& operator=(const TextLayoutCache&) = delete;

    // The layout of the text as the object's inputs (text, font, size, width, alignment) ask.
    // Owned by the cache and valid until the next endFrame(). Layouts are made on an unscaled
    // context, as measureText makes them, so drawn text fills exactly the box Text reports.
    PangoLayout* layoutFor(const Text& text);
    // A long wrapped text kept line by line instead (see kLongTextBytes), made only as far down
    // as its box shows when it has a height; nothing for other texts. Valid as layoutFor's.
    const TextLines* linesFor(const Text& text);
    // Drops layouts no frame has used for a while.
    void endFrame();
    size_t size() const { return entries_.size(); }

private:
    struct Key {
        std::string text, font;
        double size, width, height;
        TextAlign align;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& key) const;
    };
    struct Entry {
        PangoLayout* layout = nullptr;
        std::unique_ptr<TextLines> lines;
        uint64_t lastUsed = 0;
    };
    Entry& entryFor(const Text& text, bool lineByLine);

    cairo_surface_t* referenceSurface_;
    cairo_t* reference_;
    std::unordered_map<Key, Entry, KeyHash> entries_;
    uint64_t frame_ = 0;
};

}  // namespace engine
