#pragma once
// The full-screen touch cover: a translucent sheet that absorbs touches so nothing beneath it
// reacts. A cover belongs to whoever laid it (usually inside its own panel's group) and goes
// only with its owner: a newer cover lies above an older one and never removes it, so closing
// one panel cannot take away the cover of the panel still open beneath or above it.
#include <string>

#include "engine/scene/display.h"

namespace qv {

class Toolkit;

// Colour and opacity of a cover: a number is black at that opacity; a colour is that colour at
// its own opacity (rgb() defaults the opacity to 0.15).
struct CoverColor {
    CoverColor(double opacity = 0.15) : color{0, 0, 0, opacity} {}
    CoverColor(engine::Color c) : color(c) {}
    static CoverColor rgb(double r, double g, double b, double opacity = 0.15) { return engine::Color{r, g, b, opacity}; }
    engine::Color color;
};

// Lays a cover 1.2 times the full visible size over the current scene (callers may move it into
// their own group). While pressed its opacity doubles. With msg, a white text of size 48 sits
// at the screen centre. Unless nodummy, taps on the cover are swallowed too.
engine::GroupPtr maskTouch(Toolkit& tk, CoverColor alpha = {}, const std::string& msg = "", bool nodummy = false);

}  // namespace qv
