#pragma once
// How a numeric row turns a knob position or typed text into a stored value, and back.
// Pure rules: no screen, no data tree, so they are tested on their own.
#include <optional>
#include <string_view>

namespace app {

// A value rounded as the indicator rounds: whole numbers when `round`, else one decimal place.
double roundAsIndicator(double value, bool round);

// Knob placement for a stored value: (v - b) / (m - b), 0 when the range is empty.
double knobFraction(double value, double base, double max);

// The value for a knob at fraction f of the track: b + f x (m - b), rounded as the indicator
// rounds and kept within b..m. It is the inverse of knobFraction, so touching a knob and
// releasing it without moving keeps the stored value.
double sliderToValue(double fraction, double base, double max, bool round);

// The first decimal number in typed text: an optional sign, digits, and an optional decimal
// part after "." or ","; nothing when the text holds no digit.
std::optional<double> readTypedNumber(std::string_view text);

// Typed entry: the number read from the text, rounded as the indicator rounds and kept within
// base..max; nothing when the text holds no number (the stored value then stays).
std::optional<double> typedEntryValue(std::string_view text, double base, double max, bool round);

}  // namespace app
