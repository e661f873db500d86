/*
 * Puts month files into a test folder, loads them as of a fixed moment and checks which months,
 * divisions and names end up in memory. Loading starts at the month of that moment and walks back
 * one month at a time until a gap, a month of another year or the full round of twelve ends it.
 * The divisions in use come from the current month, or from the month before when the current one
 * is new. Several tests then save a month, because a file that could not be used is kept aside at
 * that point and not while loading.
 */
#include <gtest/gtest.h>

#include "app/journal/month_data.h"
#include "support/journal_data_fixture.h"

namespace {

using app::Json;

class MonthLoadingTest : public testsupport::JournalDataTest {};

// January and any text that is no month name share one answer, so an unknown or empty name leads
// to December and not to an error.
TEST(GetPrevMonth, MonthBeforeAndDecemberForAnythingElse) {
    const struct {
        const char *month, *previous;
    } cases[] = {{"Jan", "Dec"}, {"Mar", "Feb"}, {"Dec", "Nov"}, {"Foo", "Dec"}, {"", "Dec"}};
    for (const auto& c : cases) EXPECT_EQ(app::getPrevMonth(c.month), c.previous) << c.month;
}

// January has no file, so the walk from March ends at February; December's file exists but lies
// behind the gap and must not be loaded.
TEST_F(MonthLoadingTest, WalkStopsAtTheFirstMissingMonth) {
    app::Journal& a = at("2027-03-15 10:00");
    for (const char* m : {"Mar", "Feb", "Dec"}) putDocument(std::string("wendleDat_") + m + ".json", R"({"R":{}})");
    app::loadAllMonths(a);
    EXPECT_TRUE(a.BB.didata.contains("Mar"));
    EXPECT_TRUE(a.BB.didata.contains("Feb"));
    EXPECT_FALSE(a.BB.didata.contains("Jan"));
    EXPECT_FALSE(a.BB.didata.contains("Dec"));
}

TEST_F(MonthLoadingTest, WalkCrossesTheYearAndEndsAfterElevenMonths) {
    // With all twelve files present no gap ends the walk, so its length must: from February it
    // goes back through January and December to March, eleven steps, and a twelfth would reach
    // February again.
    app::Journal& a = at("2027-02-10 10:00");
    for (const char* m : {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"})
        putDocument(std::string("wendleDat_") + m + ".json", R"({"R":{"Itch":[1]}})");
    app::loadAllMonths(a);
    EXPECT_EQ(a.BB.didata.size(), 12u);
    EXPECT_EQ(a.BB.didata["Mar"]["R"]["Itch"], Json::array({1}));
}

TEST_F(MonthLoadingTest, ReloadDropsMonthsPastANewGap) {
    app::Journal& a = at("2027-03-15 10:00");
    for (const char* m : {"Mar", "Feb", "Jan"}) putDocument(std::string("wendleDat_") + m + ".json", R"({"R":{}})");
    app::loadAllMonths(a);
    // January's file is still there, but February's is gone, so the second load can no longer
    // reach it. Both months must also leave memory, or the journal would go on showing months that
    // a fresh start would not load.
    std::filesystem::remove(parts->folders.documents() / "wendleDat_Feb.json");
    app::loadAllMonths(a);
    EXPECT_FALSE(a.BB.didata.contains("Feb"));
    EXPECT_FALSE(a.BB.didata.contains("Jan"));
}

TEST_F(MonthLoadingTest, CurrentMonthOfTheOldLayoutBecomesDivisionRAndIsReportedOnce) {
    app::Journal& a = at("2027-03-15 10:00");
    std::vector<std::string> reports;
    // The hook collects the messages by reference, so the list has to outlive the load that fills
    // it.
    a.hooks.logglyLog = [&](const std::string& m) { reports.push_back(m); };
    putDocument("wendleDat_Mar.json", R"({"Queasy":[1,2],"notes":["a"]})");
    // February has the old layout too, with its lists at the top level and no division around
    // them. It is converted in the same way but adds no second report.
    putDocument("wendleDat_Feb.json", R"({"Queasy":[5]})");
    app::loadAllMonths(a);
    EXPECT_EQ(reports, std::vector<std::string>{"a user with no valid keys: ROYGBV"});
    EXPECT_EQ(a.BB.didata["Mar"]["R"]["Queasy"], Json::array({1, 2}));
    EXPECT_EQ(a.BB.didata["Mar"]["R"]["timeDivName"], "All day");
    EXPECT_EQ(a.BB.didata["Feb"]["R"]["Queasy"], Json::array({5}));
    EXPECT_EQ(a.BB.didata["Feb"]["R"]["startDiv"], "00:00");
    EXPECT_EQ(a.BB.TIMEDIVS, (Json{{"R", "00:00"}}));
}

// A new month goes on with the divisions of the month before (keys, names, starts, not their
// values); a month with no month before it in memory is one division, "All day". Last year's
// file of the month counts as new: its own divisions give way, its data are for the year check.
TEST_F(MonthLoadingTest, ANewMonthTakesTheDivisionsOfTheMonthBefore) {
    // Three divisions with a value in R alone, so the checks can tell inherited keys, names and
    // starts from values, which must stay behind in March.
    const char* const march = R"({"R":{"startDiv":"00:00","timeDivName":"Night","Itch":[3]},
                                   "O":{"startDiv":"08:00","timeDivName":"Day"},"B":{"startDiv":"17:00","timeDivName":"Evening"}})";
    {
        app::Journal& a = at("2027-04-01 09:00");
        putDocument("wendleDat_Mar.json", march);
        app::loadAllMonths(a);
        EXPECT_EQ(a.BB.TIMEDIVS, (Json{{"R", "00:00"}, {"O", "08:00"}, {"B", "17:00"}}));
        EXPECT_EQ(a.lobal["orderedDivs"], Json::array({"R", "O", "B"}));
        EXPECT_EQ(a.BB.didata["Apr"]["O"], (Json{{"startDiv", "08:00"}, {"timeDivName", "Day"}}));
        EXPECT_FALSE(a.BB.didata["Apr"]["R"].contains("Itch"));
        // Past months keep their own names.
        EXPECT_EQ(a.BB.didata["Mar"]["R"]["timeDivName"], "Night");
    }
    {
        app::Journal& a = at("2027-04-03 09:00");
        // The year check works through the known indicators, so Itch has to be one for its list to
        // be emptied and not dropped.
        a.dailyIndicators = Json::parse(R"([{"name":"Itch","itype":"numeric"}])");
        putDocument("wendleDat_Mar.json", march);
        // April's file is stamped 2026 while the calendar says 2027. Its division V has no
        // counterpart in March and goes, R takes March's name Night, and O and B are added.
        putDocument("wendleDat_Apr.json", R"({"R":{"datyear":2026,"timeDivName":"Old","Itch":[9,9]},
                                               "V":{"startDiv":"20:00","datyear":2026,"Itch":[9]}})");
        app::loadAllMonths(a);
        EXPECT_EQ(a.BB.TIMEDIVS, (Json{{"R", "00:00"}, {"O", "08:00"}, {"B", "17:00"}}));
        EXPECT_EQ(a.BB.didata["Apr"]["R"]["timeDivName"], "Night");
        EXPECT_FALSE(a.BB.didata["Apr"].contains("V"));
        // The stamp stays on every division, so the year check still empties them all.
        app::checkDateCurrent(a);
        EXPECT_EQ(a.BB.didata["Apr"]["R"]["Itch"], Json::array());
        // B came from March and had no stamp in April's file; after the check it carries the
        // current year like the others.
        EXPECT_EQ(a.BB.didata["Apr"]["B"]["datyear"], 2027);
    }
    // Neither June nor May has a file here, so there are no divisions to take over. R starts at
    // 00:00 in the division table, while the month itself holds just an empty R.
    app::Journal& a = at("2027-06-01 09:00");
    app::loadAllMonths(a);
    EXPECT_EQ(a.BB.TIMEDIVS, (Json{{"R", "00:00"}}));
    EXPECT_EQ(a.BB.didata["Jun"], (Json{{"R", Json::object()}}));
}

