/*
 * Paints display objects through one TreePainter into three kinds of target: a context the caller
 * passes in, the screen canvas kept in Impl, or a canvas that belongs to a single CapturedPicture.
 * captureScreen and renderFrame share the kept canvas and both go through drawScreen, so each
 * overwrites the pixels the other left there. An object capture runs in a fixed order:
 * startCapture settles the area, pixel size, parent transform and alpha, paintCaptureBand fills
 * the rows, and only then is the picture encoded or written.
 */
#include "engine/render/renderer.h"

#include <cairo.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "engine/render/image_cache.h"
#include "engine/log.h"
#include "engine/render/png_file.h"
#include "engine/render/text_layout_cache.h"
#include "engine/render/tree_painter.h"

namespace engine {
namespace {

// Cairo refuses image surfaces past 32767 pixels a side; far smaller ones are already a fault.
constexpr int kLargestSide = 16384;

// An image surface and its context, freed together.
class Canvas {
public:
    Canvas(int width, int height)
        : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)), cr_(cairo_create(surface_)) {}
    ~Canvas() {
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return surface_; }

private:
    // Must stay declared before cr_: members are initialised in this order, and cr_ is created
    // from surface_.
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

bool sensibleSize(int width, int height) {
    return width > 0 && height > 0 && width <= kLargestSide && height <= kLargestSide;
}

// Rounds to the nearest pixel, halves upwards: 333 units at scale 1.5 are 499.5, so 500 pixels.
// The result may be zero or huge, so callers put it through sensibleSize before making a surface.
void screenPixelSize(const ScreenMetrics& metrics, int& width, int& height) {
    width = static_cast<int>(std::lround(metrics.FULLWID * metrics.scale));
    height = static_cast<int>(std::lround(metrics.FULLHGT * metrics.scale));
}

// Boxes that do not meet come out inverted: 0..10 and 20..30 give left 20, right 10. startCapture
// therefore tests the result for emptiness before using it.
Bounds intersection(const Bounds& a, const Bounds& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

// The object's own alpha is left out. Each ancestor is clamped before multiplying, so an alpha of
// 2 cannot make up for a 0.5 further up.
double ancestorsAlpha(const DisplayObject& object) {
    double alpha = 1;
    for (const Group* p = object.parent(); p; p = p->parent()) alpha *= std::clamp(p->alpha, 0.0, 1.0);
    return alpha;
}

}  // namespace

struct Renderer::Impl {
    Impl(std::string assetsFolder, Log& log) : images(std::move(assetsFolder), log), painter(images, texts), log(log) {}
    // The screen's surface, made again only for another size: a fresh 10 MB surface each frame
    // costs its page faults and zeroing every time. A context a frame left in an error state is
    // made again, so it cannot blank the frames after it.
    Canvas& screen(int width, int height) {
        // Replacing the canvas frees the old one, which ends any Canvas reference or Frame pixels
        // handed out before.
        if (!kept || cairo_image_surface_get_width(kept->surface()) != width ||
            cairo_image_surface_get_height(kept->surface()) != height || cairo_status(kept->cr()) != CAIRO_STATUS_SUCCESS)
            kept = std::make_unique<Canvas>(width, height);
        return *kept;
    }
    ImageCache images;
    TextLayoutCache texts;
    // Built from images and texts, so it has to be declared after them.
    TreePainter painter;
    Log& log;
    std::unique_ptr<Canvas> kept;
};

Renderer::Renderer(std::string assetsFolder, Log& log) : impl_(new Impl(std::move(assetsFolder), log)) {}

Renderer::~Renderer() { delete impl_; }

void Renderer::drawScreen(cairo_t* cr, const Group& root, const ScreenMetrics& metrics) {
    cairo_save(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    // A zero or non-finite scale would put the context in an error state. Such a frame stays
    // black, yet still reaches the restore and the endFrame calls.
    if (metrics.scale > 0 && std::isfinite(metrics.scale)) {
        // Content point -> pixel: px = (x - LEFTEDGE) * scale, py = (y - TOPEDGE) * scale.
        cairo_scale(cr, metrics.scale, metrics.scale);
        // The transform set last acts on a point first, so this shift is in content units: with
        // LEFTEDGE -50 and scale 2, x = 10 lands on pixel 120.
        cairo_translate(cr, -metrics.LEFTEDGE, -metrics.TOPEDGE);
        impl_->painter.paint(cr, root, 1.0);
    }
    cairo_restore(cr);
    // Only after painting, since this may free layouts the painter was using. Screen captures pass
    // here too and so count as frames when idle layouts are aged; object captures do not.
    impl_->texts.endFrame();
    impl_->images.endFrame();
}

void Renderer::drawObject(cairo_t* cr, const DisplayObject& object, double parentAlpha) {
    impl_->painter.paint(cr, object, parentAlpha);
}

bool Renderer::captureScreen(const Group& root, const ScreenMetrics& metrics, const std::string& pngPath) {
    int width = 0, height = 0;
    screenPixelSize(metrics, width, height);
    if (!sensibleSize(width, height)) {
        impl_->log.line("Screen capture refused: the screen is " + std::to_string(width) + "x" +
                        std::to_string(height) + " pixels; check the screen size given at start.");
        return false;
    }
    Canvas& canvas = impl_->screen(width, height);
    drawScreen(canvas.cr(), root, metrics);
    if (writePngFile(canvas.surface(), pngPath, PngEncoding::Fast)) return true;
    impl_->log.line("Screen capture could not be written to " + pngPath);
    return false;
}

// Settled once by startCapture, so all bands share one transform and alpha even if an ancestor
// moves or fades between them.
struct CapturedPicture::Pixels {
    Pixels(int width, int height) : canvas(width, height) {}
    Canvas canvas;
    Bounds area;
    double scale = 1;
    Affine parent;     // the object's parent's content transform
    bool flat = false; // that transform has no area: the picture stays empty
    double alpha = 1;
};

CapturedPicture::~CapturedPicture() { delete pixels_; }
int CapturedPicture::width() const { return cairo_image_surface_get_width(pixels_->canvas.surface()); }
int CapturedPicture::height() const { return cairo_image_surface_get_height(pixels_->canvas.surface()); }

std::string CapturedPicture::encodePng() const {
    // Cairo may hold back drawing; the flush completes it before the pixels are read.
    cairo_surface_flush(pixels_->canvas.surface());
    return encodePngFast(pixels_->canvas.surface());
}

bool CapturedPicture::writePng(const std::string& pngPath, std::string* error) const {
    return writePngFile(pixels_->canvas.surface(), pngPath, PngEncoding::Fast, error);
}

std::unique_ptr<CapturedPicture> Renderer::startCapture(const DisplayObject& object, double scale, const Bounds& within) {
    Bounds area = object.contentBounds();
    if (!within.empty()) area = intersection(area, within);
    // The small slack absorbs rounding noise: 100 * 1.1 comes out just above 110 and would
    // otherwise round up to 111 pixels. A real fraction such as 110.2 still gets its extra pixel.
    const double w = std::ceil(area.width() * scale - 1e-9), h = std::ceil(area.height() * scale - 1e-9);
    // Written as !(scale > 0) so that NaN is refused as well.
    if (area.empty() || !(scale > 0) || !sensibleSize(std::max(1, int(w)), std::max(1, int(h)))) {
        impl_->log.line("Capture of \"" + object.name + "\" refused: nothing visible to capture at scale " +
                        std::to_string(scale) + ".");
        return nullptr;
    }
    auto* pixels = new CapturedPicture::Pixels(std::max(1, int(w)), std::max(1, int(h)));
    pixels->area = area;
    pixels->scale = scale;
    if (const Group* parent = object.parent()) {
        pixels->parent = parent->contentTransform();
        const Affine& m = pixels->parent;
        // A parent squashed to no width or height has a zero determinant, which cairo cannot
        // invert. The negated test also catches NaN.
        pixels->flat = !(std::abs(m.a * m.d - m.b * m.c) > 1e-12);
    }
    pixels->alpha = ancestorsAlpha(object);
    // The picture takes over pixels and deletes them in its destructor.
    return std::unique_ptr<CapturedPicture>(new CapturedPicture(pixels));
}

void Renderer::paintCaptureBand(CapturedPicture& picture, const DisplayObject& object, int band, int bands) {
    CapturedPicture::Pixels& p = *picture.pixels_;
    if (p.flat || bands < 1 || band < 0 || band >= bands) return;
    cairo_t* cr = p.canvas.cr();
    const int height = picture.height();
    // Multiplying before dividing makes each band start where the last one ended: 10 rows in 3
    // bands give 0-3, 3-6 and 6-10. With more bands than rows some are empty and return below.
    const int top = height * band / bands, bottom = height * (band + 1) / bands;
    if (bottom <= top) return;
    cairo_save(cr);
    // The clip is set before scaling, so it is in whole picture pixels.
    cairo_rectangle(cr, 0, top, picture.width(), bottom - top);
    cairo_clip(cr);
    cairo_scale(cr, p.scale, p.scale);
    cairo_translate(cr, -p.area.left, -p.area.top);
    if (object.parent()) {
        cairo_matrix_t matrix;
        cairo_matrix_init(&matrix, p.parent.a, p.parent.b, p.parent.c, p.parent.d, p.parent.e, p.parent.f);
        cairo_transform(cr, &matrix);
    }
    impl_->painter.paintEvenIfHidden(cr, object, p.alpha);
    // Drops the clip and the matrix; otherwise the next band would be clipped to this one.
    cairo_restore(cr);
}

bool Renderer::captureObject(const DisplayObject& object, const std::string& pngPath, double scale,
                             const Bounds& within) {
    std::unique_ptr<CapturedPicture> picture = startCapture(object, scale, within);
    if (!picture) return false;
    paintCaptureBand(*picture, object, 0, 1);
    if (picture->writePng(pngPath)) return true;
    impl_->log.line("Capture of \"" + object.name + "\" could not be written to " + pngPath);
    return false;
}

Renderer::Frame Renderer::renderFrame(const Group& root, const ScreenMetrics& metrics) {
    int width = 0, height = 0;
    screenPixelSize(metrics, width, height);
    if (!sensibleSize(width, height)) return {};
    Canvas& canvas = impl_->screen(width, height);
    drawScreen(canvas.cr(), root, metrics);
    // Needed before the surface's memory is read directly.
    cairo_surface_flush(canvas.surface());
    return {reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(canvas.surface())), width, height,
            cairo_image_surface_get_stride(canvas.surface())};
}

std::vector<uint32_t> Renderer::renderPixels(const Group& root, const ScreenMetrics& metrics, int& width, int& height) {
    const Frame frame = renderFrame(root, metrics);
    width = frame.width;
    height = frame.height;
    // A refused size leaves width and height at 0.
    if (!frame.pixels) return {};
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    const auto* data = reinterpret_cast<const unsigned char*>(frame.pixels);
    // Copied row by row because stride counts bytes and may exceed width * 4, while the result is
    // packed without gaps.
    for (int row = 0; row < height; ++row)
        std::memcpy(&pixels[static_cast<size_t>(row) * width], data + static_cast<size_t>(row) * frame.stride,
                    static_cast<size_t>(width) * 4);
    return pixels;
}
}  // namespace engine
