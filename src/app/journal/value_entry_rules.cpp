#include "app/journal/value_entry_rules.h"

#include <algorithm>
#include <cmath>

namespace app {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isSeparator(char c) { return c == '.' || c == ','; }

// Where the first number starts: a digit, or a separator directly followed by a digit.
std::optional<size_t> numberStart(std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (isDigit(text[i])) return i;
        if (isSeparator(text[i]) && i + 1 < text.size() && isDigit(text[i + 1])) return i;
    }
    return std::nullopt;
}

}  // namespace

double roundAsIndicator(double value, bool round) {
    // The small nudge keeps values such as 36.65 (stored as 36.6499...) rounding the way a
    // person reads them.
    const double scale = round ? 1.0 : 10.0;
    const double scaled = value * scale;
    const double nudge = scaled >= 0 ? 1e-9 : -1e-9;
    return std::round(scaled + nudge) / scale;
}

double knobFraction(double value, double base, double max) {
    if (!(max > base)) return 0;
    return (value - base) / (max - base);
}

double sliderToValue(double fraction, double base, double max, bool round) {
    if (!std::isfinite(fraction)) fraction = 0;
    const double raw = base + fraction * (max - base);
    const double rounded = roundAsIndicator(raw, round);
    return std::clamp(rounded, std::min(base, max), std::max(base, max));
}

std::optional<double> readTypedNumber(std::string_view text) {
    const auto start = numberStart(text);
    if (!start) return std::nullopt;
    const bool negative = *start > 0 && text[*start - 1] == '-';
    double whole = 0;
    size_t i = *start;
    // Absurdly long digit runs saturate instead of overflowing; the caller clamps them anyway.
    for (; i < text.size() && isDigit(text[i]); ++i) whole = std::min(whole * 10 + (text[i] - '0'), 1e300);
    double fraction = 0, place = 0.1;
    if (i + 1 < text.size() && isSeparator(text[i]) && isDigit(text[i + 1])) {
        for (++i; i < text.size() && isDigit(text[i]); ++i, place /= 10) fraction += (text[i] - '0') * place;
    }
    const double value = whole + fraction;
    return negative ? -value : value;
}

std::optional<double> typedEntryValue(std::string_view text, double base, double max, bool round) {
    const auto number = readTypedNumber(text);
    if (!number) return std::nullopt;
    const double rounded = roundAsIndicator(*number, round);
    return std::clamp(rounded, std::min(base, max), std::max(base, max));
}

}  // namespace app
