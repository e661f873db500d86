#pragma once
// A long wrapped text kept laid out line by line, so that an edit lays out again only the lines
// it touches. Each run of lines comes from a Pango layout of a short stretch of the text starting
// at a line start; a line's breaks depend only on where it starts and what follows, so an edit
// re-breaks from the line before it until a line start meets one of the old lines again, and
// the old lines after that are kept as they were. Lines are measured, drawn and hit through the
// layouts that broke them, so they read as one layout of the whole text would.
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/pango_layouts.h"
#include "engine/scene/geometry.h"

typedef struct _PangoLayout PangoLayout;
typedef struct _PangoLayoutLine PangoLayoutLine;
typedef struct _cairo cairo_t;

namespace engine {

class TextLines {
public:
    TextLines() = default;
    TextLines(const TextLines&) = delete;
    TextLines& operator=(const TextLines&) = delete;

    // Brings the lines up to date with text in font at size, wrapped at wrapWidth (> 0; 0 or less
    // does not wrap), aligned within it. A change of font, size, width or alignment lays the whole
    // text out again. With shownHeight > 0 the lines are made only until they fill that height
    // (and a line more): a text shown in a box of that height costs what the box shows.
    void update(const std::string& text, const std::string& font, double size, double wrapWidth,
                TextAlign align = TextAlign::Left, double shownHeight = 0);

    // The box of the whole text, as measureText gives it.
    TextExtent extent() const { return extent_; }
    size_t lineCount() const { return lines_.size(); }

    // The caret before byteIndex (a character boundary; text size for the end), its top-left
    // corner and height, in the text's coordinates (top-left of the text at 0,0).
    struct Place {
        double x = 0, y = 0, height = 0;
    };
    Place caretPlace(size_t byteIndex) const;
    // The line as wrapped on screen that holds the caret before byteIndex, as [start, end): end
    // stops before the line break or the space the line wrapped at, so a caret there stays on it.
    std::pair<size_t, size_t> lineAround(size_t byteIndex) const;
    // The character boundary nearest to point, as a byte offset.
    size_t indexAt(Point point) const;
    // The start of the character under point (clamped into its line), as a byte offset.
    size_t characterAt(Point point) const;
    // The boxes that show bytes [from, to) selected, for the lines that meet [top, bottom] only
    // (text coordinates), so a long selection costs what its shown part does. A selected line
    // end reaches to the wrapping width, as the selected line break it stands for.
    std::vector<Bounds> selectionBoxes(size_t from, size_t to, double top, double bottom) const;

    // Draws the lines that fall inside cr's clip with the text's top-left corner at (left, top),
    // in cr's current source.
    void draw(cairo_t* cr, double left, double top) const;

private:
    struct Chunk;
    struct Line {
        size_t start = 0, length = 0;  // bytes of the text
        std::shared_ptr<Chunk> chunk;  // the layout that broke the line
        int chunkLine = 0;             // its index among the chunk's lines
        size_t chunkStart = 0;         // its first byte in the chunk's text
        double x = 0, width = 0, height = 0;
        double chunkTop = 0, baseline = 0;  // in the chunk's coordinates
    };

    void rebreak(size_t firstLine, size_t editEnd, std::ptrdiff_t delta);
    void finish();
    size_t lineFor(size_t byteIndex) const;
    // The line a point falls in and the layout's index and trailing count there.
    size_t hit(Point point, int& index, int& trailing) const;

    std::string text_, font_;
    double size_ = 0, width_ = 0, shownHeight_ = 0;
    TextAlign align_ = TextAlign::Left;
    std::vector<Line> lines_;
    std::vector<double> tops_;  // each line's top in the text's coordinates
    TextExtent extent_;
    size_t stretch_ = 256;  // bytes laid out at a time; grows with the lines' length
};

}  // namespace engine
