#include "app/screens/text_fit.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/text_layout.h"

namespace app {
namespace {

const std::string kEllipsis = "\xE2\x80\xA6";

double widthOf(const std::string& text, const std::string& font, double size) {
    return engine::measureText(text, font, size, 0).width;
}

// Byte offsets where each UTF-8 character starts, and the end.
std::vector<size_t> characterStarts(const std::string& text) {
    std::vector<size_t> starts;
    for (size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
    starts.push_back(text.size());
    return starts;
}

// The first `count` characters, without a joiner left dangling at the cut.
std::string head(const std::string& text, const std::vector<size_t>& starts, size_t count) {
    std::string part = text.substr(0, starts[count]);
    static const std::string joiner = "\xE2\x80\x8D";
    while (part.size() >= joiner.size() && part.compare(part.size() - joiner.size(), joiner.size(), joiner) == 0)
        part.erase(part.size() - joiner.size());
    while (!part.empty() && part.back() == ' ') part.pop_back();
    return part;
}

// Hebrew, Arabic, Syriac, Thaana, N'Ko and their presentation forms, and the right-to-left
// scripts beyond the basic plane.
bool isRightToLeft(char32_t c) {
    return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF) ||
           (c >= 0x10800 && c <= 0x10FFF) || (c >= 0x1E800 && c <= 0x1EFFF);
}

}  // namespace

bool holdsRightToLeft(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t c = length == 1 ? lead : lead & (0x3F >> (length - 1));
        for (size_t k = 1; k < length && i + k < text.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        if (isRightToLeft(c)) return true;
        i += length;
    }
    return false;
}

std::string isolated(const std::string& name) {
    return holdsRightToLeft(name) ? "\xE2\x81\xA8" + name + "\xE2\x81\xA9" : name;  // FSI, PDI
}

std::string composedLine(const std::string& line) {
    if (!holdsRightToLeft(line)) return line;
    // Each paragraph of a layout takes its direction from its first strong letter: a mark before
    // each keeps every one reading from the left.
    std::string out = "\xE2\x80\x8E";  // LEFT-TO-RIGHT MARK
    for (const char c : line) {
        out += c;
        if (c == '\n') out += "\xE2\x80\x8E";
    }
    return out;
}

void clipToLines(engine::Text& text, double room) {
    if (text.width <= 0) return;
    const auto tall = [&](const std::string& content) {
        return engine::measureText(content, text.font, text.size, text.width, text.align).height;
    };
    const double line = tall("Ag");
    const double limit = line > 0 ? std::max(line, std::floor(room / line) * line) : room;
    text.height = limit;  // what a cut below still leaves over is never drawn
    const std::string content = text.text();
    if (tall(content) <= limit + 0.01) return;
    const std::vector<size_t> starts = characterStarts(content);
    size_t low = 0, high = starts.size() - 1;
    while (low < high) {
        const size_t mid = (low + high + 1) / 2;
        if (tall(head(content, starts, mid) + kEllipsis) <= limit + 0.01)
            low = mid;
        else
            high = mid - 1;
    }
    text.setText(head(content, starts, low) + kEllipsis);
}

void setFittedLine(engine::Text& text, const std::string& content, double size, double width, double minSize) {
    text.size = size;
    text.setText(content);
    fitOneLine(text, width, minSize);
}

std::string cutToWidth(const std::string& text, const std::string& font, double size, double width) {
    if (widthOf(text, font, size) <= width) return text;
    const std::vector<size_t> starts = characterStarts(text);
    // The cut lies before the first head (of 64, 128, 256, ... characters) that is already too
    // wide, so a long text costs what the width shows, not what the text holds.
    size_t bound = std::min<size_t>(64, starts.size() - 1);
    while (bound < starts.size() - 1 && widthOf(head(text, starts, bound), font, size) <= width)
        bound = std::min(bound * 2, starts.size() - 1);
    // The longest head that fits with its ellipsis: binary search over the character count.
    size_t low = 0, high = bound;
    while (low < high) {
        const size_t mid = (low + high + 1) / 2;
        if (widthOf(head(text, starts, mid) + kEllipsis, font, size) <= width)
            low = mid;
        else
            high = mid - 1;
    }
    return head(text, starts, low) + kEllipsis;
}

void fitOneLine(engine::Text& text, double width, double minSize) {
    const double wide = widthOf(text.text(), text.font, text.size);
    if (wide <= width) return;
    text.size = std::max(minSize, text.size * width / wide);
    text.setText(cutToWidth(text.text(), text.font, text.size, width));
}

}  // namespace app
