// The rules of the day divisions without a screen: the start-time correction and its cascade,
// where a dragged division lands, which keys of the settings can be used, and saving divisions
// into the data tree and the month files without losing a recorded value.
#include "app/journal/day_divisions.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "app/journal/month_data.h"
#include "toolkit/saveload.h"
#include "support/journal_data_fixture.h"

namespace {

using app::Json;
using Starts = std::array<std::string, app::MAXDIVS>;

// The hour wraps at 24 and, if it is then not greater than the hour of the row above, becomes that
// hour plus one, wrapped again. So "7" below 08:00 gives 09:00, "99:00" gives 99 mod 24 = 03:00,
// and "23:15" below 23:00 gives 00:15. The comparison is by hour alone, which is why "08:45" below
// 08:00 moves to 09:45. A single minute digit counts as tens: "10:5" is 10:50.
TEST(CorrectStartTime, HoursWrapAndRiseAboveTheRowAboveMinutesAreFilledOrRefused) {
    const struct {
        const char *typed, *above;
        // An empty optional means the text is refused, which is different from being corrected to
        // some other time.
        std::optional<std::string> expected;
    } cases[] = {
        {"25", "00:00", "01:00"},    {"7", "08:00", "09:00"},     {"10:5", "08:00", "10:50"},
        {"10:30", "08:00", "10:30"}, {"08:45", "08:00", "09:45"}, {"24:00", "00:00", "01:00"},
        {"23:15", "23:00", "00:15"}, {"99:00", "00:00", "03:00"}, {"7:5", "00:00", "07:50"},
        {"123:00", "08:00", "12:00"}, {" 9:15 ", "08:00", "09:15"}, {"9:", "08:00", "09:00"},
        {"9:123", "08:00", "09:10"}, {"10:30:00", "08:00", "10:30"},
        // Refused: no hour, or minutes that are no minute of an hour.
        {"", "00:00", std::nullopt},  {":", "00:00", std::nullopt},     {"abc", "00:00", std::nullopt},
        {"-1", "00:00", std::nullopt}, {"99:99", "00:00", std::nullopt}, {"10:5x", "08:00", std::nullopt},
        {"10:75", "08:00", std::nullopt}, {"10:x", "08:00", std::nullopt}, {"x9:00", "08:00", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(app::correctStartTime(c.typed, c.above), c.expected) << c.typed;
}

// After the edited row is corrected, each row below is checked against the one above it and moved
// only if its hour is not greater. With 10:00 in row 1, row 2 goes from 08:00 to 11:00, and row 3
// stays because 12 is already above 11. With "23:10" in row 4 and six rows shown, no later hour is
// left for row 5, so the two rows share hour 23 as 23:00 and 23:30.
TEST(SetStartTime, CorrectsEveryRowBelowAndKeepsRoomAfterHour23) {
    const Starts defaults{"00:00", "04:00", "08:00", "12:00", "16:00", "20:00"};
    const struct {
        int row;
        const char* typed;
        // Number of rows on screen, counted from the top. It decides whether a wrap past midnight
        // further down is acceptable.
        int visible;
        Starts expected;
    } cases[] = {
        {1, "10:00", 6, {"00:00", "10:00", "11:00", "12:00", "16:00", "20:00"}},
        {4, "23:10", 6, {"00:00", "04:00", "08:00", "12:00", "23:00", "23:30"}},
        {5, "21", 6, {"00:00", "04:00", "08:00", "12:00", "16:00", "21:00"}},
        {5, "16:30", 6, {"00:00", "04:00", "08:00", "12:00", "16:00", "17:30"}},
        // Hidden rows may wrap past midnight; a larger count places them again.
        {3, "23:00", 4, {"00:00", "04:00", "08:00", "23:00", "00:00", "20:00"}},
        {1, "23:59", 2, {"00:00", "23:59", "00:00", "12:00", "16:00", "20:00"}},
    };
    for (const auto& c : cases) {
        // setStartTime edits the array in place, so each case needs its own copy of the defaults.
        Starts starts = defaults;
        EXPECT_EQ(app::setStartTime(starts, c.row, c.typed, c.visible), app::StartTimeChange::Stored) << c.typed;
        EXPECT_EQ(starts, c.expected) << "row " << c.row << " set to " << c.typed;
    }
}

// Start times always increase down the shown rows: a time that would send a shown row back past
// midnight is refused, and rows a larger count shows start after the last one.
TEST(SetStartTime, ShownStartsNeverGoBackwards) {
    const Starts defaults{"00:00", "04:00", "08:00", "12:00", "16:00", "20:00"};
    // The same kind of entries as the hidden-row cases above, but with one more row shown. 23:00
    // in row 3 pushes row 4 to 00:00, which is harmless with four rows shown and refused with
    // five. The refusal must leave the array untouched, including rows the cascade would already
    // have passed.
    for (const auto& [row, typed, visible] : std::vector<std::tuple<int, std::string, int>>{{3, "23:00", 5}, {1, "23:59", 3}}) {
        Starts starts = defaults;
        EXPECT_EQ(app::setStartTime(starts, row, typed, visible), app::StartTimeChange::WouldGoBackwards) << typed;
        EXPECT_EQ(starts, defaults);
    }
    EXPECT_TRUE(app::startsIncrease(defaults, 6));
    Starts late{"00:00", "17:00", "08:00", "12:00", "16:00", "20:00"};
    // Row 2 at 08:00 lies below row 1 at 17:00, so the first three rows do not increase.
    EXPECT_FALSE(app::startsIncrease(late, 3));
    // Going from two shown rows to four places rows 2 and 3: 08:00 is not above 17:00 and becomes
    // 18:00, then 12:00 becomes 19:00. Row 4 stays hidden and keeps 16:00, although that is now
    // earlier than the row above it.
    ASSERT_TRUE(app::placeNewRows(late, 2, 4));
    EXPECT_EQ(late, (Starts{"00:00", "17:00", "18:00", "19:00", "16:00", "20:00"}));
    Starts full{"00:00", "23:00", "08:00", "12:00", "16:00", "20:00"};
    // After 23:00 there is no hour left for a third row, so the call fails and row 2 keeps its old
    // value.
    EXPECT_FALSE(app::placeNewRows(full, 2, 3));
    EXPECT_EQ(full[2], "08:00");
}

TEST(SetStartTime, TheFirstRowAndRefusedTimesChangeNothing) {
    const Starts defaults{"00:00", "04:00", "08:00", "12:00", "16:00", "20:00"};
    // Row 0 is fixed at the start of the day, and row 6 is one past the last index, 5. Both report
    // NotATime, just as unreadable text does, so a caller cannot tell these cases apart by the
    // result.
    for (const auto& [row, typed] : std::vector<std::pair<int, std::string>>{{0, "05:00"}, {2, "abc"}, {2, "10:75"}, {6, "1"}}) {
        Starts starts = defaults;
        EXPECT_EQ(app::setStartTime(starts, row, typed), app::StartTimeChange::NotATime) << typed;
        EXPECT_EQ(starts, defaults);
    }
}

// The dragged row's own position is ignored; it goes before the first other row whose y is
// strictly greater than the drop. Dropping row 0 at 900 skips 850 and stops at 1000, giving 1, 0,
// 2, 3. The comparison is strict: row 2 dropped at exactly 850 stays below row 1, while 849 puts
// it above.
TEST(DropOrder, TheDraggedRowGoesBeforeTheFirstRowBelowItsDropOrLast) {
    const std::vector<double> ys{700, 850, 1000, 1150};
    const struct {
        int dragged;
        double droppedY;
        std::vector<int> expected;
    } cases[] = {
        {0, 700, {0, 1, 2, 3}},   {0, 900, {1, 0, 2, 3}},  {0, 1500, {1, 2, 3, 0}}, {3, 600, {3, 0, 1, 2}},
        {3, 800, {0, 3, 1, 2}},   {1, 1150, {0, 2, 3, 1}}, {2, 850, {0, 1, 2, 3}},  {2, 849, {0, 2, 1, 3}},
    };
    for (const auto& c : cases) EXPECT_EQ(app::dropOrder(ys, c.dragged, c.droppedY), c.expected) << c.dragged << "@" << c.droppedY;
}

// The order of the settings is kept, and a repeated key counts at its first place. Entries that
// are not strings are skipped without an error. An empty list, a bare string or null falls back to
// R, so there is at least one division to work with.
TEST(DivisionsInUse, UnknownKeysDuplicatesAndMoreThanSixAreLeftOut) {
    const struct {
        Json ordered;
        std::vector<std::string> expected;
    } cases[] = {
        {Json::array({"R", "O"}), {"R", "O"}},
        {Json::array({"R", "X", "R", 5, "O", "notes"}), {"R", "O"}},
        {Json::array({"V", "B", "G", "Y", "O", "R", "R"}), {"V", "B", "G", "Y", "O", "R"}},
        {Json::array(), {"R"}},
        {Json("R"), {"R"}},
        {nullptr, {"R"}},
    };
    for (const auto& c : cases) EXPECT_EQ(app::divisionsInUse(c.ordered), c.expected) << c.ordered.dump();
    // The given keys come first in their own order, then the unused ones follow in the fixed order
    // R, O, Y, G, B, V.
    EXPECT_EQ(app::paddedKeys({"Y", "R"}), (std::vector<std::string>{"Y", "R", "O", "G", "B", "V"}));
}

class SaveDivisionsTest : public testsupport::JournalDataTest {
protected:
    // Two months held, each with values in R and O.
    app::Journal& journal() {
        // The clock is set to 10 March, so "Mar" is the current month and "Feb" an earlier one;
        // the tests rely on that difference.
        app::Journal& a = at("2027-03-10 12:00");
        a.dailyIndicators = Json::array({{{"name", "Itch"}, {"itype", "numeric"}}, {{"name", "Cough"}, {"itype", "yesno"}}});
        a.BB.didata = {
            {"Mar", {{"R", {{"Itch", {1, 2, 3}}, {"Cough", {true, false}}, {"startDiv", "00:00"}, {"timeDivName", "Night"}}},
                     {"O", {{"Itch", {5, 5}}, {"notes", {"a note"}}, {"startDiv", "09:00"}, {"timeDivName", "Day"}}}}},
            {"Feb", {{"R", {{"Itch", {7}}}}, {"O", {{"Itch", {9}}}}}}};
        a.BB.TIMEDIVS = {{"R", "00:00"}, {"O", "09:00"}};
        a.lobal["orderedDivs"] = Json::array({"R", "O"});
        a.lobal["colors"] = {{"background", {{"R", "000000"}, {"O", "112233"}}}};
        return a;
    }
    // Fills the list up to all six keys with default names and starts, as saveDivisions is given a
    // full list plus a count of the rows in use. Rows after the count are spare, so their
    // placeholder colour does not matter.
    std::vector<app::DivisionRow> rows(std::vector<app::DivisionRow> first) {
        for (const std::string key : {"R", "O", "Y", "G", "B", "V"}) {
            bool present = false;
            for (const auto& row : first) present = present || row.key == key;
            if (!present) first.push_back({key, app::defaultDivisionName(key), app::defaultDivisionStart(key), "555555"});
        }
        return first;
    }
};

// Data follow the key while the start belongs to the position: O moves to the first row with its
// values and notes, and takes 00:00.
TEST_F(SaveDivisionsTest, SwappedDivisionsKeepTheirDataAndTakeTheStartOfTheirRow) {
    app::Journal& a = journal();
    ASSERT_TRUE(app::saveDivisions(a, rows({{"O", "Day", "00:00", "112233"}, {"R", "Night", "09:00", "000000"}}), 2));
    // Read back from the written files, so these checks cover what a later start would load and
    // not just the tree in memory.
    const Json march = documentJson("wendleDat_Mar.json"), feb = documentJson("wendleDat_Feb.json");
    EXPECT_EQ(march["O"]["Itch"], Json({5, 5}));
    EXPECT_EQ(march["O"]["notes"], Json({"a note"}));
    EXPECT_EQ(march["R"]["Itch"], Json({1, 2, 3}));
    EXPECT_EQ(march["O"]["startDiv"], "00:00");
    EXPECT_EQ(march["R"]["startDiv"], "09:00");
    EXPECT_EQ(feb["R"]["Itch"], Json({7}));
    EXPECT_FALSE(feb["O"].contains("timeDivName")) << "earlier months keep what they had";
    EXPECT_EQ(a.lobal["orderedDivs"], Json::array({"O", "R"}));
    EXPECT_EQ(a.BB.TIMEDIVS, Json({{"O", "00:00"}, {"R", "09:00"}}));
    EXPECT_EQ(documentJson("indicators_data.json").size(), 2u);
}

TEST_F(SaveDivisionsTest, ADroppedDivisionLosesOnlyTheCurrentMonthAndANewOneIsOfThisMonth) {
    app::Journal& a = journal();
    // The stamp is put on R alone, so finding it on Y below shows that the save copied it.
    a.BB.didata["Mar"]["R"]["datyear"] = 2027;
    ASSERT_TRUE(app::saveDivisions(a, rows({{"R", "Night", "00:00", "999999"}, {"Y", "Early PM", "08:00", "005500"}}), 2));
    const Json march = documentJson("wendleDat_Mar.json"), feb = documentJson("wendleDat_Feb.json");
    EXPECT_FALSE(march.contains("O"));
    // February still holds O's values: dropping a division removes it from the current month's
    // file, not from the history.
    EXPECT_EQ(feb["O"]["Itch"], Json({9}));
    EXPECT_FALSE(a.lobal["colors"]["background"].contains("O"));
    EXPECT_EQ(a.lobal["colors"]["background"]["Y"], "005500");
    // A background chosen on the colour screen stays: this screen does not choose colours.
    EXPECT_EQ(a.lobal["colors"]["background"]["R"], "000000");
    EXPECT_EQ(march["Y"]["startDiv"], "08:00");
    EXPECT_EQ(march["Y"]["timeDivName"], "Early PM");
    EXPECT_EQ(march["Y"]["datyear"], 2027) << "the year stamp is on the new division too";
    EXPECT_FALSE(feb.contains("Y"));
    EXPECT_EQ(a.BB.TIMEDIVS, Json({{"R", "00:00"}, {"Y", "08:00"}}));
}

// Dropping the division that carried the month's year stamp keeps the stamp on the others, so
// the year check still knows the month is this year's and leaves it alone.
TEST_F(SaveDivisionsTest, TheYearStampSurvivesDroppingR) {
    app::Journal& a = journal();
    a.BB.didata["Mar"]["R"]["datyear"] = 2027;
    const Json tenDays = Json(std::vector<int>(10, 5));  // up to today, the 10th
    // One value for each day up to today, so the comparison after the year check would show values
    // being cleared or added.
    a.BB.didata["Mar"]["O"]["Itch"] = tenDays;
    ASSERT_TRUE(app::saveDivisions(a, rows({{"O", "Day", "00:00", "112233"}}), 1));
    EXPECT_FALSE(documentJson("wendleDat_Mar.json").contains("R"));
    EXPECT_EQ(documentJson("wendleDat_Mar.json")["O"]["datyear"], 2027);
    // Runs after the save, when R is gone from March, so the stamp on O is what it has to go by.
    app::checkDateCurrent(a);
    EXPECT_EQ(a.BB.didata["Mar"]["O"]["Itch"], tenDays);
    EXPECT_EQ(a.BB.didata["Mar"]["O"]["notes"], Json({"a note"}));
}

// A division taken into use never gets a key an earlier month still holds data under: those
// data would come back under the new name.
TEST_F(SaveDivisionsTest, ANewDivisionTakesAKeyNoMonthHolds) {
    app::Journal& a = journal();
    // Drops O from March while February keeps its values, which leaves O looking free if just the
    // current month is considered.
    ASSERT_TRUE(app::saveDivisions(a, rows({{"R", "Night", "00:00", "000000"}}), 1));
    a.BB.didata["Jan"]["Y"] = Json{{"Itch", {1}}};
    std::vector<app::DivisionRow> again = rows({{"R", "Night", "00:00", "000000"}, {"O", "Evening", "17:00", "550000"}});
    // The second row asks for O and gets G, while its name stays. R keeps its key although March
    // holds data under it, because it is already in use.
    ASSERT_TRUE(app::giveFreshKeys(a, again, 2));
    EXPECT_EQ(again[1].key, "G");  // O is February's, Y January's
    EXPECT_EQ(again[1].name, "Evening");
    std::set<std::string> keys;
    // The key given away must be exchanged, not merely overwritten, or the padded list would
    // contain G twice and lack O.
    for (const auto& row : again) keys.insert(row.key);
    EXPECT_EQ(keys.size(), 6u) << "every key once";
    ASSERT_TRUE(app::saveDivisions(a, again, 2));
    EXPECT_EQ(documentJson("wendleDat_Feb.json")["O"]["Itch"], Json({9}));
    EXPECT_FALSE(a.BB.didata["Mar"].contains("O"));
    // All six held: nothing is given.
    for (const char* key : {"G", "B", "V"}) a.BB.didata["Jan"][key] = Json::object();
    // R and G are already in use in March, so the third row is the one needing a key. The empty
    // objects put under January count as held too, so even a month entry without values blocks its
    // key.
    std::vector<app::DivisionRow> full = rows({{"R", "Night", "00:00", "000000"}, {"G", "Evening", "17:00", "550000"},
                                               {"O", "Late", "20:00", "550000"}});
    EXPECT_FALSE(app::giveFreshKeys(a, full, 3));
    EXPECT_EQ(full[2].key, "O");
}

TEST_F(SaveDivisionsTest, ANextStartKeepsADivisionTheSettingsNoLongerName) {
    app::Journal& a = journal();
    ASSERT_TRUE(app::saveDivisions(a, rows({{"R", "Night", "00:00", "000000"}, {"O", "Day", "09:00", "112233"}}), 2));
    // The settings of a run that stopped before writing them, naming R alone.
    putDocument("Defaults.json", R"({"orderedDivs":["R"]})");
    // A second journal on the same platform folders stands for the next start: it shares the files
    // with the first but none of its memory.
    app::Journal next(parts->platform());
    qv::loadDefaults(next.QV);
    // Confirms that the settings alone name just R, so O can only come back from the month files
    // read next.
    ASSERT_EQ(next.lobal["orderedDivs"], Json::array({"R"}));
    app::loadAllMonths(next);
    EXPECT_EQ(next.lobal["orderedDivs"], Json::array({"R", "O"}));
    EXPECT_EQ(next.BB.didata["Mar"]["O"]["Itch"], Json({5, 5}));
    // 09:00 is the start saved with O in March's file; the replaced settings do not contain it.
    EXPECT_EQ(next.BB.TIMEDIVS["O"], "09:00");
}

TEST_F(SaveDivisionsTest, AFileThatCannotBeWrittenIsReportedAndMemoryKeepsTheDivisions) {
    app::Journal& a = journal();
    // A directory with the month file's name makes writing that file fail on any platform.
    std::filesystem::create_directories(parts->folders.documents() / "wendleDat_Feb.json");
    EXPECT_FALSE(app::saveDivisions(a, rows({{"R", "Night", "00:00", "000000"}, {"O", "Day", "09:00", "112233"}}), 2));
    // The failure for February does not keep March from being written, and the result still
    // reports that something went wrong.
    EXPECT_EQ(documentJson("wendleDat_Mar.json")["O"]["Itch"], Json({5, 5}));
    EXPECT_EQ(a.BB.didata["Feb"]["O"]["Itch"], Json({9}));
}

}  // namespace
