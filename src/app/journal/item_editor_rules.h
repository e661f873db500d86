#pragma once
// The item editor's number rules: the base value read from text and the maximum slider that
// spans 200 above the base. Pure, so tested without a screen.
#include <string>
#include <string_view>
#include <vector>

namespace app {

// How far above the base the maximum slider reaches.
inline constexpr int kMaxSliderSpan = 200;

// The number formed by the first run of decimal digits in text; 0 when there is none. A sign
// or a decimal part is dropped ("35.5" gives 35, "-3" gives 3).
long long firstDigitRun(std::string_view text);

// The maximum the editor shows: the given maximum, except that one not above the base or more
// than 200 above it shows as base + 200.
double shownMaximum(double base, double max);

// The maximum slider's knob position for a shown maximum: (max - base) / 200.
double maxSliderFraction(double base, double shownMax);

// The maximum for a reported slider fraction: base + floor(f x 200), with f kept to at most 1
// (the knob can be carried a little past the track's end). Nothing changes for f <= 0, so the
// caller keeps its maximum then.
bool maximumFromFraction(double base, double fraction, double& max);

// Whether an indicator may not take this name (exact comparison with the reserved keys).
bool isReservedName(const std::string& name, const std::vector<std::string>& reserved);

// Length limit of an indicator name: 25 characters with `shortTitle`, else 100.
inline int nameLengthLimit(bool shortTitle) { return shortTitle ? 25 : 100; }

}  // namespace app
