#pragma once
// Colours: the journal stores them as six hexadecimal digits ("FFFF00" is yellow, either letter
// case); drawing takes red, green, blue and alpha from 0 to 1.
#include <array>
#include <string>
#include <string_view>

namespace qv {

struct RGBA {
    double r = 0, g = 0, b = 0, a = 1;
    bool operator==(const RGBA&) const = default;
};

// A colour code as people type it: six hexadecimal digits in either case, with or without a
// leading "#" and blanks around. Digits 1-2, 3-4 and 5-6 are red, green and blue; anything else
// is black, as the colour screen tells the user.
RGBA convHexColor(std::string_view hex, double alpha = 1);
// The code as the journal stores it ("#ff0000" gives "FF0000"), or empty when it is no colour code.
std::string storedHexColor(std::string_view typed);
// Two colour texts name the same colour (letter case and a "#" make no difference).
bool sameHexColor(std::string_view a, std::string_view b);
// The same as a list of four numbers.
std::array<double, 4> hColSet(std::string_view hex, double alpha = 1);
// Components from 0 to 255, each divided by 255.
RGBA convRGBColor(const std::array<double, 3>& rgb255, double alpha = 1);

// Dark when red and green are both below the upper limit and at least two components are below
// the lower limit: 229 and 80 for a colour text (components 0 to 255), 0.9 and 0.6 for a list of
// components from 0 to 1. The limits differ on purpose: graph labels depend on them.
bool isDark(std::string_view hex);
bool isDark(const std::array<double, 3>& rgb01);

// Contrast ratio of two colours as WCAG defines it: 1 (the same) to 21 (black on white).
double contrastRatio(const RGBA& a, const RGBA& b);
// White or black, whichever stands out more against ground.
RGBA textColorOver(const RGBA& ground);
// color, darkened step by step (hue kept) until it reaches ratio against a light ground; a
// colour that already does is returned as it is.
RGBA darkenedFor(const RGBA& color, const RGBA& ground, double ratio);

}  // namespace qv
