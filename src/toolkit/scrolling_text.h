#pragma once
// A text in a vertically scrolling area: what message panels show.
#include <string>

#include "engine/scene/display.h"

namespace qv {

class Toolkit;

struct ScrollingTextParams {
    double centreX = 0, centreY = 0;  // centre of the area, in the parent's units
    double width = 0, height = 0;     // the visible frame; the text wraps at the width
    std::string text;
    std::string font = "Roboto-Regular";
    double size = 42;
    engine::Color colour{0, 0, 0, 1};
    engine::TextAlign align = engine::TextAlign::Left;
};

// Adds the area (the engine's scroll view) to parent and returns it. A text taller than the
// frame scrolls with a finger and stops at its first and last lines.
engine::GroupPtr scrollingText(Toolkit& tk, engine::Group& parent, const ScrollingTextParams& params);

}  // namespace qv