// A month stamped with another year than the calendar expects there is a file left from an
// earlier year: the walk back ends before it, and the next write over it keeps it aside.
TEST_F(MonthLoadingTest, WalkStopsAtAMonthOfAnotherYear) {
    // Seen from January 2028 the December before it belongs to 2027, so the stamp 2026 does not
    // fit. November's 2027 would fit, but it lies behind the month that ended the walk.
    app::Journal& a = at("2028-01-10 10:00");
    putDocument("wendleDat_Jan.json", R"({"R":{"datyear":2028}})");
    putDocument("wendleDat_Dec.json", R"({"R":{"datyear":2026,"Itch":[4]}})");
    putDocument("wendleDat_Nov.json", R"({"R":{"datyear":2027,"Itch":[5]}})");
    app::loadAllMonths(a);
    EXPECT_FALSE(a.BB.didata.contains("Dec"));
    EXPECT_FALSE(a.BB.didata.contains("Nov"));
    // December is not in memory after the load, so this line creates it; without it the save would
    // have no month to write over the old file.
    a.BB.didata["Dec"]["R"]["Itch"] = Json::array({1});
    ASSERT_TRUE(app::saveWholeMonth(a, a.dailyIndicators, "Dec"));
    bool keptAside = false;
    // The search goes through subfolders and by content, so it does not depend on where the copy
    // is put or what it is called. January and November are stamped 2028 and 2027, so they cannot
    // be taken for it.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(parts->folders.documents()))
        keptAside = keptAside || (entry.path().filename() != "wendleDat_Dec.json" &&
                                  testsupport::TempFolders::get(entry.path()).find("2026") != std::string::npos);
    EXPECT_TRUE(keptAside) << "the December of 2026 is kept before it is replaced";
}

