#include "engine/render/text_lines.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cstring>

namespace engine {
namespace {

double units(int pango) { return static_cast<double>(pango) / PANGO_SCALE; }

// A byte offset moved back to the start of the UTF-8 character it falls in.
size_t characterStart(const std::string& text, size_t at) {
    while (at > 0 && at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
    return at;
}

// One unscaled context per thread, so line breaks do not depend on the transform of the context
// drawn to later. Callers borrow it and must not destroy it.
cairo_t* referenceContext() {
    thread_local cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    thread_local cairo_t* cr = cairo_create(surface);
    return cr;
}

}  // namespace

// Holds the one reference to a stretch's layout. Lines share it through shared_ptr, so the layout
// lives until the last line broken by it is dropped; copying is barred because a second owner
// would unref it twice.
struct TextLines::Chunk {
    explicit Chunk(PangoLayout* made) : layout(made) {}
    ~Chunk() { g_object_unref(layout); }
    Chunk(const Chunk&) = delete;
    Chunk& operator=(const Chunk&) = delete;
    PangoLayout* layout;
};

void TextLines::update(const std::string& text, const std::string& font, double size, double wrapWidth, TextAlign align,
                       double shownHeight) {
    const bool sameLook = !lines_.empty() && font == font_ && size == size_ && wrapWidth == width_ && align == align_ &&
                          shownHeight == shownHeight_;
    if (sameLook && text == text_) return;
    // Lines made only down to a height are not kept up to date by edits: such a text is laid out afresh.
    if (!sameLook || shownHeight > 0) {
        font_ = font;
        size_ = size;
        width_ = wrapWidth;
        align_ = align;
        shownHeight_ = shownHeight;
        text_ = text;
        lines_.clear();
        rebreak(0, text_.size(), 0);
        finish();
        return;
    }
    // The edit lies between the common start and the common end of the old and the new text.
    const size_t shorter = std::min(text.size(), text_.size());
    size_t prefix = 0;
    while (prefix < shorter && text[prefix] == text_[prefix]) ++prefix;
    size_t suffix = 0;
    while (suffix < shorter - prefix && text[text.size() - 1 - suffix] == text_[text_.size() - 1 - suffix]) ++suffix;
    const auto delta = static_cast<std::ptrdiff_t>(text.size()) - static_cast<std::ptrdiff_t>(text_.size());
    text_ = text;
    // From the line before the one the edit starts in: a shortened first word may now fit there.
    size_t first = lineFor(characterStart(text_, prefix));
    if (first > 0) --first;
    rebreak(first, text.size() - suffix, delta);
    finish();
}

// Lines from lines_[firstLine]'s start (unchanged by the edit) onwards are broken again, until a
// line start at or past editEnd (new text) meets an old line's start moved by delta.
void TextLines::rebreak(size_t firstLine, size_t editEnd, std::ptrdiff_t delta) {
    std::vector<Line> old = std::move(lines_);
    lines_.assign(old.begin(), old.begin() + static_cast<std::ptrdiff_t>(std::min(firstLine, old.size())));
    size_t at = firstLine < old.size() ? old[firstLine].start : 0;
    size_t oldNext = firstLine;  // old lines before this start earlier than any start still to come
    double madeHeight = 0;       // of the lines made so far, for shownHeight_

    // True, with the old lines appended, when the new line start `next` meets an old one.
    auto meetsOld = [&](size_t next) {
        if (next < editEnd || old.empty()) return false;
        const auto wanted = static_cast<std::ptrdiff_t>(next) - delta;
        while (oldNext < old.size() && static_cast<std::ptrdiff_t>(old[oldNext].start) < wanted) ++oldNext;
        if (oldNext >= old.size() || static_cast<std::ptrdiff_t>(old[oldNext].start) != wanted) return false;
        for (size_t i = oldNext; i < old.size(); ++i) {
            Line line = old[i];
            line.start = static_cast<size_t>(static_cast<std::ptrdiff_t>(line.start) + delta);
            lines_.push_back(std::move(line));
        }
        return true;
    };

    for (;;) {
        const size_t paragraphEnd = std::min(text_.find('\n', at), text_.size());
        size_t stretch = stretch_;
        for (;;) {
            const bool whole = paragraphEnd - at <= stretch;
            const size_t end = whole ? paragraphEnd : characterStart(text_, at + stretch);
            auto chunk = std::make_shared<Chunk>(
                createTextLayout(referenceContext(), text_.substr(at, end - at), font_, size_, width_, align_));
            const int count = pango_layout_get_line_count(chunk->layout);
            // The last two lines of a stretch cut short may break otherwise in the whole text.
            const int kept = whole ? count : count - 2;
            if (kept < 1) {
                stretch *= 2;
                continue;
            }
            PangoLayoutIter* iter = pango_layout_get_iter(chunk->layout);
            size_t next = paragraphEnd + 1;
            for (int i = 0; i < kept; ++i, pango_layout_iter_next_line(iter)) {
                PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
                PangoRectangle logical{};
                pango_layout_iter_get_line_extents(iter, nullptr, &logical);
                Line made;
                made.chunkStart = static_cast<size_t>(line->start_index);
                made.start = at + made.chunkStart;
                made.length = static_cast<size_t>(line->length);
                made.chunk = chunk;
                made.chunkLine = i;
                made.x = units(logical.x);
                made.width = units(logical.width);
                made.height = units(logical.height);
                made.chunkTop = units(logical.y);
                made.baseline = units(pango_layout_iter_get_baseline(iter));
                madeHeight += made.height;
                lines_.push_back(std::move(made));
                next = i + 1 < count ? at + static_cast<size_t>(pango_layout_get_line_readonly(chunk->layout, i + 1)->start_index)
                                     : paragraphEnd + 1;
                if (meetsOld(next) || (shownHeight_ > 0 && madeHeight > shownHeight_)) {
                    pango_layout_iter_free(iter);
                    return;
                }
            }
            pango_layout_iter_free(iter);
            // Next time, about eight lines of the length just seen.
            stretch_ = std::clamp<size_t>((end - at) / static_cast<size_t>(count) * 8, 64, 4096);
            at = next;
            break;
        }
        if (at > text_.size()) return;
    }
}

void TextLines::finish() {
    tops_.resize(lines_.size());
    double top = 0, left = 0, right = 0;
    for (size_t i = 0; i < lines_.size(); ++i) {
        const Line& line = lines_[i];
        tops_[i] = top;
        top += line.height;
        left = i == 0 ? line.x : std::min(left, line.x);
        right = i == 0 ? line.x + line.width : std::max(right, line.x + line.width);
    }
    extent_ = {right - left, top};
}

// Relies on starts rising strictly from line to line. Gives 0 when there are no lines, so callers
// check for that before using the result.
size_t TextLines::lineFor(size_t byteIndex) const {
    // The last line starting at or before the index: a wrapped line's end is the next one's start.
    const auto after = std::upper_bound(lines_.begin(), lines_.end(), byteIndex,
                                        [](size_t index, const Line& line) { return index < line.start; });
    return after == lines_.begin() ? 0 : static_cast<size_t>(after - lines_.begin()) - 1;
}

TextLines::Place TextLines::caretPlace(size_t byteIndex) const {
    if (lines_.empty()) return {};
    const size_t i = lineFor(std::min(byteIndex, text_.size()));
    const Line& line = lines_[i];
    // An index on the newline or past the text is held to the line's end.
    const size_t inLine = std::min(std::max(byteIndex, line.start) - line.start, line.length);
    PangoRectangle strong{};
    pango_layout_get_cursor_pos(line.chunk->layout, static_cast<int>(line.chunkStart + inLine), &strong, nullptr);
    // Taking off chunkTop and adding the line's top moves y from the layout to the text: a cursor
    // at 40 in a line with chunkTop 40 and top 100 lands at 100.
    return {units(strong.x), tops_[i] + units(strong.y) - line.chunkTop, units(strong.height)};
}

std::pair<size_t, size_t> TextLines::lineAround(size_t byteIndex) const {
    if (lines_.empty()) return {0, text_.size()};
    const size_t i = lineFor(std::min(byteIndex, text_.size()));
    const Line& line = lines_[i];
    size_t end = std::min(line.start + line.length, text_.size());
    const bool wrapped = i + 1 < lines_.size() && lines_[i + 1].start == end;
    if (end > line.start && (text_[end - 1] == '\n' || (wrapped && text_[end - 1] == ' '))) --end;
    return {line.start, end};
}

// Needs at least one line; both callers check. Points above the text fall to the first line and
// points below it to the last.
size_t TextLines::hit(Point point, int& index, int& trailing) const {
    const auto below = std::upper_bound(tops_.begin(), tops_.end(), point.y);
    const size_t i = below == tops_.begin() ? 0 : static_cast<size_t>(below - tops_.begin()) - 1;
    const Line& line = lines_[i];
    // A point in the line's band of the layout that broke it; the layout clamps it into the line.
    const double y = line.chunkTop + std::clamp(point.y - tops_[i], 0.0, std::max(0.0, line.height - 1e-3));
    pango_layout_xy_to_index(line.chunk->layout, static_cast<int>(point.x * PANGO_SCALE), static_cast<int>(y * PANGO_SCALE),
                             &index, &trailing);
    return i;
}

size_t TextLines::indexAt(Point point) const {
    if (lines_.empty()) return 0;
    int index = 0, trailing = 0;
    const Line& line = lines_[hit(point, index, trailing)];
    const char* chunkText = pango_layout_get_text(line.chunk->layout);
    const char* at = chunkText + index;
    // trailing counts characters, not bytes, so the step goes through UTF-8: index 45 with
    // trailing 1 on a two-byte character gives 47.
    for (int k = 0; k < trailing && *at; ++k) at = g_utf8_next_char(at);
    const size_t inChunk = static_cast<size_t>(at - chunkText);
    return line.start + (std::max(inChunk, line.chunkStart) - line.chunkStart);
}

size_t TextLines::characterAt(Point point) const {
    if (lines_.empty()) return 0;
    int index = 0, trailing = 0;
    const Line& line = lines_[hit(point, index, trailing)];
    // trailing is left out on purpose here: the right half of a character still yields that
    // character's start.
    const size_t inChunk = std::clamp(static_cast<size_t>(index), line.chunkStart, line.chunkStart + line.length);
    return std::min(line.start + (inChunk - line.chunkStart), text_.size());
}

std::vector<Bounds> TextLines::selectionBoxes(size_t from, size_t to, double top, double bottom) const {
    std::vector<Bounds> boxes;
    if (from >= to || lines_.empty()) return boxes;
    const auto visible = std::upper_bound(tops_.begin(), tops_.end(), top);
    // Starts at the later of the selection's first line and the line at top, so lines scrolled off
    // above cost nothing.
    size_t i = std::max(lineFor(from), visible == tops_.begin() ? size_t{0} : static_cast<size_t>(visible - tops_.begin()) - 1);
    for (; i < lines_.size() && tops_[i] <= bottom && lines_[i].start < to; ++i) {
        const Line& line = lines_[i];
        // The chunk's text begins this many bytes before the line; indices outside it mean "beyond".
        const auto chunkBegin = static_cast<std::ptrdiff_t>(line.start - line.chunkStart);
        const int chunkLength = static_cast<int>(std::strlen(pango_layout_get_text(line.chunk->layout)));
        const auto relative = [&](size_t at) {
            // Pango extends a range to the layout's edge when an index lies outside the line. With
            // "abc" then a newline, selecting to 4 passes the end at 3 and fills to the edge,
            // while selecting to 3 stops after the "c".
            return static_cast<int>(std::clamp<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(at) - chunkBegin, -1, chunkLength + 1));
        };
        int* ranges = nullptr;
        int count = 0;
        pango_layout_line_get_x_ranges(pango_layout_get_line_readonly(line.chunk->layout, line.chunkLine), relative(from),
                                       relative(to), &ranges, &count);
        for (int k = 0; k < count; ++k)
            boxes.push_back({units(ranges[2 * k]), tops_[i], units(ranges[2 * k + 1]), tops_[i] + line.height});
        // Pango allocates the array for each call and leaves freeing it to the caller.
        g_free(ranges);
    }
    return boxes;
}

void TextLines::draw(cairo_t* cr, double left, double top) const {
    double clipLeft = 0, clipTop = 0, clipRight = 0, clipBottom = 0;
    cairo_clip_extents(cr, &clipLeft, &clipTop, &clipRight, &clipBottom);
    // The clip is in cr's user coordinates, so taking off top gives a height comparable with
    // tops_.
    const auto from = std::upper_bound(tops_.begin(), tops_.end(), clipTop - top);
    for (size_t i = from == tops_.begin() ? 0 : static_cast<size_t>(from - tops_.begin()) - 1; i < lines_.size(); ++i) {
        if (top + tops_[i] > clipBottom) break;
        const Line& line = lines_[i];
        // Pango draws a single line from its baseline, not its top: baseline 52 with chunkTop 40
        // puts the pen 12 below the line's top.
        cairo_move_to(cr, left + line.x, top + tops_[i] + line.baseline - line.chunkTop);
        pango_cairo_show_layout_line(cr, pango_layout_get_line_readonly(line.chunk->layout, line.chunkLine));
    }
}

}  // namespace engine
