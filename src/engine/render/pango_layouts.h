#pragma once
// Pango on the engine's fonts: their set-up, and one layout of a text, as Text objects draw it.
#include <string>

#include "engine/scene/display.h"

typedef struct _PangoLayout PangoLayout;
typedef struct _cairo cairo_t;

namespace engine {

// Size of laid-out text in content units: width and height of its box.
struct TextExtent {
    double width = 0, height = 0;
};

// Starts setting up the fonts (the font configuration, the font map, Roboto's faces) on a thread
// of its own, so that the program reads its files meanwhile; the first text laid out takes the
// result over, waiting for it if need be. Without this call the first text sets them up itself.
void startFontSetUp();

// A Pango layout for cr set up with the text, font ("Roboto-Regular", "Roboto-Bold" or a family
// name), size in content units, wrapping width (0 = none) and alignment. Caller unrefs it.
PangoLayout* createTextLayout(cairo_t* cr, const std::string& text, const std::string& font, double size,
                              double wrapWidth, TextAlign align);

// The box of the text laid out whole in one layout, uncached. Pango breaks a long paragraph in
// time that grows with its square: long wrapped texts go through TextLines instead.
TextExtent measureOneLayout(const std::string& text, const std::string& font, double size, double wrapWidth,
                            TextAlign align);

}  // namespace engine
