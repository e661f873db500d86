/*
 * Reads colour codes into components and judges how dark or how readable colours are. Codes are
 * first trimmed and checked in one place, which answers with an empty view for anything invalid;
 * the callers turn that into black, an empty text or "not the same". The contrast functions build
 * on relative luminance and leave alpha out of account.
 */
#include "toolkit/colors.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "toolkit/hex_digit.h"

namespace qv {
namespace {

// The six digits of a colour code, without "#" and blanks; empty when it is no colour code.
std::string_view codeDigits(std::string_view hex) {
    while (!hex.empty() && (hex.front() == ' ' || hex.front() == '\t')) hex.remove_prefix(1);
    while (!hex.empty() && (hex.back() == ' ' || hex.back() == '\t')) hex.remove_suffix(1);
    // Takes off one "#" after the blanks, so " #ff0000 " passes but "# ff0000" fails the length
    // check.
    if (!hex.empty() && hex.front() == '#') hex.remove_prefix(1);
    if (hex.size() != 6) return {};
    for (const char c : hex)
        if (hexDigit(c) < 0) return {};
    // A view into the caller's text, valid only as long as that text is.
    return hex;
}

// The pair at position at (0, 2 or 4) of a code's digits as 0..255; 0 for no colour code.
int hexPair(std::string_view hex, size_t at) {
    const std::string_view digits = codeDigits(hex);
    if (digits.empty()) return 0;
    return hexDigit(digits[at]) * 16 + hexDigit(digits[at + 1]);
}

// A component's share of brightness, as WCAG's relative luminance counts it.
double linear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double luminance(const RGBA& c) { return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b); }

// c2, the blue, has no upper limit: 0000FF is dark with two components below 80, while F00000 is
// not, as its red is 240.
bool darkBy(double c0, double c1, double c2, double lower, double upper) {
    const int below = (c0 < lower) + (c1 < lower) + (c2 < lower);
    return c0 < upper && c1 < upper && below >= 2;
}

}  // namespace

RGBA convHexColor(std::string_view hex, double alpha) {
    return {hexPair(hex, 0) / 255.0, hexPair(hex, 2) / 255.0, hexPair(hex, 4) / 255.0, alpha};
}

std::array<double, 4> hColSet(std::string_view hex, double alpha) {
    const RGBA c = convHexColor(hex, alpha);
    return {c.r, c.g, c.b, c.a};
}

RGBA convRGBColor(const std::array<double, 3>& rgb255, double alpha) {
    return {rgb255[0] / 255.0, rgb255[1] / 255.0, rgb255[2] / 255.0, alpha};
}

std::string storedHexColor(std::string_view typed) {
    std::string digits(codeDigits(typed));
    for (char& c : digits) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return digits;
}

bool sameHexColor(std::string_view a, std::string_view b) {
    const std::string left = storedHexColor(a), right = storedHexColor(b);
    // Without the empty check, two texts that are no colour codes would count as equal.
    return !left.empty() && left == right;
}

bool isDark(std::string_view hex) {
    // Text that is no colour code reads as three zeros and so counts as dark.
    return darkBy(hexPair(hex, 0), hexPair(hex, 2), hexPair(hex, 4), 80, 229);
}

bool isDark(const std::array<double, 3>& rgb01) { return darkBy(rgb01[0], rgb01[1], rgb01[2], 0.6, 0.9); }

double contrastRatio(const RGBA& a, const RGBA& b) {
    const double la = luminance(a), lb = luminance(b);
    // The lighter colour goes on top, so argument order does not matter; white on black gives 1.05
    // / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

RGBA textColorOver(const RGBA& ground) {
    const RGBA white{1, 1, 1, 1}, black{0, 0, 0, 1};
    // A tie goes to black.
    return contrastRatio(white, ground) > contrastRatio(black, ground) ? white : black;
}

RGBA darkenedFor(const RGBA& color, const RGBA& ground, double ratio) {
    RGBA c = color;
    // The step limit ends the loop where darkening cannot reach ratio, as on a black ground; the
    // components are then below 1% of their start and the result falls short of ratio.
    for (int step = 0; step < 100 && contrastRatio(c, ground) < ratio; ++step) {
        c.r *= 0.95;
        c.g *= 0.95;
        c.b *= 0.95;
    }
    return c;
}

}  // namespace qv
