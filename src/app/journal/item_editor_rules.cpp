#include "app/journal/item_editor_rules.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace app {

long long firstDigitRun(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && !(text[i] >= '0' && text[i] <= '9')) ++i;
    long long value = 0;
    constexpr long long cap = std::numeric_limits<long long>::max() / 10 - 10;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        if (value < cap) value = value * 10 + (text[i] - '0');
    }
    return value;
}

double shownMaximum(double base, double max) {
    if (!std::isfinite(max) || max <= base || max > base + kMaxSliderSpan) return base + kMaxSliderSpan;
    return max;
}

double maxSliderFraction(double base, double shownMax) { return (shownMax - base) / kMaxSliderSpan; }

bool maximumFromFraction(double base, double fraction, double& max) {
    if (!(fraction > 0)) return false;
    // The tiny allowance absorbs the float round trip of a knob placed from a maximum, so a
    // touch without a move keeps that maximum.
    max = base + std::floor(std::min(fraction, 1.0) * kMaxSliderSpan + 1e-6);
    return true;
}

bool isReservedName(const std::string& name, const std::vector<std::string>& reserved) {
    return std::find(reserved.begin(), reserved.end(), name) != reserved.end();
}

}  // namespace app
