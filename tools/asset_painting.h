#pragma once
// Drawing helpers shared by the asset generator: one look for every icon of the journal.
#include <string>

#include <cairo.h>

namespace assets {

struct Rgb {
    double r, g, b;
};

// #RRGGBB as a colour.
Rgb hex(unsigned value);
// Mixes c toward white (amount > 0) or black (amount < 0), amount in -1..1.
Rgb shade(Rgb c, double amount);
void setSource(cairo_t* cr, Rgb c, double alpha = 1);

// A transparent ARGB canvas and its context, written as PNG on save().
class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    cairo_t* cr() const { return cr_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // Writes the PNG atomically; false (with a message on stderr) when it fails.
    bool save(const std::string& path) const;

private:
    int width_, height_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

// A glyph of the Material Design icon font by its ligature name ("settings"), its ink box
// centred on (cx, cy), drawn at font size `size` (the glyph's design square). False, with a
// message, when the font lacks the glyph.
// With an outline colour the glyph gets a rim of outlineWidth pixels around it.
bool materialGlyph(cairo_t* cr, const std::string& name, double cx, double cy, double size, Rgb color,
                   double alpha = 1, const Rgb* outline = nullptr, double outlineWidth = 0);
// Text in Roboto (bold when asked), its ink centred on (cx, cy) when centred, else starting at
// x with its baseline-free top at y. Returns the logical width.
double label(cairo_t* cr, const std::string& text, double x, double y, double size, Rgb color, bool bold = false,
             bool centred = false);

// The round badge every button icon stands on: a soft drop shadow, a body in `color` with a
// gentle top-to-bottom gradient and a pale rim, so it reads on black and on white screens.
// Returns the body's centre y (x is the centre of the canvas).
double badge(cairo_t* cr, double size, Rgb color);

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);

// The palette of the set, by role.
namespace palette {
inline const Rgb navigate = hex(0x1E88E5);
inline const Rgb proceed = hex(0x43A047);
inline const Rgb danger = hex(0xE53935);
inline const Rgb help = hex(0x8E24AA);
inline const Rgb info = hex(0x3949AB);
inline const Rgb tool = hex(0x546E7A);
inline const Rgb mail = hex(0xF4511E);
inline const Rgb cloud = hex(0x039BE5);
inline const Rgb graph = hex(0x00897B);
inline const Rgb analyse = hex(0x5E35B1);
inline const Rgb document = hex(0xD81B60);
inline const Rgb pointer = hex(0xFFC400);
inline const Rgb white = hex(0xFFFFFF);
inline const Rgb ink = hex(0x263238);
}  // namespace palette

}  // namespace assets
