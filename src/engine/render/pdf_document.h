#pragma once
// A PDF made of display trees: each page is a group drawn in points (1 content unit = 1/72 inch)
// and kept as Cairo's recording of it; finish() puts the pages on Cairo's PDF surface, so shapes
// and text stay vector and text stays selectable (Cairo embeds the fonts as subsets). The
// document is kept in memory and handed out whole, so the caller can write it atomically.
#include <memory>
#include <string>

#include "engine/scene/display.h"

namespace engine {

class Log;

struct PdfInfo {
    std::string title, subject, creator;
    std::string createdIso;  // "YYYY-MM-DDTHH:MM:SS" local time, empty to leave it out
};

class PdfDocument {
public:
    // Pages are widthPt x heightPt points; pictures come from assetsFolder.
    PdfDocument(std::string assetsFolder, Log& log, double widthPt, double heightPt, const PdfInfo& info);
    ~PdfDocument();
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    // Draws page (its coordinates are points from the page's top-left corner) as the next page.
    // False once the surface has failed; the reason is in error().
    bool addPage(const Group& page);
    int pages() const { return pages_; }
    // The same in steps: children first..first+count-1 of page onto the page being made, then
    // showPage() ends it. A page that is not at the origin, unscaled and unturned is drawn whole
    // by the step that draws its first child.
    bool drawPart(const Group& page, size_t first, size_t count);
    bool showPage();

    // No more pages: lets go of the text layouts, on the thread that drew the pages.
    void endPages();
    // Ends the document: the pages are written out (their contents compressed), fonts are
    // embedded and the file's bytes are complete; the longest part of the work. After endPages()
    // it may run on another thread. False (and error() says why) on failure.
    bool finish();
    // The whole file after finish().
    std::string takeBytes();
    const std::string& error() const { return error_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int pages_ = 0;
    std::string error_;
};

}  // namespace engine
