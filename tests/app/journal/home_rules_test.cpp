/*
 * Checks the arithmetic behind the home page and its item editor without a screen. The number of
 * indicators gives the page count, which in turn decides the rows each page shows and which page a
 * turn leads to. Other tests cover stepping through days, telling swipes apart, moving a row by
 * dragging, and the base, maximum and name of an indicator. Pages, rows and list positions count
 * from 1.
 */
#include "app/journal/home_rules.h"

#include <gtest/gtest.h>

#include "app/journal/item_editor_rules.h"
#include "app/journal/reorder_rule.h"

namespace app {
namespace {

// The last page holds at most nine rows and earlier ones up to thirteen. So 22 indicators fit two
// pages as 13 + 9, while 23 would leave ten for the last page and need a third.
TEST(NumPages, NineFitOneThenThirteenMore) {
    const std::pair<int, int> cases[] = {{0, 1}, {1, 1}, {9, 1}, {10, 2}, {14, 2}, {22, 2}, {23, 3}, {35, 3}, {36, 4}};
    for (auto [n, pages] : cases) EXPECT_EQ(numPages(n, 13), pages) << n;
}

// With 12 rows a page, no indicator may fall off the last page.
TEST(NumPages, EveryRowHasAPlaceWithTwelvePerPage) {
    // Adding up the rows of the pages catches an indicator that is lost or shown twice, and the
    // last page must also stay within the rows that fit beside the note.
    for (int n = 0; n <= 120; ++n) {
        const int pages = numPages(n, 12);
        int shown = 0;
        for (int page = 1; page <= pages; ++page) {
            const PageRows rows = pageRows(page, pages, n, 12);
            shown += rows.count();
            if (page == pages) {
                EXPECT_LE(rows.count(), kRowsBesideNote) << n;
            }
        }
        EXPECT_EQ(shown, n) << n;
    }
}

// An empty page is expressed by a first row greater than the last: ten indicators all fit on page
// 1, so page 2 runs from 14 to 10 and has only the note.
TEST(PageRows, SplitOfNineTenAndFourteen) {
    struct Case { int n, page, first, last; };
    const Case cases[] = {{9, 1, 1, 9}, {10, 1, 1, 10}, {10, 2, 14, 10}, {14, 1, 1, 13}, {14, 2, 14, 14}};
    for (const auto& c : cases) {
        const PageRows rows = pageRows(c.page, numPages(c.n, 13), c.n, 13);
        EXPECT_EQ(rows.first, c.first) << c.n << "/" << c.page;
        EXPECT_EQ(rows.last, c.last) << c.n << "/" << c.page;
    }
    EXPECT_TRUE(pageRows(2, 2, 10, 13).empty());
}

// The third number is the last day that may be shown. A day beyond it counts as that last day
// before the step: 15 with a last day of 10 goes forward to 1 and back to 9.
TEST(StepDay, WrapsAtBothEndsAndNeverReachesTheFuture) {
    struct Case { int day, step, last, expected; };
    const Case cases[] = {
        {3, -1, 10, 2}, {1, -1, 10, 10}, {10, +1, 10, 1}, {1, +1, 1, 1}, {1, -1, 1, 1},
        {29, +1, 29, 1}, {15, +1, 10, 1}, {15, -1, 10, 9},
    };
    for (const auto& c : cases) EXPECT_EQ(stepDay(c.day, c.step, c.last), c.expected) << c.day << c.step;
}

// The vertical distance is tested first: 100 or more either way cancels the swipe, however wide it
// is. Otherwise at least 100 sideways is needed, and a move to the right gives -1, the previous
// page.
TEST(SwipeDirection, VerticalFirstThenHorizontal) {
    struct Case { double dx, dy; int expected; };
    const Case cases[] = {
        {150, 0, -1}, {-150, 0, +1}, {-150, 120, 0}, {150, -100, 0}, {100, 99, -1},
        {99, 0, 0}, {-99, 0, 0}, {0, 300, 0}, {-100, -99.5, +1},
    };
    for (const auto& c : cases) EXPECT_EQ(swipeDirection(c.dx, c.dy), c.expected) << c.dx << "," << c.dy;
}

// While graphing, a last page without indicators is left out of the round. With 26 indicators,
// pages 1 and 2 take 13 each, so page 2 turns forward to 1 and page 1 back to 2. With 14, page 2
// holds a row and stays reachable.
TEST(TurnPage, WrapsAndSkipsTheNoteOnlyPageWhileGraphing) {
    struct Case { int page, step, pages; bool graphing; int n, expected; };
    const Case cases[] = {
        {1, +1, 2, false, 10, 2}, {2, +1, 2, false, 10, 1}, {1, -1, 2, false, 10, 2},
        {1, +1, 2, true, 10, 1},  {1, -1, 2, true, 10, 1},  {1, +1, 3, true, 26, 2},
        {2, +1, 3, true, 26, 1},  {1, -1, 3, true, 26, 2},  {1, +1, 2, true, 14, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(turnPage(c.page, c.step, c.pages, c.graphing, c.n, 13), c.expected)
            << c.page << " " << c.step << " pages " << c.pages << " n " << c.n;
    }
}

TEST(TimeSlotsExplanation, SingularAndPlural) {
    EXPECT_EQ(timeSlotsExplanation(1, 3),
              "You have only 1 slot of your 3 total available because the time of day is earlier than the start "
              "of the next time slot. \n\nYou cannot enter data in the future.");
    EXPECT_NE(timeSlotsExplanation(2, 3).find("only 2 slots of your 3 total"), std::string::npos);
}

// The result is the page's first position plus the number of other rows above the drop. Row 3
// dropped at 450 has rows 1, 2 and 4 above it, giving 1 + 3 = 4.
TEST(ReorderPosition, TapsNeverMoveAndDragsLandBetweenRows) {
    // Rows 1..5 of a page at heights 100, 200, ..., 500.
    auto others = [](int p) {
        std::vector<RowLabel> rows;
        // The dragged row is left out, since counting it would shift the result by one when it is
        // moved down.
        for (int pos = 1; pos <= 5; ++pos) if (pos != p) rows.push_back({pos, 100.0 * pos});
        return rows;
    };
    struct Case { int p; double dropped; int expected; };
    const Case cases[] = {
        {3, 300, 3}, {1, 100, 1}, {5, 500, 5},  // not moved
        {3, 50, 1}, {3, 150, 2}, {3, 250, 3}, {3, 350, 3}, {3, 450, 4}, {3, 600, 5},
        {1, 250, 2}, {5, 10, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(reorderPosition(c.p, 1, others(c.p), 100.0 * c.p, c.dropped), c.expected)
            << "p " << c.p << " dropped at " << c.dropped;
    }
    // On a later page: first position 14, the dragged row alone on it.
    EXPECT_EQ(reorderPosition(14, 14, {}, 100, 40), 14);
}

// The target is the position after the move, so moving 1 to 4 in a list of four puts the item
// last. A position of 0 or past the end leaves the list as it was.
TEST(MoveToPosition, ShiftsTheRowsBetween) {
    std::vector<char> list{'a', 'b', 'c', 'd'};
    moveToPosition(list, 3, 1);
    EXPECT_EQ(list, (std::vector<char>{'c', 'a', 'b', 'd'}));
    moveToPosition(list, 1, 4);
    EXPECT_EQ(list, (std::vector<char>{'a', 'b', 'd', 'c'}));
    moveToPosition(list, 0, 2);
    moveToPosition(list, 2, 9);
    EXPECT_EQ(list, (std::vector<char>{'a', 'b', 'd', 'c'}));
}

// Only the first run of digits counts, so a sign or decimals are dropped and text without digits
// gives 0.
TEST(ItemEditorRules, BaseTextAndMaximumSlider) {
    const std::pair<const char*, long long> bases[] = {{"50", 50}, {"35.5", 35}, {"-3", 3}, {"abc", 0}, {"", 0}, {"x12y4", 12}};
    for (auto [text, base] : bases) EXPECT_EQ(firstDigitRun(text), base) << text;

    // The slider covers 200 above the base. A maximum outside that range is shown at its upper
    // end: base 50 with maximum 10 gives 250.
    EXPECT_DOUBLE_EQ(shownMaximum(50, 10), 250);  // not above the base
    EXPECT_DOUBLE_EQ(shownMaximum(5, 10), 10);
    EXPECT_DOUBLE_EQ(shownMaximum(0, 300), 200);  // more than 200 above
    EXPECT_DOUBLE_EQ(shownMaximum(0, 200), 200);

    double max = 10;
    // A fraction of 0 would put the maximum on the base itself, so it is refused and the old value
    // stays. Otherwise the result is base + fraction × 200, as in 70 + 100 = 170, with fractions
    // above 1 held at 1.
    EXPECT_FALSE(maximumFromFraction(0, 0, max));
    EXPECT_DOUBLE_EQ(max, 10);
    EXPECT_TRUE(maximumFromFraction(70, 0.5, max));
    EXPECT_DOUBLE_EQ(max, 170);
    EXPECT_TRUE(maximumFromFraction(0, 1.1, max));
    EXPECT_DOUBLE_EQ(max, 200);
    // A knob placed from a maximum reports it back unchanged.
    for (int m = 1; m <= 200; ++m) {
        // Starts at a value no case expects, so a call that returns true without setting it would
        // fail.
        double back = -1;
        ASSERT_TRUE(maximumFromFraction(3, maxSliderFraction(3, 3 + m), back));
        EXPECT_DOUBLE_EQ(back, 3 + m);
    }
}

// Case and trailing spaces count, so "Notes" and "notes " are not taken for the reserved "notes".
TEST(ItemEditorRules, ReservedNamesCompareExactly) {
    const std::vector<std::string> reserved{"notes", "timeDivName", "datyear"};
    EXPECT_TRUE(isReservedName("notes", reserved));
    EXPECT_FALSE(isReservedName("Notes", reserved));
    EXPECT_FALSE(isReservedName("notes ", reserved));
    EXPECT_EQ(nameLengthLimit(true), 25);
    EXPECT_EQ(nameLengthLimit(false), 100);
}

}  // namespace
}  // namespace app
