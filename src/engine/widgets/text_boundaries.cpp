#include "engine/widgets/text_boundaries.h"

#include <pango/pango.h>

#include <algorithm>
#include <vector>

namespace engine {
namespace {

// How far on each side of the offset the text is analysed when its line is longer.
constexpr size_t kReach = 512;

size_t characterStart(const std::string& text, size_t at) {
    at = std::min(at, text.size());
    while (at > 0 && at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
    return at;
}

// The log attributes of a stretch of one line around an offset: attrs[i] is about the position
// before the i-th character, offsets[i] its byte offset in the whole text (one more than the
// characters, for the end).
struct Analysis {
    std::vector<PangoLogAttr> attrs;
    std::vector<size_t> offsets;
    // The index of the last position at or before byteOffset.
    size_t indexOf(size_t byteOffset) const {
        const auto after = std::upper_bound(offsets.begin(), offsets.end(), byteOffset);
        return after == offsets.begin() ? 0 : static_cast<size_t>(after - offsets.begin()) - 1;
    }
};

Analysis analyse(const std::string& text, size_t around) {
    const auto [lineStart, lineEnd] = paragraphAround(text, around);
    const size_t from = around - lineStart > kReach ? characterStart(text, around - kReach) : lineStart;
    const size_t to = lineEnd - around > kReach ? characterStart(text, around + kReach) : lineEnd;
    Analysis out;
    for (size_t at = from; at < to; at = static_cast<size_t>(g_utf8_next_char(text.c_str() + at) - text.c_str()))
        out.offsets.push_back(at);
    out.offsets.push_back(to);
    out.attrs.resize(out.offsets.size());
    pango_get_log_attrs(text.c_str() + from, static_cast<int>(to - from), -1, pango_language_get_default(), out.attrs.data(),
                        static_cast<int>(out.attrs.size()));
    return out;
}

bool isLineBreak(const std::string& text, size_t at) { return at < text.size() && text[at] == '\n'; }

}  // namespace

std::pair<size_t, size_t> paragraphAround(const std::string& text, size_t byteOffset) {
    byteOffset = std::min(byteOffset, text.size());
    const size_t before = byteOffset == 0 ? std::string::npos : text.rfind('\n', byteOffset - 1);
    const size_t start = before == std::string::npos ? 0 : before + 1;
    return {start, std::min(text.find('\n', byteOffset), text.size())};
}

size_t previousCursorStop(const std::string& text, size_t byteOffset) {
    byteOffset = characterStart(text, byteOffset);
    if (byteOffset == 0) return 0;
    if (isLineBreak(text, byteOffset - 1)) return byteOffset - 1;
    const Analysis a = analyse(text, byteOffset);
    size_t i = a.indexOf(byteOffset);
    if (a.offsets[i] == byteOffset && i > 0) --i;
    while (i > 0 && !a.attrs[i].is_cursor_position) --i;
    return a.offsets[i];
}

size_t nextCursorStop(const std::string& text, size_t byteOffset) {
    byteOffset = characterStart(text, byteOffset);
    if (byteOffset >= text.size()) return text.size();
    if (isLineBreak(text, byteOffset)) return byteOffset + 1;
    const Analysis a = analyse(text, byteOffset);
    size_t i = a.indexOf(byteOffset) + 1;
    while (i + 1 < a.offsets.size() && !a.attrs[i].is_cursor_position) ++i;
    return a.offsets[i];
}

size_t backspaceStop(const std::string& text, size_t byteOffset) {
    byteOffset = characterStart(text, byteOffset);
    if (byteOffset == 0) return 0;
    if (isLineBreak(text, byteOffset - 1)) return byteOffset - 1;
    const Analysis a = analyse(text, byteOffset);
    const size_t i = a.indexOf(byteOffset);
    if (i > 0 && a.offsets[i] == byteOffset && a.attrs[i].backspace_deletes_character) return a.offsets[i - 1];
    return previousCursorStop(text, byteOffset);
}

size_t previousWordStart(const std::string& text, size_t byteOffset) {
    size_t at = characterStart(text, byteOffset);
    while (at > 0) {
        if (isLineBreak(text, at - 1)) {
            --at;  // into the line before, from its end
            continue;
        }
        const Analysis a = analyse(text, at);
        for (size_t i = a.indexOf(at); i-- > 0;)
            if (a.attrs[i].is_word_start) return a.offsets[i];
        at = a.offsets.front();  // the line's start, or as far back as was analysed
    }
    return 0;
}

size_t nextWordEnd(const std::string& text, size_t byteOffset) {
    size_t at = characterStart(text, byteOffset);
    while (at < text.size()) {
        if (isLineBreak(text, at)) {
            ++at;
            continue;
        }
        const Analysis a = analyse(text, at);
        for (size_t i = a.indexOf(at) + 1; i < a.offsets.size(); ++i)
            if (a.attrs[i].is_word_end) return a.offsets[i];
        at = a.offsets.back();  // the line's end, or as far on as was analysed
    }
    return text.size();
}

std::pair<size_t, size_t> wordAround(const std::string& text, size_t byteOffset) {
    byteOffset = characterStart(text, byteOffset);
    // Past a line's end: what ends the line, unless the line is empty.
    if (byteOffset >= text.size() || isLineBreak(text, byteOffset)) {
        if (byteOffset == 0 || isLineBreak(text, byteOffset - 1)) return {byteOffset, byteOffset};
        byteOffset = characterStart(text, byteOffset - 1);
    }
    const Analysis a = analyse(text, byteOffset);
    const size_t i = a.indexOf(byteOffset);
    size_t first = i, last = i + 1;  // positions: [offsets[first], offsets[last])
    if (a.attrs[i].is_white) {
        while (first > 0 && a.attrs[first - 1].is_white) --first;
        while (last + 1 < a.offsets.size() && a.attrs[last].is_white) ++last;
    } else {
        while (first > 0 && !a.attrs[first].is_word_boundary) --first;
        while (last + 1 < a.offsets.size() && !a.attrs[last].is_word_boundary) ++last;
    }
    // Never half a cluster at either end.
    while (first > 0 && !a.attrs[first].is_cursor_position) --first;
    while (last + 1 < a.offsets.size() && !a.attrs[last].is_cursor_position) ++last;
    return {a.offsets[first], a.offsets[last]};
}

}  // namespace engine
