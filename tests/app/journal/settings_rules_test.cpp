// The rules behind the settings panel: the midline choice, the developer tap series, developer
// mode and deleting all data across months, divisions and both folders.
#include <gtest/gtest.h>

#include "app/journal/month_data.h"
#include "app/journal/settings_rules.h"
#include "support/journal_data_fixture.h"

namespace {

using app::Json;
using app::Midline;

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
    EXPECT_EQ(app::midlineChoice(Json{{"noMidPt", false}, {"verticalMidpt", nullptr}}), Midline::Horizontal);
}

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
        if (times.empty())
            for (int k = 0; k < 20; ++k) times.push_back(5000 + 50 * k);
        app::DevTapSeries series;
        int toggles = 0;
        for (const int64_t t : times) toggles += series.tap(t, app::devTapInterval(false));
        EXPECT_EQ(toggles, c.toggles) << c.what;
    }
    app::DevTapSeries slow;
    int toggles = 0;
    for (const int64_t t : {1000, 1250, 1500, 1750, 2000}) toggles += slow.tap(t, app::devTapInterval(true));
    EXPECT_EQ(toggles, 1) << "Windows allows 300 ms between taps";
}

TEST(SettingsRules, DeveloperModeIsThePresenceOfRealuser) {
    Json lobal{{"realuser", Json::object({{"odd", 1}})}};
    EXPECT_FALSE(app::toggleDeveloperMode(lobal, "dev")) << "present in any form counts as on";
    EXPECT_FALSE(lobal.contains("realuser"));
    EXPECT_TRUE(app::toggleDeveloperMode(lobal, "dev"));
    EXPECT_EQ(lobal["realuser"], "dev");
}

class DeleteAllTest : public testsupport::JournalDataTest {
protected:
    // Three months of two divisions each, with values and notes.
    void putThreeMonths() {
        for (const char* month : {"Jan", "Feb", "Mar"})
            putDocument(std::string("wendleDat_") + month + ".json", R"({
                "R": {"Itch": [1, 2, 3], "Energy": [4, 5], "notes": ["a", "b"], "startDiv": "00:00",
                      "timeDivName": "Morning", "datyear": 2027},
                "O": {"Itch": [7], "notes": ["evening"], "startDiv": "18:00", "timeDivName": "Evening"}})");
    }
};

TEST_F(DeleteAllTest, EveryValueAndNoteGoesFromEveryMonthDivisionAndFolder) {
    app::Journal& a = at("2027-03-15 10:00");
    putThreeMonths();
    putDocument("wendleDat_Oct.json", R"({"R": {"Itch": [9], "startDiv": "00:00"}})");  // past a gap: on disk only
    putDocument("indicators_data.json", R"([{"name": "Itch"}])");
    putTemporary("wendleDat_Feb.json", R"({"R": {"Itch": [1, 2, 3]}})");
    putTemporary("wendleDat_Mar15.zip", "zip");
    putTemporary("unrelated.txt", "keep");
    app::loadAllMonths(a);
    a.dailyIndicators = Json::array({{{"name", "Itch"}, {"itype", "numeric"}}});
    a.lobal["headerText"] = "My header";
    a.BB.correlationReady = true;
    ASSERT_FALSE(a.BB.didata.contains("Oct"));

    const app::DeleteAllResult result = app::deleteAllData(a);
    EXPECT_TRUE(result.complete());
    const Json emptyR = {{"startDiv", "00:00"}, {"timeDivName", "Morning"}, {"datyear", 2027}};
    const Json emptyO = {{"startDiv", "18:00"}, {"timeDivName", "Evening"}};
    for (const char* month : {"Jan", "Feb", "Mar"}) {
        const Json file = documentJson(std::string("wendleDat_") + month + ".json");
        EXPECT_EQ(file["R"], emptyR) << month;
        EXPECT_EQ(file["O"], emptyO) << month;
        EXPECT_EQ(a.BB.didata[month]["R"], emptyR) << month;
        EXPECT_EQ(a.BB.didata[month]["O"], emptyO) << month;
    }
    EXPECT_EQ(documentJson("wendleDat_Oct.json"), Json({{"R", {{"startDiv", "00:00"}}}}));
    EXPECT_FALSE(std::filesystem::exists(parts->folders.temporary() / "wendleDat_Feb.json"));
    EXPECT_FALSE(std::filesystem::exists(parts->folders.temporary() / "wendleDat_Mar15.zip"));
    EXPECT_TRUE(std::filesystem::exists(parts->folders.temporary() / "unrelated.txt"));
    EXPECT_EQ(documentJson("indicators_data.json"), Json::parse(R"([{"name": "Itch"}])"));
    EXPECT_EQ(documentJson("Defaults.json")["headerText"], "My header");
    EXPECT_FALSE(a.BB.correlationReady);
}

TEST_F(DeleteAllTest, AMonthThatCannotBeWrittenKeepsItsDataOnDiskAndInMemory) {
    app::Journal& a = at("2027-03-15 10:00");
    putThreeMonths();
    putDocument("wendleDat_Aug.json", "{ damaged");
    app::loadAllMonths(a);
    parts->files.failBeforeRenameForTest(true);
    const app::DeleteAllResult result = app::deleteAllData(a);
    EXPECT_FALSE(result.complete());
    EXPECT_EQ(result.notWritten, (std::vector<std::string>{"Jan", "Feb", "Mar"}));
    EXPECT_EQ(result.notRead, std::vector<std::string>{"Aug"});
    EXPECT_FALSE(result.settingsSaved);
    for (const char* month : {"Jan", "Feb", "Mar"}) {
        EXPECT_EQ(documentJson(std::string("wendleDat_") + month + ".json")["R"]["Itch"], Json::array({1, 2, 3}));
        EXPECT_EQ(a.BB.didata[month]["R"]["Itch"], Json::array({1, 2, 3})) << "the screen shows what disk holds";
    }
    EXPECT_EQ(document("wendleDat_Aug.json"), "{ damaged");
}

}  // namespace