TEST_F(MonthLoadingTest, DivisionsAreOrderedAndEqualStartsCorrectedInMemoryOnly) {
    app::Journal& a = at("2027-03-15 10:00");
    putDocument("wendleDat_Mar.json", R"({"R":{"timeDivName":"Night"},"Y":{"startDiv":"08:00","timeDivName":"B"},
                                           "O":{"startDiv":"08:00","timeDivName":"A"},"Queasy":[1]})");
    putDocument("wendleDat_Feb.json", R"({"R":{"timeDivName":"Old"},"O":{"timeDivName":"Old O"}})");
    app::loadAllMonths(a);
    EXPECT_EQ(a.lobal["orderedDivs"], Json::array({"R", "Y", "O"}));
    // R has no start in the file and counts as 00:00. Y and O both start at 08:00, so O, the later
    // in the order, moves on an hour to 09:00, while the month's own data keep 08:00 as the next
    // check shows.
    EXPECT_EQ(a.BB.TIMEDIVS, (Json{{"R", "00:00"}, {"Y", "08:00"}, {"O", "09:00"}}));
    EXPECT_EQ(a.BB.didata["Mar"]["O"]["startDiv"], "08:00");
    EXPECT_EQ(a.BB.timeDivNames, (Json{{"R", "Night"}, {"Y", "B"}, {"O", "A"}}));
    // Earlier months keep their own names: their data were recorded under them.
    EXPECT_EQ(a.BB.didata["Feb"]["R"]["timeDivName"], "Old");
    EXPECT_EQ(a.BB.didata["Feb"]["O"]["timeDivName"], "Old O");
    EXPECT_EQ(a.BB.didata["Mar"]["Queasy"], Json::array({1}));  // not a division: left alone
}

// Files of any content load without a crash; what cannot be a month reads as no month and is
// kept aside before the first write over it.
TEST_F(MonthLoadingTest, AnyCurrentMonthFileLoadsSafely) {
    // Brackets nested 100,000 deep can exhaust the stack of a reader that calls itself for each
    // level, so this content checks that depth is refused and noted as damage.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // Damaged means the text does not parse, is not an object or holds a division that is not one.
    // An empty object, a start of the wrong type, an unknown key or a list with an enormous day
    // number still counts as a month.
    const struct {
        std::string content;
        bool damaged;
    } cases[] = {{"", true},      {"{\"R\":{\"Que", true},       {"not json", true},  {"[1,2,3]", true},
                 {"5", true},     {"null", true},                 {deep, true},        {"{\"R\":[1,2]}", true},
                 {"{}", false},   {"{\"R\":{\"startDiv\":7}}", false}, {"{\"1\":{},\"R\":{}}", false},
                 {"{\"R\":{\"Itch\":{\"1\":\"x\",\"99999999\":1}}}", false}};
    for (const auto& c : cases) {
        app::Journal& a = at("2027-03-15 10:00");
        putDocument("wendleDat_Mar.json", c.content);
        app::loadAllMonths(a);
        EXPECT_TRUE(a.BB.TIMEDIVS.is_object()) << c.content.substr(0, 40);
        // Even a damaged file must leave a usable division R in memory, since the save below
        // writes the month from there.
        ASSERT_TRUE(a.BB.didata["Mar"]["R"].is_object()) << c.content.substr(0, 40);
        EXPECT_EQ(a.QV.isNotedDamaged(engine::Folder::Documents, "wendleDat_Mar.json"), c.damaged)
            << c.content.substr(0, 40);
        EXPECT_TRUE(app::saveWholeMonth(a, a.dailyIndicators, "Mar"));
        // The save leaves the month and the indicator list, so a third name is the copy kept
        // aside. The count needs each case to begin without files from the case before.
        const bool keptAside = testsupport::TempFolders::names(parts->folders.documents()).size() == 3;
        EXPECT_EQ(keptAside, c.damaged) << c.content.substr(0, 40);
    }
}

TEST_F(MonthLoadingTest, SaveWholeMonthWritesTheListAndTheMonthWhenHeld) {
    app::Journal& a = at("2027-03-15 10:00");
    a.dailyIndicators = Json::array({Json{{"name", "Itch"}, {"itype", "numeric"}}});
    a.BB.didata["Mar"] = Json{{"R", Json{{"Itch", Json::array({1, 2})}}}};
    // February is not in memory: the call still succeeds and writes the indicator list, but must
    // not create an empty month file.
    EXPECT_TRUE(app::saveWholeMonth(a, a.dailyIndicators, "Feb"));
    EXPECT_TRUE(hasDocument("indicators_data.json"));
    EXPECT_FALSE(hasDocument("wendleDat_Feb.json"));
    EXPECT_TRUE(app::saveWholeMonth(a, a.dailyIndicators, "Mar"));
    EXPECT_EQ(documentJson("wendleDat_Mar.json"), a.BB.didata["Mar"]);
    EXPECT_EQ(documentJson("indicators_data.json"), a.dailyIndicators);
}

}  // namespace
