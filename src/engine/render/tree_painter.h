#pragma once
// Paints display objects with Cairo: one function per kind of object.
#include "engine/scene/display.h"

typedef struct _cairo cairo_t;

namespace engine {

class ImageCache;
class TextLayoutCache;

class TreePainter {
public:
    TreePainter(ImageCache& images, TextLayoutCache& texts) : images_(images), texts_(texts) {}

    // Paints object and its children. cr's matrix maps the parent's coordinates to device
    // pixels; parentAlpha (0..1) is the product of the ancestors' alpha. A hidden or removed
    // object, or one whose transform collapses it to nothing (scale 0), paints nothing.
    void paint(cairo_t* cr, const DisplayObject& object, double parentAlpha);
    // paint() that draws object even when it is hidden itself (its children follow their own
    // flags): a page kept off the screen and made only for its picture.
    void paintEvenIfHidden(cairo_t* cr, const DisplayObject& object, double parentAlpha);

private:
    void paintGroup(cairo_t* cr, const Group& group, double alpha);
    void paintRect(cairo_t* cr, const Rect& rect, double alpha);
    void paintRoundedRect(cairo_t* cr, const RoundedRect& rect, double alpha);
    void paintCircle(cairo_t* cr, const Circle& circle, double alpha);
    void paintLine(cairo_t* cr, const Line& line, double alpha);
    void paintText(cairo_t* cr, const Text& text, double alpha);
    void paintImage(cairo_t* cr, const Image& image, double alpha);

    ImageCache& images_;
    TextLayoutCache& texts_;
};

// The stand-in for a missing picture: a magenta box with a dark frame and a cross, plain at any size.
void paintMissingImage(cairo_t* cr, const Bounds& box, double alpha);

}  // namespace engine
