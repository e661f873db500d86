/*
 * Records each page on a Cairo recording surface of its own and later replays the recordings, in
 * order, onto one PDF surface that streams into a string. drawPart() adds to the open page,
 * showPage() moves it to the recorded list, endPages() drops the renderer, and finish() replays
 * the list and closes the PDF. The first Cairo failure stays in error_, and from then on no page
 * is drawn, ended or replayed. takeBytes() belongs after finish(), since Cairo appends to the
 * string until the surface is closed.
 */
#include "engine/render/pdf_document.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <vector>

#include "engine/log.h"
#include "engine/render/renderer.h"

namespace engine {
namespace {

// The closure is Impl::bytes, so that string must keep its address until the PDF surface is
// finished; Impl lives on the heap for this.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

// Pages are drawn onto recording surfaces, which only keep the drawing: putting a page into the
// PDF (where Cairo works out and compresses its content) waits for finish(), off the thread that
// draws them.
struct PdfDocument::Impl {
    Impl(std::string assetsFolder, Log& log) : renderer(std::make_unique<Renderer>(std::move(assetsFolder), log)) {}
    // cr and surface are still set here only when finish() did not run. Destroying the surface
    // then closes the PDF and may still append to bytes, which outlives this body.
    ~Impl() {
        dropPage();
        for (cairo_surface_t* page : recorded) cairo_surface_destroy(page);
        if (cr) cairo_destroy(cr);
        if (surface) cairo_surface_destroy(surface);
    }
    // Does nothing while a page is open, so successive drawPart() calls add to the same recording.
    void startPage() {
        if (page) return;
        const cairo_rectangle_t extents{0, 0, width, height};
        page = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents);
        pageCr = cairo_create(page);
    }
    void dropPage() {
        if (pageCr) cairo_destroy(pageCr);
        if (page) cairo_surface_destroy(page);
        pageCr = nullptr;
        page = nullptr;
    }
    std::unique_ptr<Renderer> renderer;  // its text layouts belong to the thread that drew the pages
    std::string bytes;
    double width = 0, height = 0;
    cairo_surface_t* surface = nullptr;  // the PDF
    cairo_t* cr = nullptr;
    cairo_surface_t* page = nullptr;  // the page being drawn
    cairo_t* pageCr = nullptr;
    std::vector<cairo_surface_t*> recorded;  // pages ended, not yet in the PDF
};

PdfDocument::PdfDocument(std::string assetsFolder, Log& log, double widthPt, double heightPt, const PdfInfo& info)
    : impl_(std::make_unique<Impl>(std::move(assetsFolder), log)) {
    impl_->width = widthPt;
    impl_->height = heightPt;
    impl_->surface = cairo_pdf_surface_create_for_stream(appendBytes, &impl_->bytes, widthPt, heightPt);
    impl_->cr = cairo_create(impl_->surface);
    const auto meta = [&](cairo_pdf_metadata_t key, const std::string& value) {
        if (!value.empty()) cairo_pdf_surface_set_metadata(impl_->surface, key, value.c_str());
    };
    meta(CAIRO_PDF_METADATA_TITLE, info.title);
    meta(CAIRO_PDF_METADATA_SUBJECT, info.subject);
    meta(CAIRO_PDF_METADATA_CREATOR, info.creator);
    meta(CAIRO_PDF_METADATA_CREATE_DATE, info.createdIso);
    // cairo_create returns a context even for a failed surface, with the error in its status, so
    // this one check covers both.
    if (cairo_status(impl_->cr) != CAIRO_STATUS_SUCCESS) error_ = cairo_status_to_string(cairo_status(impl_->cr));
}

PdfDocument::~PdfDocument() = default;

bool PdfDocument::addPage(const Group& page) { return drawPart(page, 0, page.children().size()) && showPage(); }

bool PdfDocument::drawPart(const Group& page, size_t first, size_t count) {
    if (!error_.empty() || !impl_->renderer) return false;
    impl_->startPage();
    cairo_t* cr = impl_->pageCr;
    // A plain group has nothing to pass on to its children, so they can be drawn in separate
    // steps. Any other group must go through drawObject whole for its transform, alpha and
    // visibility to count: with steps starting at 0, 4 and 8, the first draws everything and the
    // others nothing.
    const bool plain = page.x == 0 && page.y == 0 && page.xScale == 1 && page.yScale == 1 && page.rotation == 0 &&
                       page.alpha == 1 && page.isVisible;
    cairo_save(cr);
    if (!plain) {
        if (first == 0) impl_->renderer->drawObject(cr, page, 1.0);
    } else {
        const auto& children = page.children();
        // The count may run past the end: with 10 children, first 8 and count 4 draw children 8
        // and 9.
        for (size_t i = first; i < first + count && i < children.size(); ++i)
            impl_->renderer->drawObject(cr, *children[i], 1.0);
    }
    cairo_restore(cr);
    if (const cairo_status_t status = cairo_status(cr); status != CAIRO_STATUS_SUCCESS) {
        error_ = cairo_status_to_string(status);
        return false;
    }
    return true;
}

bool PdfDocument::showPage() {
    if (!error_.empty() || !impl_->renderer) return false;
    impl_->startPage();  // a page with nothing drawn on it is still a page
    cairo_surface_flush(impl_->page);
    if (const cairo_status_t status = cairo_surface_status(impl_->page); status != CAIRO_STATUS_SUCCESS) {
        error_ = cairo_status_to_string(status);
        return false;
    }
    // The extra reference keeps the recording alive through dropPage(); the list owns it until
    // finish() or the destructor releases it.
    impl_->recorded.push_back(cairo_surface_reference(impl_->page));
    impl_->dropPage();
    ++pages_;
    return true;
}

// Without a renderer drawPart() and showPage() return false. A second call is harmless, which lets
// finish() repeat it on another thread.
void PdfDocument::endPages() { impl_->renderer.reset(); }

bool PdfDocument::finish() {
    endPages();
    if (!impl_->surface) return false;
    // A page begun but not ended by showPage() is left out of the document.
    impl_->dropPage();
    for (cairo_surface_t*& page : impl_->recorded) {
        cairo_t* cr = impl_->cr;
        // After a failure the remaining pages are no longer painted, but each is still released
        // below.
        if (error_.empty()) {
            cairo_set_source_surface(cr, page, 0, 0);
            cairo_paint(cr);
            cairo_show_page(cr);
            if (const cairo_status_t status = cairo_status(cr); status != CAIRO_STATUS_SUCCESS)
                error_ = cairo_status_to_string(status);
        }
        cairo_surface_destroy(page);
        page = nullptr;
    }
    impl_->recorded.clear();
    cairo_destroy(impl_->cr);
    impl_->cr = nullptr;
    // Finishing writes the rest of the file through appendBytes and can itself fail, so the status
    // is read after it and before the reference is given up.
    cairo_surface_finish(impl_->surface);
    const cairo_status_t status = cairo_surface_status(impl_->surface);
    cairo_surface_destroy(impl_->surface);
    impl_->surface = nullptr;
    if (status != CAIRO_STATUS_SUCCESS && error_.empty()) error_ = cairo_status_to_string(status);
    return error_.empty();
}

std::string PdfDocument::takeBytes() { return std::move(impl_->bytes); }

}  // namespace engine
