#include <gtest/gtest.h>

#include <cmath>

#include <algorithm>

#include "app/journal/graph_series.h"

namespace {

using app::Json;

engine::LocalDateTime day(const char* text) { return *engine::LocalDateTime::parse(text); }

TEST(GraphSeriesTest, YesNoSeriesPutsThePreviousMonthInFrontByTheCalendar) {
    // February of 2027 has 28 days: on 5 March the page shows 6..28 February, then 1..5 March.
    Json february = Json::array();
    for (int d = 1; d <= 28; ++d) february.push_back(d % 3 == 0);
    const Json march = Json::parse(R"([true,false,1,"0",true])");
    const std::vector<double> series = app::yesNoSeries(&march, {true, &february, 28}, 5);
    ASSERT_EQ(series.size(), 28u);
    for (int d = 6; d <= 28; ++d) EXPECT_EQ(series[size_t(d - 6)], d % 3 == 0 ? 1 : 0) << "February " << d;
    EXPECT_EQ(std::vector<double>(series.end() - 5, series.end()), (std::vector<double>{1, 0, 1, 0, 1}));

    // A previous month whose list stops early: its missing last days are no, and March still
    // ends the series on its own days.
    const Json shortFebruary = Json::array({true, true, true});
    const std::vector<double> padded = app::yesNoSeries(&march, {true, &shortFebruary, 28}, 5);
    ASSERT_EQ(padded.size(), 28u);
    EXPECT_EQ(std::count(padded.begin(), padded.begin() + 23, 1.0), 0);
}

TEST(GraphSeriesTest, NumericSeriesLengthFollowsTodayAndThePreviousMonth) {
    const app::GraphScale scale{false, 0, 10, true, false};
    Json list = Json::array();
    for (int d = 1; d <= 31; ++d) list.push_back(d % 10);
    const Json previous = list;
    const struct {
        int today;
        bool previousPresent;
        size_t length;
        double first;  // the series' first value
    } cases[] = {
        {10, false, 10, 1},  // no previous month: ten points that end short of the right edge
        {10, true, 28, 4},   // 31-day previous month: its days 14..31, then 1..10
        {28, true, 28, 1},   // from the 28th on only the current month: days 1..28
        {31, true, 28, 4},   // days 4..31
    };
    for (const auto& c : cases) {
        const std::vector<double> series =
            app::numericSeries(&list, {c.previousPresent, &previous, 31}, c.today, scale);
        ASSERT_EQ(series.size(), c.length) << c.today;
        EXPECT_EQ(series.front(), c.first) << c.today;
        EXPECT_EQ(series.back(), c.today % 10) << c.today;
    }
}

// A series as text: "-" for a day without a record (NaN), which compares as nothing else does.
std::vector<std::string> shown(const std::vector<double>& series) {
    std::vector<std::string> out;
    for (double v : series) out.push_back(std::isnan(v) ? "-" : std::to_string(v));
    return out;
}
const double kNo = std::nan("");

TEST(GraphSeriesTest, ValuesAreHeldOnTheScaleWithoutInventingNumbers) {
    const struct {
        double base, max;
        Json stored;
        std::vector<double> drawn;
    } cases[] = {
        // A day without a record (null) is drawn as nothing.
        {0, 10, Json::parse(R"([12, 5, "7", null, "x", -4])"), {10, 5, 7, kNo, 0, 0}},
        {3, 10, Json::parse("[0, 2, 3]"), {3, 3, 3}},  // a missing 0 and a value under the base: on the base
        {70, 200, Json::parse("[65, 150, 1e300]"), {70, 150, 200}},
        {37, 39, Json::parse("[36]"), {37}},
    };
    for (const auto& c : cases) {
        const app::GraphScale scale{false, c.base, c.max, true, false};
        EXPECT_EQ(shown(app::numericSeries(&c.stored, {}, static_cast<int>(c.stored.size()), scale)), shown(c.drawn))
            << c.stored.dump();
    }
}

TEST(GraphSeriesTest, MidlineLabels) {
    EXPECT_EQ(app::midlineLabel(70, 130, false), "135");
    EXPECT_EQ(app::midlineLabel(35, 4, true), "37");
    EXPECT_EQ(app::midlineLabel(0, 9, false), "5");  // 4.5 rounds up
    EXPECT_EQ(app::midlineLabel(35.2, 2.2, true), "36.3");
}

TEST(GraphSeriesTest, GapFillerOfSkippedZeros) {
    const struct {
        std::vector<double> history, filled;
        double base;
    } cases[] = {
        {{5, 0, 0, 0, 9}, {5, 5, 5, 7, 9}, 0},
        {{0, 3, 0, 5, 0}, {0, 3, 4, 5, 0}, 0},
        {{0, 4, 0, 6}, {0, 4, 5, 6}, 0},
        {{72, 70, 80}, {72, 76, 80}, 70},
        // Only recorded days are bridged: beside a day without a record the base stays.
        {{4, 0, 6, kNo, 0, 0, 8}, {4, 5, 6, kNo, 0, 4, 8}, 0},
        {{5, 0, kNo, 0, 9}, {5, 0, kNo, 0, 9}, 0},
    };
    for (auto c : cases) {
        std::vector<double>& same = app::fixMissingZeros(c.history, c.base);
        EXPECT_EQ(&same, &c.history);
        EXPECT_EQ(shown(c.history), shown(c.filled));
    }
}

TEST(GraphSeriesTest, FullGraphReadsHistoriesOnTheScale) {
    const app::GraphScale numeric{false, 3, 10, true, false};
    // null: a day without a record, drawn as nothing.
    EXPECT_EQ(shown(app::historyValues(Json::parse(R"([null, 2, 5, 25, true, false, "8"])"), numeric)),
              shown({kNo, 3, 5, 10, 3, 3, 8}));
    const app::GraphScale yesno = app::graphScaleOf(Json{{"name", "Y"}, {"itype", "yesno"}, {"max", 10}});
    EXPECT_EQ(yesno.max, 2);
    EXPECT_EQ(shown(app::historyValues(Json::parse(R"([true, false, null, 1, 0])"), yesno)), shown({1, 0, kNo, 1, 0}));
    std::vector<double> short_ = {4, 5};
    app::padData(short_, 4, 3);
    EXPECT_EQ(short_, (std::vector<double>{3, 3, 4, 5}));
}

TEST(GraphSeriesTest, ScalesRepairWhatDefinitionsHold) {
    const struct {
        Json definition;
        double base, max;
    } cases[] = {
        {Json{{"name", "A"}}, 0, 10},
        {Json{{"name", "A"}, {"baseVal", 50}, {"max", 20}}, 50, 51},  // a base above the maximum
        {Json{{"name", "A"}, {"baseVal", "x"}, {"max", "12"}}, 0, 12},
        {Json{{"name", "A"}, {"baseVal", -5}, {"max", 1e308}}, 0, 1e308},
    };
    for (const auto& c : cases) {
        const app::GraphScale scale = app::graphScaleOf(c.definition);
        EXPECT_EQ(scale.base, c.base) << c.definition.dump();
        EXPECT_EQ(scale.max, c.max) << c.definition.dump();
    }
}

TEST(GraphSeriesTest, MonthTicsOnTheFirstOfMarch) {
    // 2027 is not divisible by 4: row 1 is 1 March, row 2 is 28 February, row 30 is 31 January.
    const auto numeric = app::monthTics(day("2027-03-01 09:00"), 100, 3);
    ASSERT_GE(numeric.size(), 2u);
    EXPECT_EQ(numeric[0].row, 30);
    EXPECT_EQ(numeric[0].label, "Feb");
    EXPECT_EQ(numeric[1].row, 61);  // 31 December, as many rows on as January has days
    EXPECT_EQ(numeric[1].label, "Jan");
    const auto yesno = app::monthTics(day("2027-03-01 09:00"), 100, 1);
    ASSERT_FALSE(yesno.empty());
    EXPECT_EQ(yesno[0].row, 2);
    EXPECT_EQ(yesno[0].label, "Mar");
    // A leap year's February gives 29 rows between the tics.
    const auto leap = app::monthTics(day("2028-03-10 09:00"), 80, 1);
    ASSERT_GE(leap.size(), 2u);
    EXPECT_EQ(leap[1].row - leap[0].row, 29);
}

}  // namespace
