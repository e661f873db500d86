#pragma once
// Where the caret of an edited text stands, and which character a point falls on, by the same
// Pango layout that Text objects are drawn with.
#include <cstddef>
#include <string>
#include <vector>

#include "engine/scene/display.h"

namespace engine {

// The caret's box in the layout's coordinates (top-left of the text at 0,0), content units.
struct CaretPlace {
    double x = 0, y = 0, height = 0;
};

// byteIndex is a byte offset of text at a character boundary (text.size() for the end).
CaretPlace caretPlace(const std::string& text, const std::string& font, double size, double wrapWidth, size_t byteIndex);
// The character boundary nearest to point (layout coordinates) as a byte offset.
size_t caretIndexAt(const std::string& text, const std::string& font, double size, double wrapWidth, Point point);
// The start of the character under point (clamped into the text) as a byte offset.
size_t characterIndexAt(const std::string& text, const std::string& font, double size, double wrapWidth, Point point);
// The boxes that show bytes [from, to) of a one-line text selected: one per run of a direction.
std::vector<Bounds> selectionBoxes(const std::string& text, const std::string& font, double size, size_t from, size_t to);

}  // namespace engine
