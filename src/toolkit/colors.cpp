/*
 * Turns colour texts and 0 to 255 components into 0 to 1 values, and judges darkness by one rule
 * with two sets of limits.
 */
#include "toolkit/colors.h"

namespace qv {
namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The pair at position at (0, 2 or 4) as 0..255; 0 when it is not two hexadecimal digits.
int hexPair(std::string_view hex, size_t at) {
    // "FF80" gives 255 at position 0, 128 at 2 and 0 at 4, where the text has ended.
    if (hex.size() < at + 2) return 0;
    const int high = hexDigit(hex[at]), low = hexDigit(hex[at + 1]);
    return high < 0 || low < 0 ? 0 : high * 16 + low;
}

// c2 counts only towards the lower limit: "0000FF" is dark, since red and green are below 80,
// however strong the blue. "FFFF00" is not, as red reaches 229.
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

bool isDark(std::string_view hex) {
    return darkBy(hexPair(hex, 0), hexPair(hex, 2), hexPair(hex, 4), 80, 229);
}

bool isDark(const std::array<double, 3>& rgb01) { return darkBy(rgb01[0], rgb01[1], rgb01[2], 0.6, 0.9); }

}  // namespace qv
