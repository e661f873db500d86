#pragma once
// Colours: the journal stores them as six hexadecimal digits ("FFFF00" is yellow, either letter
// case); drawing takes red, green, blue and alpha from 0 to 1.
#include <array>
#include <string_view>

namespace qv {

struct RGBA {
    double r = 0, g = 0, b = 0, a = 1;
    bool operator==(const RGBA&) const = default;
};

// Digits 1-2, 3-4 and 5-6 as red, green and blue. A pair that is not two hexadecimal digits
// (missing, too short, other characters, a leading "#") counts as 00.
RGBA convHexColor(std::string_view hex, double alpha = 1);
// The same as a list of four numbers.
std::array<double, 4> hColSet(std::string_view hex, double alpha = 1);
// Components from 0 to 255, each divided by 255.
RGBA convRGBColor(const std::array<double, 3>& rgb255, double alpha = 1);

// Dark when red and green are both below the upper limit and at least two components are below
// the lower limit: 229 and 80 for a colour text (components 0 to 255), 0.9 and 0.6 for a list of
// components from 0 to 1. The limits differ on purpose: graph labels depend on them.
bool isDark(std::string_view hex);
bool isDark(const std::array<double, 3>& rgb01);

}  // namespace qv
