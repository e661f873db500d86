/*
 * Checks how the divisions of a day, letters with a start time each, are chosen by the clock,
 * stepped through, ordered and corrected. Most of the functions take the starts and the present
 * time as arguments, and so need no journal. The last two tests go through a journal instead,
 * where the starts come from BB.TIMEDIVS, the order from lobal["orderedDivs"] and the day shown
 * from NUMDAY. Starts are sorted first and corrected afterwards, because the correction works
 * along the order it is given.
 */
#include "app/journal/time_slots.h"

#include <gtest/gtest.h>

#include "support/journal_data_fixture.h"

namespace {

using app::Json;
// At the 10:00 used by the stepping and arrow tests, R and O have begun and Y has not.
const Json kROY = Json{{"R", "00:00"}, {"O", "08:00"}, {"Y", "16:00"}};
const std::vector<std::string> kOrder{"R", "O", "Y"};

// The times are padded with zeros, so their order as text is their order on the clock. "24:00" is
// allowed as a value beyond the day's last minute.
TEST(GetHigherTime, LaterOfTwoFirstWhenEqual) {
    EXPECT_EQ(app::getHigherTime("08:30", "08:30"), "08:30");
    EXPECT_EQ(app::getHigherTime("08:30", "09:00"), "09:00");
    EXPECT_EQ(app::getHigherTime("09:00", "08:59"), "09:00");
    EXPECT_EQ(app::getHigherTime("23:59", "24:00"), "24:00");
}

// A division becomes current one minute after its start: at 08:00 it is still R and at 08:01 it is
// O. At 00:00 not even R has begun, and the answer is R because that is the fallback.
TEST(GetTimeSlot, LatestStartBeforeThePresentMinute) {
    const struct {
        const char *now, *slot;
    } cases[] = {{"07:59", "R"}, {"08:00", "R"}, {"08:01", "O"}, {"15:59", "O"}, {"23:59", "Y"}, {"00:00", "R"}};
    for (const auto& c : cases) EXPECT_EQ(app::getTimeSlot(kROY, c.now), c.slot) << c.now;
}

TEST(GetTimeSlot, RWhenNothingHasBegunAndAStartThatIsNoTextEndsTheScan) {
    EXPECT_EQ(app::getTimeSlot(Json{{"O", "08:00"}}, "07:00"), "R");
    // Y began at 09:00 and would be current at 10:00, but the number under O ends the scan before
    // Y can be taken.
    EXPECT_EQ(app::getTimeSlot(Json{{"R", "00:00"}, {"O", 5}, {"Y", "09:00"}}, "10:00"), "R");
    EXPECT_EQ(app::getTimeSlot(Json::array(), "10:00"), "R");
}

// Today only R and O can be reached, so a step forward from O wraps to R, and a step back from R
// lands on O instead of Y. For yesterday all three are open. A letter that is not in the order,
// such as X, leads to R.
TEST(NextDivision, WrapsAndKeepsTodaysFutureDivisionsOutOfReach) {
    const struct {
        const char* from;
        int direction;
        bool today;
        const char* expected;
    } cases[] = {
        {"R", +1, true, "O"},  {"O", +1, true, "R"},  {"Y", +1, true, "R"},  // 10:00 today, Y not begun
        {"O", +1, false, "Y"}, {"Y", +1, false, "R"},                        // yesterday
        {"R", -1, true, "O"},  {"O", -1, true, "R"},  {"X", +1, true, "R"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(app::nextDivision(kOrder, kROY, c.from, c.direction, "10:00", c.today), c.expected)
            << c.from << " " << c.direction << (c.today ? " today" : " yesterday");
}

// The next arrow goes at the last reachable division, not at the last one in the order: O hides it
// today because Y has not begun, but shows both arrows for a past day.
TEST(TimeArrows, HiddenAtTheEndsAndAtTheCurrentDivisionOfToday) {
    const struct {
        const char* key;
        bool today;
        int reachable;
        bool hidePrevious, hideNext;
    } cases[] = {{"R", true, 2, true, false}, {"O", true, 2, false, true}, {"O", false, 3, false, false},
                 {"Y", false, 3, false, true}};
    for (const auto& c : cases) {
        const app::TimeArrows a = app::timeArrows(kOrder, kROY, c.key, "10:00", c.today);
        EXPECT_EQ(a.reachable, c.reachable) << c.key;
        EXPECT_EQ(a.hidePrevious, c.hidePrevious) << c.key;
        EXPECT_EQ(a.hideNext, c.hideNext) << c.key;
    }
    // A lone division is first and last at once, so both arrows go.
    const app::TimeArrows single = app::timeArrows({"R"}, Json{{"R", "00:00"}}, "R", "10:00", true);
    EXPECT_EQ(single.reachable, 1);
    EXPECT_TRUE(single.hidePrevious && single.hideNext);
}

TEST(OrderAndCorrection, EqualStartsMoveAnHourLaterInCascade) {
    // The order goes by start and not by letter or by place in the object, so Y at 08:00 comes
    // before O at 12:00.
    EXPECT_EQ(app::orderTimeSlots(Json{{"R", "00:00"}, {"O", "12:00"}, {"Y", "08:00"}}),
              (std::vector<std::string>{"R", "Y", "O"}));
    const struct {
        Json times, expected;
    } cases[] = {
        {Json{{"R", "00:00"}, {"O", "08:00"}, {"Y", "08:00"}}, Json{{"R", "00:00"}, {"O", "08:00"}, {"Y", "09:00"}}},
        {Json{{"R", "00:00"}, {"O", "23:00"}, {"Y", "23:00"}}, Json{{"R", "00:00"}, {"O", "23:00"}, {"Y", "24:00"}}},
        {Json{{"R", "00:00"}, {"O", "08:00"}, {"Y", "08:00"}, {"G", "08:30"}},
         Json{{"R", "00:00"}, {"O", "08:00"}, {"Y", "09:00"}, {"G", "10:30"}}},
    };
    for (const auto& c : cases) {
        // The order is taken from the uncorrected starts. In the last case Y moves from 08:00 to
        // 09:00, which puts it past G at 08:30, and G then moves two hours to 10:30 so that it
        // stays behind Y. A start of 23:00 becomes "24:00" and does not wrap to midnight, which
        // would put it first.
        const auto order = app::orderTimeSlots(c.times);
        EXPECT_EQ(app::elimDupTimes(c.times, order), c.expected) << c.times.dump();
    }
    // A corrected start in hour 24 sorts after every time of the clock and never becomes current.
    EXPECT_EQ(app::getTimeSlot(Json{{"R", "00:00"}, {"Y", "24:00"}}, "23:59"), "R");
}

TEST(DivisionDefaults, StartAndNameFilledOnlyWhenMissing) {
    Json division = Json{{"timeDivName", "AM"}};
    app::setTimeRange(&division);
    EXPECT_EQ(division, (Json{{"timeDivName", "AM"}, {"startDiv", "00:00"}}));
    // A null division is accepted and ignored.
    app::setTimeRange(nullptr);
    // Queasy stands beside the divisions in the month but is an array, so it must neither appear
    // among the starts nor be changed. R lacks a start, and reading the ranges writes the default
    // into the month itself.
    Json month = Json{{"R", Json::object()}, {"O", Json{{"startDiv", "08:00"}}}, {"Queasy", Json::array({1})}};
    EXPECT_EQ(app::getTimeRanges(month), (Json{{"R", "00:00"}, {"O", "08:00"}}));
    EXPECT_EQ(month["R"]["startDiv"], "00:00");
    EXPECT_EQ(month["Queasy"], Json::array({1}));
}

class TimeSlotAppTest : public testsupport::JournalDataTest {};

TEST_F(TimeSlotAppTest, ArrowsFollowTheDayShown) {
    app::Journal& a = at("2027-03-15 10:00");
    a.BB.TIMEDIVS = kROY;
    a.lobal["orderedDivs"] = kOrder;
    // The clock stands on the 15th, so this day counts as today and Y is out of reach. On the
    // 14th, set below, the same hour no longer limits anything.
    a.NUMDAY = 15;
    EXPECT_EQ(app::timeArrowsFor(a, std::string("O")).reachable, 2);
    a.NUMDAY = 14;
    a.BB.DIV = "O";
    EXPECT_EQ(app::timeArrowsFor(a, std::nullopt).reachable, 3);
    EXPECT_EQ(app::getNextDiv(a, "Y", +1), "R");
    a.NUMDAY = 15;
    EXPECT_EQ(app::getNextDiv(a, "O", +1), "R");
}

// Without a stored order the step falls back to R alone, which wraps onto itself, and that order
// is stored in lobal for later calls.
TEST_F(TimeSlotAppTest, GetNextDivGivesOrderedDivsWhenMissing) {
    app::Journal& a = at("2027-03-15 10:00");
    a.lobal.erase("orderedDivs");
    EXPECT_EQ(app::getNextDiv(a, "R", +1), "R");
    EXPECT_EQ(a.lobal["orderedDivs"], Json::array({"R"}));
}

}  // namespace
