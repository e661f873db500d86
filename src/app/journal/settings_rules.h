#pragma once
// The rules behind the settings panel: the graph midline choice, the developer tap series,
// and developer mode.
#include <cstdint>
#include <string>

#include "toolkit/json.h"

namespace app {

using qv::Json;

enum class Midline { None, Vertical, Horizontal };

// The choice the panel shows: none when noMidPt is set, else vertical when verticalMidpt is set,
// else horizontal.
Midline midlineChoice(const Json& lobal);
// None sets noMidPt and keeps verticalMidpt as it was; the other two set both.
void chooseMidline(Json& lobal, Midline choice);

// A quick series of taps: each tap within intervalMs of the one before adds one, a slower one
// starts the series again at 1. Lives as long as the process.
struct DevTapSeries {
    int64_t lastTapMs = 0;
    int count = 0;
    // Counts a tap at nowMs (milliseconds of a monotonic clock). True on the fifth quick tap,
    // which also starts the series again.
    bool tap(int64_t nowMs, int64_t intervalMs);
};

// Milliseconds between taps of one series: 300 on Windows, else 120.
int64_t devTapInterval(bool windows);

// Developer mode is the presence of realuser. Switches it (on: realuser = alias) and returns
// whether it is now on.
bool toggleDeveloperMode(Json& lobal, const std::string& alias);


}  // namespace app
