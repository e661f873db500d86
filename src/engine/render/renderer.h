#pragma once
// Drawing the display tree with Cairo (shapes, images) and Pango (text, Roboto).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/display.h"
#include "engine/render/text_layout.h"
#include "engine/scene/screen_metrics.h"

typedef struct _cairo cairo_t;

namespace engine {

class Log;

// A capture's pixels, painted by the renderer a band at a time and encoded on any thread.
class CapturedPicture {
public:
    ~CapturedPicture();
    CapturedPicture(const CapturedPicture&) = delete;
    CapturedPicture& operator=(const CapturedPicture&) = delete;
    int width() const;
    int height() const;
    // The PNG bytes (fast encoding); empty when they cannot be made. Safe on any thread once
    // painting is over, as the pixels belong to the picture alone.
    std::string encodePng() const;
    // Encodes and replaces path atomically; false when that fails (the old file stays, and
    // *error, when given, says why).
    bool writePng(const std::string& pngPath, std::string* error = nullptr) const;

private:
    friend class Renderer;
    struct Pixels;
    explicit CapturedPicture(Pixels* pixels) : pixels_(pixels) {}
    Pixels* pixels_;
};

class Renderer {
public:
    Renderer(std::string assetsFolder, Log& log);
    ~Renderer();

    // Draws the whole visible screen (letterbox bands black) into cr, which must be
    // metrics.FULLWID * scale by metrics.FULLHGT * scale pixels.
    void drawScreen(cairo_t* cr, const Group& root, const ScreenMetrics& metrics);
    // Draws one object (and its children). cr's matrix maps the object's parent coordinates to
    // device pixels; parentAlpha (0..1) is the product of the ancestors' alpha.
    void drawObject(cairo_t* cr, const DisplayObject& object, double parentAlpha);

    // PNG of the whole visible screen at the screen's pixel size.
    bool captureScreen(const Group& root, const ScreenMetrics& metrics, const std::string& pngPath);
    // PNG of one object's content bounds, at `scale` pixels per content unit (transparent where
    // nothing is drawn), drawn as it looks on screen (its ancestors' transforms and alpha apply).
    // When `within` is not empty the picture is cut to it: pass the visible area
    // (LEFTEDGE, TOPEDGE, RIGHTEDGE, BOTEDGE) to keep only what is on screen. False when there is
    // nothing to capture or the file cannot be written; both are logged.
    bool captureObject(const DisplayObject& object, const std::string& pngPath, double scale = 1.0,
                       const Bounds& within = {});
    // The same picture made in steps, so that no single frame pays for all of it: startCapture
    // fixes the area and the pixel size (nothing, logged, when there is nothing to capture), and
    // paintCaptureBand draws band `band` (0-based, top first) of `bands` equal rows. The object
    // must not change between the bands; painting all of them gives captureObject's picture, but
    // that a pixel on a band's border may come out a shade apart where an antialiased line crosses
    // it (each band is rasterised under its own clip).
    // An object hidden from the screen (isVisible false) is captured as if it were shown, so a
    // page can be made for its picture alone without being drawn on the screen.
    std::unique_ptr<CapturedPicture> startCapture(const DisplayObject& object, double scale = 1.0,
                                                  const Bounds& within = {});
    void paintCaptureBand(CapturedPicture& picture, const DisplayObject& object, int band, int bands);
    // The screen as 32-bit ARGB pixels (row-major, width*height), for pixel checks.
    std::vector<uint32_t> renderPixels(const Group& root, const ScreenMetrics& metrics, int& width, int& height);

    // The screen drawn into the renderer's own surface, kept between frames and made again only
    // when the screen's pixel size changes. The pixels (32-bit ARGB rows, stride bytes apart) stay
    // valid until the next frame, capture or the renderer's end; nothing when the size is not sane.
    struct Frame {
        const uint32_t* pixels = nullptr;
        int width = 0, height = 0, stride = 0;
    };
    Frame renderFrame(const Group& root, const ScreenMetrics& metrics);

private:
    struct Impl;
    Impl* impl_;
};

}  // namespace engine
