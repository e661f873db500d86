#pragma once
// Pango on the engine's fonts: their set-up, and one layout of a text, as Text objects draw it.
#include <string>
#include <vector>

#include "engine/scene/display.h"

typedef struct _PangoLayout PangoLayout;
typedef struct _cairo cairo_t;

namespace engine {

// Size of laid-out text in content units: width and height of its box.
struct TextExtent {
    double width = 0, height = 0;
};

// A face at a size, as Text objects ask for it: font "Roboto-Regular", "Roboto-Bold" or a family
// name; size in content units.
struct FontFace {
    std::string font;
    double size = 0;
    bool operator==(const FontFace&) const = default;
};

// Starts setting up the fonts (the system's font configuration, the font map) on a thread of its
// own, so that the program reads its files meanwhile, and returns once that thread runs. The first
// text laid out takes the result over, waiting for it if need be. Without this call the first
// text sets them up itself.
void startFontSetUp();
// Hands the set-up thread faces the first screen will lay out: once the fonts are set up it lays
// out a word in each, in the order handed over, so their matches are made before the first text
// needs them. A face handed over before is not laid out again; nothing is after the set-up was
// taken over (or when none was started).
void warmUpFontFaces(const std::vector<FontFace>& faces);

// The faces the set-up thread laid out so far.
std::vector<FontFace> warmedUpFontFaces();

// The faces laid out on the calling thread since the last clearFacesLaidOut, in first-use order
// (the first 64).
std::vector<FontFace> facesLaidOut();
void clearFacesLaidOut();

// A Pango layout for cr set up with the text, font ("Roboto-Regular", "Roboto-Bold" or a family
// name), size in content units, wrapping width (0 = none) and alignment. Caller unrefs it.
PangoLayout* createTextLayout(cairo_t* cr, const std::string& text, const std::string& font, double size,
                              double wrapWidth, TextAlign align);

// The box of the text laid out whole in one layout, uncached. Pango breaks a long paragraph in
// time that grows with its square: long wrapped texts go through TextLines instead.
TextExtent measureOneLayout(const std::string& text, const std::string& font, double size, double wrapWidth,
                            TextAlign align);

}  // namespace engine
