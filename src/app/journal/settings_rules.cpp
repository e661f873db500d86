/*
 * Reads and writes the graph midline choice and developer mode as members of the settings record,
 * and counts quick taps.
 */
#include "app/journal/settings_rules.h"

namespace app {
namespace {

constexpr int kTapsToToggle = 5;

}  // namespace

Midline midlineChoice(const Json& lobal) {
    if (qv::isSet(lobal, "noMidPt")) return Midline::None;
    return qv::isSet(lobal, "verticalMidpt") ? Midline::Vertical : Midline::Horizontal;
}

void chooseMidline(Json& lobal, Midline choice) {
    // Written for every choice, because midlineChoice looks at noMidPt first and a leftover true
    // would hide the other two.
    lobal["noMidPt"] = choice == Midline::None;
    if (choice != Midline::None) lobal["verticalMidpt"] = choice == Midline::Vertical;
}

bool DevTapSeries::tap(int64_t nowMs, int64_t intervalMs) {
    // At 300 ms, taps at 1000, 1200, 1400, 1600 and 1800 reach five; a gap of exactly 300 starts
    // again at 1.
    count = nowMs - lastTapMs < intervalMs ? count + 1 : 1;
    lastTapMs = nowMs;
    if (count < kTapsToToggle) return false;
    count = 0;
    return true;
}

int64_t devTapInterval(bool windows) { return windows ? 300 : 120; }

bool toggleDeveloperMode(Json& lobal, const std::string& alias) {
    if (qv::member(lobal, "realuser")) {
        lobal.erase("realuser");
        return false;
    }
    lobal["realuser"] = alias;
    return true;
}

}  // namespace app
