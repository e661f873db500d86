// The rules behind the settings panel: the midline choice, the developer tap series and developer
// mode.
#include <gtest/gtest.h>

#include "app/journal/settings_rules.h"

namespace {

using app::Json;
using app::Midline;

// The choice is spread over two settings: noMidPt says whether there is a midline at all, and
// verticalMidpt which way it runs. Choosing a direction has to write both, or an earlier none
// would go on hiding the line.
TEST(SettingsRules, MidlineChoiceKeepsTheOrientationWhenNoneIsChosen) {
    Json lobal = Json::object();
    app::chooseMidline(lobal, Midline::Vertical);
    EXPECT_EQ(app::midlineChoice(lobal), Midline::Vertical);
    app::chooseMidline(lobal, Midline::None);
    EXPECT_EQ(lobal["verticalMidpt"], true) << "none leaves the stale orientation alone";
    EXPECT_EQ(app::midlineChoice(lobal), Midline::None);
    app::chooseMidline(lobal, Midline::Horizontal);
    EXPECT_EQ(lobal["verticalMidpt"], false);
    EXPECT_EQ(lobal["noMidPt"], false);
    EXPECT_EQ(app::midlineChoice(lobal), Midline::Horizontal);
    // Values of other kinds read the forgiving way the settings file allows.
    EXPECT_EQ(app::midlineChoice(Json{{"noMidPt", "yes"}}), Midline::None);
    // A null orientation reads as false and so as horizontal, just as the text "yes" above reads
    // as true.
    EXPECT_EQ(app::midlineChoice(Json{{"noMidPt", false}, {"verticalMidpt", nullptr}}), Midline::Horizontal);
}

// A gap as long as the interval already counts as a pause: 1150 to 1270 is 120 ms and ends the
// series. The tap after a pause is the first of a new series, so 1400 to 1600 makes five.
TEST(SettingsRules, FiveQuickTapsToggleAndAPauseStartsTheSeriesAgain) {
    const struct {
        const char* what;
        std::vector<int64_t> times;
        int toggles;
    } cases[] = {
        {"four quick taps", {1000, 1050, 1100, 1150}, 0},
        {"five quick taps", {1000, 1050, 1100, 1150, 1200}, 1},
        {"a pause of the interval before the fifth", {1000, 1050, 1100, 1150, 1270}, 0},
        {"a pause, then five more", {1000, 1050, 1100, 1150, 1400, 1450, 1500, 1550, 1600}, 1},
        {"twenty taps in a second", {}, 4},
    };
    for (const auto& c : cases) {
        std::vector<int64_t> times = c.times;
        // The case without times stands for twenty taps 50 ms apart. They toggle four times, so
        // the count must start again after each fifth tap.
        if (times.empty())
            for (int k = 0; k < 20; ++k) times.push_back(5000 + 50 * k);
        app::DevTapSeries series;
        int toggles = 0;
        for (const int64_t t : times) toggles += series.tap(t, app::devTapInterval(false));
        EXPECT_EQ(toggles, c.toggles) << c.what;
    }
    app::DevTapSeries slow;
    int toggles = 0;
    // Gaps of 250 ms would break the series under the shorter interval used above.
    for (const int64_t t : {1000, 1250, 1500, 1750, 2000}) toggles += slow.tap(t, app::devTapInterval(true));
    EXPECT_EQ(toggles, 1) << "Windows allows 300 ms between taps";
}

// The return value is the new state, so false means that the mode has just been switched off.
// Switching off erases the key, since even an odd value left under it would count as on.
TEST(SettingsRules, DeveloperModeIsThePresenceOfRealuser) {
    Json lobal{{"realuser", Json::object({{"odd", 1}})}};
    EXPECT_FALSE(app::toggleDeveloperMode(lobal, "dev")) << "present in any form counts as on";
    EXPECT_FALSE(lobal.contains("realuser"));
    EXPECT_TRUE(app::toggleDeveloperMode(lobal, "dev"));
    EXPECT_EQ(lobal["realuser"], "dev");
}

}  // namespace
