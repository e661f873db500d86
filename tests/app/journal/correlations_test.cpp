/*
 * Checks how one selected indicator is compared with the others, on the same day and at growing
 * offsets in days, from the stored month lists to the ranked rows and their text, colours and
 * stars. Most tests fill division R of a journal through the fixture, run showBestPredictor
 * forwards or backwards, and pick a row by pass and name. The expected numbers come from a
 * separate Pearson computation, closed forms or Boost, so an error in the engine does not repeat
 * itself in the check. The last test builds random journals next to a plain model of them and
 * follows both through reading, pairing, exclusion and ranking.
 */
#include "app/journal/correlations.h"
#include "app/journal/recorded_days.h"

#include <gtest/gtest.h>

#include <boost/math/special_functions/beta.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <tuple>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "app/journal/month_data.h"
#include "support/journal_data_fixture.h"

namespace {

using app::CorrelAnalysis;
using app::CorrelResult;
using app::Json;

// Straightforward two-pass Pearson in double precision, written apart from the engine's.
double referencePearson(const std::vector<double>& x, const std::vector<double>& y) {
    const double n = static_cast<double>(x.size());
    double mx = 0, my = 0;
    // The means have to be complete before the deviations are summed, hence two loops over the
    // same data.
    for (size_t i = 0; i < x.size(); ++i) mx += x[i], my += y[i];
    mx /= n;
    my /= n;
    double sxy = 0, sxx = 0, syy = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        sxy += (x[i] - mx) * (y[i] - my);
        sxx += (x[i] - mx) * (x[i] - mx);
        syy += (y[i] - my) * (y[i] - my);
    }
    // Dividing by the two roots in turn avoids the product sxx * syy, which can leave the range of
    // a double sooner than its factors. A column of zeros gives 0 / 0, a NaN that the random test
    // filters out with isfinite.
    return sxy / std::sqrt(sxx) / std::sqrt(syy);
}

// A month's list as the journal stores it: the first element belongs to day 1.
Json numericList(std::initializer_list<double> values) {
    Json list = Json::array();
    for (double v : values) list.push_back(v);
    return list;
}

// Writes the name and the type and nothing else. A test that needs the day an indicator was added
// sets that key afterwards, by position in the list.
Json definitions(std::initializer_list<std::pair<const char*, const char*>> named) {
    Json list = Json::array();
    for (const auto& [name, itype] : named) list.push_back(Json{{"name", name}, {"itype", itype}});
    return list;
}

// The pointer reaches into the analysis and is valid as long as that lives. A nullptr means the
// name is not among the ranked rows of pass k: it was excluded, had too few pairs or no variation,
// or came after the rows that are shown.
const CorrelResult* resultFor(const CorrelAnalysis& analysis, int k, const std::string& name) {
    for (const CorrelResult& result : analysis.passes[static_cast<size_t>(k)])
        if (result.name == name) return &result;
    return nullptr;
}

class CorrelationsTest : public testsupport::JournalDataTest {
protected:
    // A journal on moment with the indicators and, per month, name -> day list in division R.
    app::Journal& journal(const std::string& moment, const Json& indicators, const Json& months) {
        app::Journal& a = at(moment);
        // The lists below are written to division R, so R has to be the current division for the
        // analysis to read them.
        a.BB.DIV = "R";
        a.dailyIndicators = indicators;
        // Replaces the whole R record of each month named, so anything it held before is gone;
        // other months are left as they are. A list of recorded days goes in as one more key
        // beside the indicators.
        for (const auto& [month, lists] : months.items()) a.BB.didata[month]["R"] = lists;
        return a;
    }
};

// Fifteen varying values, the same in both indicators.
const Json kFifteen = numericList({3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8, 9, 7, 9});

// X equals S, so its same-day |r| of 1 is above 0.9 and it is left out of every lagged pass. Y
// repeats 1, 2, 3 and stays in all of them: even at an offset of four days it has 15 - 4 = 11
// pairs, above the ten needed.
TEST_F(CorrelationsTest, EqualSeriesCorrelateFullyOnTheSameDayAndLeaveTheLaggedPasses) {
    app::Journal& a = journal("2027-03-15 10:00", definitions({{"S", "numeric"}, {"X", "numeric"}, {"Y", "numeric"}}),
                          Json{{"Mar", {{"S", kFifteen}, {"X", kFifteen}, {"Y", numericList({1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3})}}}});
    for (const char* direction : {"forwards", "backwards"}) {
        const CorrelAnalysis analysis = app::showBestPredictor(a, "S", direction);
        const CorrelResult* same = resultFor(analysis, 0, "X");
        ASSERT_NE(same, nullptr) << direction;
        EXPECT_DOUBLE_EQ(same->r, 1.0);
        EXPECT_EQ(same->count, 15);
        EXPECT_EQ(app::correlPercentText(same->r), "100");
        EXPECT_EQ(analysis.tooCorrel, std::vector<std::string>{"X"});
        for (int k = 1; k < app::kCorrelPasses; ++k) {
            EXPECT_EQ(resultFor(analysis, k, "X"), nullptr) << direction << " k=" << k;
            EXPECT_NE(resultFor(analysis, k, "Y"), nullptr) << direction << " k=" << k;
        }
    }
}

// S recorded on days 1 to 20 and X, added on the 6th, from then on. On offset k every day d of
// the lagging series pairs with d - k of the leading one where both are recorded, and the count is
// the pairs used.
TEST_F(CorrelationsTest, EachPassPairsEveryRecordedDayAndCountsThePairsItUsed) {
    const std::vector<double> s = {2, 7, 1, 8, 2, 8, 1, 8, 2, 8, 4, 5, 9, 0.5, 4, 5, 2, 3, 5, 3};
    // The five leading zeros belong to days before X was added. They must not be paired, and
    // counting them would raise the number of pairs to 20 on the same day.
    const std::vector<double> x = {0, 0, 0, 0, 0, 3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8, 9, 7, 9};
    Json sList = Json::array(), xList = Json::array(), days = Json::array();
    for (double v : s) sList.push_back(v);
    for (double v : x) xList.push_back(v);
    for (int d = 1; d <= 20; ++d) days.push_back(d);
    Json indicators = definitions({{"S", "numeric"}, {"X", "numeric"}});
    indicators[1][app::kAddedOnKey] = "2027-03-06";
    app::Journal& a = journal("2027-03-20 10:00", indicators,
                          Json{{"Mar", {{"S", sList}, {"X", xList}, {app::kRecordedDaysKey, days}}}});
    for (const bool backwards : {false, true}) {
        const CorrelAnalysis analysis = app::showBestPredictor(a, "S", backwards ? "backwards" : "forwards");
        for (int k = 0; k < app::kCorrelPasses; ++k) {
            std::vector<double> lagging, leading;
            const std::vector<double>& day = backwards ? x : s;
            const std::vector<double>& earlier = backwards ? s : x;
            // Forwards X is the earlier series, so day d - k must be the 6th or later: at k = 2
            // the days 8 to 20 remain, 13 pairs. Backwards X is the later one and S reaches back
            // to day 1, so all 15 days from the 6th find a partner even at the largest offset.
            const int firstDay = backwards ? 6 : 6 + k;  // X's days begin on the 6th
            // Days count from 1 and the vectors from 0, hence d - 1 for the day itself and d - k -
            // 1 for the one k days earlier.
            for (int d = 20; d >= firstDay; --d) lagging.push_back(day[d - 1]), leading.push_back(earlier[d - k - 1]);
            const CorrelResult* result = resultFor(analysis, k, "X");
            ASSERT_NE(result, nullptr) << "k=" << k;
            EXPECT_EQ(result->count, backwards ? 15 : 15 - k) << "k=" << k;
            EXPECT_NEAR(result->r, referencePearson(lagging, leading), 1e-12) << "k=" << k;
        }
    }
    // The pointer is used within the same expression, while the temporary analysis still exists.
    EXPECT_EQ(resultFor(app::showBestPredictor(a, "S", "forwards"), 2, "X")->count, 13);
}

TEST_F(CorrelationsTest, SeriesWithoutVariationOrRecordsGiveNoResult) {
    // Each list fails in its own way: NoYes and Flat do not vary, Empty has no entries, Words
    // holds texts that are not numbers, and Absent has no list at all. Lone has one number after
    // fourteen nulls; no list of recorded days is given here, so the nulls are gaps, whereas read
    // as zeros they would make a series that varies and gets ranked.
    const Json months = Json{{"Mar", {{"S", kFifteen},
                                      {"NoYes", Json::parse("[false,false,false,false,false,false,false,false,false,false]")},
                                      {"Flat", numericList({4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4})},
                                      {"Empty", Json::array()},
                                      {"Words", Json::parse(R"(["a","b","c","d","e","f","g","h","i","j"])")},
                                      {"Lone", Json::parse("[null,null,null,null,null,null,null,null,null,null,null,null,null,null,6]")}}}};
    app::Journal& a = journal("2027-03-15 10:00",
                          definitions({{"S", "numeric"}, {"NoYes", "yesno"}, {"Flat", "numeric"}, {"Empty", "numeric"},
                                       {"Words", "boolean"}, {"Lone", "numeric"}, {"Absent", "numeric"}}),
                          months);
    for (const char* direction : {"forwards", "backwards"}) {
        const CorrelAnalysis analysis = app::showBestPredictor(a, "S", direction);
        // The message is evaluated when the check fails, that is when the pass has a row, so
        // front() is not called on an empty pass.
        for (const auto& pass : analysis.passes) EXPECT_TRUE(pass.empty()) << direction << " " << pass.front().name;
        // With nothing ranked the smallest count is 366 and the largest 0. Smallest above largest
        // cannot come from real rows, which makes the pair a sign for "no results".
        EXPECT_EQ(analysis.shortCorrel, 366);
        EXPECT_EQ(analysis.longCorrel, 0);
    }
    // Selected itself constant: nothing correlates with it.
    const CorrelAnalysis flat = app::showBestPredictor(a, "Flat", "forwards");
    for (const auto& pass : flat.passes) EXPECT_TRUE(pass.empty());
}

TEST_F(CorrelationsTest, OneIndicatorAloneHasNoResultsAndTheSentenceSaysSo) {
    app::Journal& a = journal("2027-03-15 10:00", definitions({{"S", "numeric"}}), Json{{"Mar", {{"S", kFifteen}}}});
    const CorrelAnalysis analysis = app::showBestPredictor(a, "S", "forwards");
    for (const auto& pass : analysis.passes) EXPECT_TRUE(pass.empty());
    EXPECT_EQ(analysis.shortCorrel, 366);
    EXPECT_EQ(analysis.longCorrel, 0);
    EXPECT_EQ(analysis.correlLnthExplain, app::dataPointSentence(366, 0));
    // The sentence must recognise that pair and not print 366 as if it were a number of data
    // points.
    EXPECT_EQ(analysis.correlLnthExplain.find("366"), std::string::npos);
}

TEST_F(CorrelationsTest, ForwardsOfOneIsBackwardsOfTheOther) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> value(0, 10);
    Json lists = Json::object();
    for (const char* name : {"S", "X", "Y"}) {
        Json list = Json::array();
        for (int d = 0; d < 28; ++d) list.push_back(value(random));
        lists[name] = list;
    }
    app::Journal& a = journal("2027-03-28 10:00", definitions({{"S", "numeric"}, {"X", "numeric"}, {"Y", "numeric"}}),
                          Json{{"Mar", lists}});
    const CorrelAnalysis forwardsS = app::showBestPredictor(a, "S", "forwards");
    const CorrelAnalysis backwardsX = app::showBestPredictor(a, "X", "backwards");
    const CorrelAnalysis backwardsS = app::showBestPredictor(a, "S", "backwards");
    int lagDifferences = 0;
    for (int k = 0; k < app::kCorrelPasses; ++k) {
        const CorrelResult* f = resultFor(forwardsS, k, "X");
        const CorrelResult* b = resultFor(backwardsX, k, "S");
        ASSERT_TRUE(f && b) << "k=" << k;
        // Forwards of S and backwards of X pair the same days: S on day d with X on day d - k, in
        // the same two roles. The coefficients are therefore compared exactly, not within a
        // tolerance.
        EXPECT_EQ(f->r, b->r) << "k=" << k;
        EXPECT_EQ(f->count, b->count) << "k=" << k;
        const CorrelResult* reverse = resultFor(backwardsS, k, "X");
        ASSERT_NE(reverse, nullptr);
        // Without an offset the direction merely swaps the two columns, and that may not change a
        // single bit of r.
        if (k == 0) {
            EXPECT_EQ(reverse->r, f->r);
        }
        lagDifferences += reverse->r != f->r;
    }
    // At a real offset, S following X is another question than X following S. If no pass differed,
    // the direction would have had no effect.
    EXPECT_GT(lagDifferences, 0);
}

// Equal |r| must not hide a result: ties keep the order of the indicator list and all three
// strongest are shown.
TEST_F(CorrelationsTest, TiedResultsAreAllRankedInListOrder) {
    const Json s = numericList({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    // Used for both B and A. Its r with S is 73.5 / 82.5 = 0.891, just under the 0.9 that would
    // take it out of the later passes.
    const Json twin = numericList({2, 1, 4, 3, 6, 5, 8, 9, 10, 7});
    const Json weak = numericList({5, 1, 4, 2, 8, 3, 1, 9, 2, 6});
    const Json weaker = numericList({5, 5, 1, 9, 2, 2, 8, 1, 6, 5});
    app::Journal& a = journal("2027-03-10 10:00",
                          definitions({{"S", "numeric"}, {"Weaker", "numeric"}, {"B", "numeric"}, {"Weak", "numeric"},
                                       {"A", "numeric"}}),
                          Json{{"Mar", {{"S", s}, {"Weaker", weaker}, {"B", twin}, {"Weak", weak}, {"A", twin}}}});
    // Four indicators compete for three rows. B stands before A in the list, so ranking ties by
    // name would fail here.
    const CorrelAnalysis analysis = app::showBestPredictor(a, "S", "forwards");
    const auto& same = analysis.passes[0];
    ASSERT_EQ(same.size(), 3u);
    EXPECT_EQ(same[0].name, "B");
    EXPECT_EQ(same[1].name, "A");
    EXPECT_EQ(same[0].r, same[1].r);
    EXPECT_GT(std::fabs(same[1].r), std::fabs(same[2].r));
    // Weak has r of about 0.21 and Weaker about 0.03, so Weaker drops out although it comes first
    // in the list. The choice is computed, so it stays right when the numbers above are changed.
    EXPECT_EQ(same[2].name, std::fabs(referencePearson({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {5, 1, 4, 2, 8, 3, 1, 9, 2, 6})) >
                                    std::fabs(referencePearson({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {5, 5, 1, 9, 2, 2, 8, 1, 6, 5}))
                                ? "Weak"
                                : "Weaker");
}

// An indicator added this month has no entries for February: those days are no measurement, not
// zeros, so only March's days pair up. Values of the same calendar day pair, even when
// February's list stops early.
// Days that are not recorded pair with nothing: February holds values for Steady on every day,
// but only 1 to 20 and 28 February are recorded; Late was added in March. On a recorded day a
// list that stops early reads as the control showed it (S's 0 on 28 February).
TEST_F(CorrelationsTest, DaysNotRecordedArePairedWithNothing) {
    Json febS = Json::array();
    for (int d = 1; d <= 20; ++d) febS.push_back(d % 7);  // the list stops on 20 Feb
    const Json marS = numericList({1, 5, 2, 6, 3, 7, 4, 8, 2, 9, 1, 6});
    const Json marLate = numericList({2, 4, 1, 7, 3, 6, 5, 9, 1, 8, 2, 4});
    Json marSteady = Json::array(), marDays = Json::array();
    for (int d = 1; d <= 12; ++d) marSteady.push_back(d), marDays.push_back(d);
    Json febSteady = Json::array(), febDays = Json::array();
    for (int d = 1; d <= 28; ++d) febSteady.push_back(d % 5);
    for (int d = 1; d <= 20; ++d) febDays.push_back(d);
    // The 28th is recorded although the list of S has ended, so S counts as 0 there. It also gives
    // 1 March a recorded day before it, as February 2027 has 28 days.
    febDays.push_back(28);
    Json indicators = definitions({{"S", "numeric"}, {"Late", "numeric"}, {"Steady", "numeric"}});
    // Position 1 is Late. From this date on its days count; the recorded days of February come
    // before it.
    indicators[1][app::kAddedOnKey] = "2027-03-01";
    app::Journal& a = journal("2027-03-12 10:00", indicators,
                          Json{{"Feb", {{"S", febS}, {"Steady", febSteady}, {app::kRecordedDaysKey, febDays}}},
                               {"Mar", {{"S", marS}, {"Late", marLate}, {"Steady", marSteady}, {app::kRecordedDaysKey, marDays}}}});
    const CorrelAnalysis analysis = app::showBestPredictor(a, "S", "forwards");
    const CorrelResult* late = resultFor(analysis, 0, "Late");
    ASSERT_NE(late, nullptr);
    // If February's recorded days were read as zeros for Late, this would be 12 + 21 = 33.
    EXPECT_EQ(late->count, 12);
    EXPECT_NEAR(late->r, referencePearson({1, 5, 2, 6, 3, 7, 4, 8, 2, 9, 1, 6}, {2, 4, 1, 7, 3, 6, 5, 9, 1, 8, 2, 4}), 1e-12);
    // The same day: 20 + 1 days of February, 12 of March.
    const CorrelResult* steady = resultFor(analysis, 0, "Steady");
    ASSERT_NE(steady, nullptr);
    EXPECT_EQ(steady->count, 33);
    // One day apart: S on 2 to 20 February and on every day of March pairs with Steady the day
    // before (1 March with 28 February); 28 February has no recorded day before it.
    const CorrelResult* lagged = resultFor(analysis, 1, "Steady");
    ASSERT_NE(lagged, nullptr);
    EXPECT_EQ(lagged->count, 19 + 12);
}

TEST_F(CorrelationsTest, HugeTinyAndTextValuesGiveTheCoefficientOfTheirPattern) {
    const std::vector<double> pattern = {1, 3, 2, 5, 4, 6, 2, 7, 3, 8, 1, 9};
    const std::vector<double> other = {2, 1, 4, 3, 6, 2, 5, 4, 8, 7, 3, 9};
    const double expected = referencePearson(pattern, other);
    // At 1e300 the squares overflow and at 1e-300 they vanish, so the engine has to bring the
    // values into range first. A value near 1e-310 is stored with fewer digits, about 13, which
    // still suffices for the 1e-12 asked below.
    for (const double scale : {1e300, 1e-300, 1e-310, 1.0}) {
        Json big = Json::array(), small = Json::array();
        for (size_t i = 0; i < pattern.size(); ++i) {
            big.push_back(pattern[i] * scale);
            // With the huge scale the second series is divided by it, so one column near 1e300
            // meets one near 1e-300. In the other rounds it keeps its own size.
            small.push_back(other[i] / (scale > 1 ? scale : 1));
        }
        app::Journal& a = journal("2027-03-12 10:00", definitions({{"S", "numeric"}, {"X", "numeric"}}),
                              Json{{"Mar", {{"S", big}, {"X", small}}}});
        const CorrelAnalysis analysis = app::showBestPredictor(a, "S", "forwards");
        const CorrelResult* result = resultFor(analysis, 0, "X");
        ASSERT_NE(result, nullptr) << scale;
        EXPECT_NEAR(result->r, expected, 1e-12) << scale;
    }
    // Texts that read as numbers count as them; other texts are no measurement.
    app::Journal& a = journal("2027-03-12 10:00", definitions({{"S", "numeric"}, {"X", "numeric"}}),
                          Json{{"Mar", {{"S", Json::parse(R"([1,"3",2,5,4,6,2,7,3,8,1,"nine"])")},
                                        {"X", Json::parse(R"([2,1,4,3,6,2,5,4,8,7,3,9])")}}}});
    const CorrelAnalysis analysis = app::showBestPredictor(a, "S", "forwards");
    const CorrelResult* result = resultFor(analysis, 0, "X");
    ASSERT_NE(result, nullptr);
    // The text "3" counts as 3, while "nine" makes day 12 a gap, and a gap on one side takes the
    // whole pair away: 12 - 1 = 11.
    EXPECT_EQ(result->count, 11);
    EXPECT_NEAR(result->r, referencePearson({1, 3, 2, 5, 4, 6, 2, 7, 3, 8, 1}, {2, 1, 4, 3, 6, 2, 5, 4, 8, 7, 3}), 1e-12);
}

TEST_F(CorrelationsTest, PearsonOfDegenerateColumnsIsNotANumber) {
    const struct {
        std::vector<double> x, y;
    } cases[] = {{{}, {}}, {{1}, {2}}, {{0.1, 0.1, 0.1}, {1, 2, 3}}, {{1, 2, 3}, {5, 5, 5}}, {{1e300, 1e300}, {1, 2}}};
    // The cases are no pair, one pair, and columns without variation. Three times 0.1 adds up to
    // slightly more than 0.3, so the computed mean misses 0.1 and a plain sum of squares is not 0;
    // the column must still be seen as constant. The pair of 1e300 asks the same of values whose
    // squares overflow.
    for (const auto& c : cases) EXPECT_TRUE(std::isnan(app::pearson(c.x, c.y))) << c.x.size();
    // Two different points lie on a line, so r is -1 or 1. The minimum of ten pairs belongs to the
    // ranking, not to this function.
    EXPECT_DOUBLE_EQ(app::pearson(std::vector<double>{1, 2}, std::vector<double>{4, 3}), -1.0);
}

TEST_F(CorrelationsTest, PValuesMatchTheTableOfStudentsT) {
    const struct {
        double r;
        int n;
        double p, tolerance;
    } cases[] = {
        {0.5, 20, 0.0248, 5e-5},     // t = 2.449 on 18 degrees of freedom
        {0.4438, 20, 0.05, 2e-4},    // the critical r for p = 0.05 at 18 degrees of freedom
        {0.5614, 20, 0.01, 1e-4},    // and for p = 0.01
        {-0.5, 20, 0.0248, 5e-5},    // two-sided
        {0.0, 30, 1.0, 1e-12},
        {1.0, 10, 0.0, 0},
    };
    for (const auto& c : cases) EXPECT_NEAR(app::correlPValue(c.r, c.n), c.p, c.tolerance) << c.r << " n=" << c.n;
    // One and two degrees of freedom have closed forms: 1 - 2 atan(t) / pi and 1 - t / sqrt(2 + t^2).
    for (const double r : {0.2, 0.9, 0.997, -0.6}) {
        // The general form is t = |r| sqrt((n - 2) / (1 - r^2)). Three pairs leave one degree of
        // freedom and four leave two, the cases of t1 and t2.
        const double t1 = std::fabs(r) * std::sqrt(1 / (1 - r * r)), t2 = std::fabs(r) * std::sqrt(2 / (1 - r * r));
        EXPECT_NEAR(app::correlPValue(r, 3), 1 - 2 * std::atan(t1) / M_PI, 1e-12) << r;
        EXPECT_NEAR(app::correlPValue(r, 4), 1 - t2 / std::sqrt(2 + t2 * t2), 1e-12) << r;
    }
    // Two pairs leave no degree of freedom, so there is no p even for a perfect r, and a NaN
    // coefficient stays NaN.
    EXPECT_TRUE(std::isnan(app::correlPValue(1.0, 2)));
    EXPECT_TRUE(std::isnan(app::correlPValue(std::nan(""), 10)));
    // Over the whole range, from r near 0 (p near 1) to r near 1 (p below 1e-100), and whole and
    // fractional numbers of pairs: the same p as a general incomplete beta, to nine digits.
    using Policy = boost::math::policies::policy<boost::math::policies::promote_double<false>>;
    for (const double r : {1e-9, 0.003, 0.1, 0.3, -0.45, 0.6, 0.8, 0.95, -0.999, 0.999999})
        for (const double n : {3.0, 3.5, 7.0, 20.0, 41.3, 120.0, 366.0}) {
            // The two-sided p is the complement of the incomplete beta of r^2. Calling ibetac for
            // it directly keeps a tiny p exact, where 1 minus a number close to 1 would lose all
            // its digits.
            const double want = boost::math::ibetac(0.5, (n - 2) / 2, r * r, Policy());
            // The tolerance shrinks with the p expected. For r = 0.999999 on 366 pairs the true p
            // is below 1e-1000, outside the range of a double, so there both the expected value
            // and the tolerance are 0.
            EXPECT_NEAR(app::correlPValue(r, n), want, 1e-9 * want) << r << " n=" << n;
        }
}

TEST_F(CorrelationsTest, ShownNumbersTheirColoursAndStars) {
    using Rgb = std::array<double, 3>;
    const Rgb white{1, 1, 1}, yellow{0.94, 0.94, 0}, grey{0.7, 0.7, 0.7};
    // The colour goes by |r|: grey up to and including 0.3, white between, yellow from 0.5 on,
    // with exactly 0 white as the exception. The text is rounded to whole percent, -45.6 to "-46",
    // and -0.004 shows as "0" without a minus sign.
    const struct {
        double r;
        const char* text;
        Rgb colour;
    } cases[] = {{-0.456, "-46", white}, {0.62, "62", yellow}, {0.25, "25", grey},  {0, "0", white},
                 {0.3, "30", grey},      {0.5, "50", yellow},  {-0.5, "-50", yellow}, {-0.004, "0", grey},
                 {1, "100", yellow},     {0.31, "31", white}};
    for (const auto& c : cases) {
        EXPECT_EQ(app::correlPercentText(c.r), c.text) << c.r;
        EXPECT_EQ(app::correlColor(c.r), c.colour) << c.r;
    }
    // Both limits are strict: 0.05 itself has no star and 0.01 itself has one. A NaN fails both
    // comparisons and gets none.
    const struct {
        double p;
        const char* stars;
    } stars[] = {{0.2, ""}, {0.05, ""}, {0.0499, "*"}, {0.01, "*"}, {0.0099, "**"}, {0, "**"}, {std::nan(""), ""}};
    for (const auto& s : stars) EXPECT_EQ(app::correlStars(s.p), s.stars) << s.p;
    // A result reads its adjusted q, not its own p, and below 20 pairs it has no stars and is grey.
    CorrelResult result;
    result.r = 0.62;
    // Stars taken from this p would be two; the q of 0.03 gives one, so the first row of the loop
    // tells which of the two is read.
    result.p = 0.001;
    result.q = 0.03;
    for (const auto& [count, shown, colour] : {std::tuple{20, "*", yellow}, {19, "", grey}, {10, "", grey}}) {
        result.count = count;
        EXPECT_EQ(app::correlStars(result), shown) << count;
        EXPECT_EQ(app::correlColor(result), colour) << count;
    }
}

TEST_F(CorrelationsTest, DataPointSentence) {
    // Equal counts give the singular sentence, different ones the plural with both numbers. The
    // warning depends on the smaller count being under 20, so 20 to 31 has none and 12 to 30 has
    // it.
    const struct {
        int shortest, longest;
        const char* sentence;
    } cases[] = {
        {15, 15, "This correlation has 15 data points. Correlations with fewer than 20 data points are probably unreliable."},
        {20, 20, "This correlation has 20 data points."},
        {12, 30, "These correlations have between 12 and 30 data points. Correlations with fewer than 20 data points are "
                 "probably unreliable."},
        {20, 31, "These correlations have between 20 and 31 data points."},
    };
    for (const auto& c : cases) EXPECT_EQ(app::dataPointSentence(c.shortest, c.longest), c.sentence);
}

// Random journals over several months (numeric and yes/no, lists that stop early, nulls, falses,
// indicators added late, a month beyond a gap in the run) against a computation written here from
// the calendar: every ranked r to 1e-12 and every count exactly.
TEST_F(CorrelationsTest, RankedResultsMatchAStraightforwardComputationOnRandomJournals) {
    struct MonthSpan {
        const char* name;
        int days;
    };
    // The runs cover a change of year (November to February), a leap February with 29 days, a
    // current month that has reached its last day, and one that has barely begun.
    const struct {
        const char* moment;
        std::vector<MonthSpan> run;  // oldest first; the last one is the current month up to today
    } journals[] = {
        {"2027-03-14 09:00", {{"Jan", 31}, {"Feb", 28}, {"Mar", 14}}},
        {"2027-02-10 09:00", {{"Nov", 30}, {"Dec", 31}, {"Jan", 31}, {"Feb", 10}}},
        {"2028-03-31 09:00", {{"Feb", 29}, {"Mar", 31}}},
        {"2027-07-05 09:00", {{"Apr", 30}, {"May", 31}, {"Jun", 30}, {"Jul", 5}}},
    };
    std::mt19937 random(20270314);
    // Each call takes a draw from the shared generator, so adding, removing or moving a call
    // changes all the journals that follow.
    const auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(random) < p; };
    int compared = 0;
    for (const auto& j : journals) {
        for (int round = 0; round < 6; ++round) {
            // Three to eight indicators, so the three rows of a pass are sometimes filled and
            // sometimes not.
            const int count = 3 + static_cast<int>(random() % 6);
            Json indicators = Json::array();
            std::vector<bool> yesno;
            for (int i = 0; i < count; ++i) {
                yesno.push_back(chance(0.3));
                indicators.push_back(Json{{"name", "I" + std::to_string(i)}, {"itype", yesno.back() ? "yesno" : "numeric"}});
            }
            app::Journal& a = at(j.moment);
            a.BB.DIV = "R";
            // Some indicators are added on the first day of the second month of the run.
            std::vector<bool> addedLate;
            for (int i = 0; i < count; ++i) {
                addedLate.push_back(chance(0.3));
                if (addedLate.back())
                    indicators[static_cast<size_t>(i)][app::kAddedOnKey] = app::journalDayText(
                        {app::expectedYear(a.now(), j.run[1].name), app::monthNumberOf(j.run[1].name), 1});
            }
            a.dailyIndicators = indicators;
            // A month before the gap must not take part: the run stops at the first month without R.
            a.BB.didata["Sep"]["R"]["I0"] = numericList({5, 5, 9});
            // Its days are recorded, so nothing but the gap in the run of months keeps this month
            // out.
            a.BB.didata["Sep"]["R"][app::kRecordedDaysKey] = Json::array({1, 2, 3});
            // The model: NaN where a day is not recorded for the indicator; on a recorded day the
            // stored value, or what its control showed (0, no) where the list holds none.
            std::map<std::string, std::vector<double>> series;
            for (size_t m = 0; m < j.run.size(); ++m) {
                Json& record = a.BB.didata[j.run[m].name]["R"];
                record["notes"] = Json::array();
                std::vector<bool> recorded(static_cast<size_t>(j.run[m].days + 1));
                Json days = Json::array();
                // The condition stores the draw in recorded and tests it at once, so the model's
                // flags and the journal's list of days agree. The vector has one extra place
                // because days count from 1.
                for (int d = 1; d <= j.run[m].days; ++d)
                    if ((recorded[static_cast<size_t>(d)] = chance(0.85))) days.push_back(d);
                record[app::kRecordedDaysKey] = days;
                for (int i = 0; i < count; ++i) {
                    const std::string name = "I" + std::to_string(i);
                    std::vector<double>& s = series[name];
                    // A late indicator begins on the first day of the second month, so it is
                    // missing in the whole of month 0 and present in full afterwards.
                    const bool exists = m > 0 || !addedLate[static_cast<size_t>(i)];
                    // In about three of ten cases the list ends after 0 to all of the month's
                    // days; otherwise it covers the month.
                    const int length = chance(0.3) ? static_cast<int>(random() % (j.run[m].days + 1)) : j.run[m].days;
                    Json list = Json::array();
                    for (int d = 1; d <= j.run[m].days; ++d) {
                        const bool counts = exists && recorded[static_cast<size_t>(d)];
                        if (d > length) {
                            // The model gets an entry even where the list has ended. Each month
                            // thus adds exactly its number of days, and a position means the same
                            // calendar day in every series, across the ends of months too.
                            s.push_back(counts ? 0 : std::nan(""));
                            continue;
                        }
                        if (chance(0.05)) {
                            list.push_back(nullptr);
                            // A null on a recorded day reads as 0, like a day after the end of the
                            // list; on any other day it is a gap.
                            s.push_back(counts ? 0 : std::nan(""));
                        } else if (yesno[static_cast<size_t>(i)]) {
                            const bool yes = chance(0.4);
                            list.push_back(yes);
                            s.push_back(counts ? yes : std::nan(""));
                        } else {
                            const double v = chance(0.2) ? 0 : std::round(std::uniform_real_distribution<double>(0, 10)(random) * 10) / 10;
                            list.push_back(v);
                            s.push_back(counts ? v : std::nan(""));
                        }
                    }
                    // An indicator that does not exist yet sometimes has a list all the same. The
                    // model holds NaN for those days either way, so the engine has to go by the
                    // date it was added, not by the presence of a list.
                    if (exists || chance(0.5)) record[name] = list;
                }
            }
            // Last recorded position.
            std::map<std::string, int> last;
            for (int i = 0; i < count; ++i) {
                const std::string name = "I" + std::to_string(i);
                const std::vector<double>& s = series[name];
                // Searches from the end for the last day that is not a gap, counted from 1. A zero
                // counts here, and a series of nothing but gaps keeps 0 and so gets no pairs.
                for (size_t d = s.size(); d > 0 && !last[name]; --d)
                    if (!std::isnan(s[d - 1])) last[name] = static_cast<int>(d);
            }
            // The engine reads the histories as the recorded histories lay them out.
            std::vector<std::string> names;
            for (int i = 0; i < count; ++i) names.push_back("I" + std::to_string(i));
            const Json histories = a.store.recordedHistories(names);
            // Two routes lead from the journal to the series: read straight from the months, and
            // through the stored histories and correctIndices. Both must give the model's value
            // for each day.
            const std::vector<app::CorrelSeries> read = app::correlSeries(a);
            ASSERT_EQ(read.size(), names.size());
            for (size_t i = 0; i < names.size(); ++i) {
                const std::vector<double> model = series[names[i]];
                const std::vector<double> fromHistory = app::correctIndices(histories[names[i]]);
                ASSERT_EQ(read[i].values.size(), model.size()) << j.moment;
                ASSERT_EQ(fromHistory.size(), model.size()) << j.moment;
                for (size_t d = 0; d < model.size(); ++d) {
                    // NaN is not equal to itself, so a gap on both sides needs its own condition.
                    EXPECT_TRUE(read[i].values[d] == model[d] || (std::isnan(read[i].values[d]) && std::isnan(model[d])))
                        << j.moment << " " << names[i] << " position " << d + 1;
                    EXPECT_TRUE(fromHistory[d] == model[d] || (std::isnan(fromHistory[d]) && std::isnan(model[d])));
                }
                EXPECT_EQ(read[i].last, last[names[i]]);
            }
            for (const std::string direction : {"forwards", "backwards"}) {
                const std::string selected = "I" + std::to_string(random() % count);
                const CorrelAnalysis analysis = app::showBestPredictor(a, selected, direction);
                // Filled in the same-day pass and kept over the later ones, so it must be declared
                // outside the loop over k.
                std::vector<std::string> tooCorrel;
                for (int k = 0; k < app::kCorrelPasses; ++k) {
                    std::vector<CorrelResult> expected;
                    for (int i = 0; i < count; ++i) {
                        const std::string other = "I" + std::to_string(i);
                        if (other == selected || std::count(tooCorrel.begin(), tooCorrel.end(), other)) continue;
                        const std::vector<double>& day = direction == "backwards" ? series[other] : series[selected];
                        const std::vector<double>& earlier = direction == "backwards" ? series[selected] : series[other];
                        std::vector<double> x, y;
                        // The condition d > k keeps the earlier day at position 1 or later: with k
                        // = 2 the last pair tried is day 3 with day 1.
                        for (int d = std::min(last[selected], last[other]); d > k; --d) {
                            const double u = day[static_cast<size_t>(d - 1)], v = earlier[static_cast<size_t>(d - k - 1)];
                            if (!std::isnan(u) && !std::isnan(v)) x.push_back(u), y.push_back(v);
                        }
                        const double r = x.size() < 2 ? std::nan("") : referencePearson(x, y);
                        if (!std::isfinite(r)) continue;
                        // This comes before the minimum of ten pairs on purpose: a nearly perfect
                        // same-day relation on nine pairs is not ranked, yet it still removes the
                        // indicator from the lagged passes.
                        if (k == 0 && std::fabs(r) > 0.9) tooCorrel.push_back(other);
                        if (x.size() < 10) continue;  // too few pairs to be ranked
                        CorrelResult result;
                        result.name = other;
                        result.r = r;
                        result.count = static_cast<int>(x.size());
                        expected.push_back(result);
                    }
                    // Stronger |r| to 12 significant digits first, equal ones in list order.
                    const auto rounded = [](double r) {
                        char text[40];
                        // Eleven decimals after the leading digit make 12 significant ones, so a
                        // third becomes 3.33333333333e-01. Two r that differ in their last bits
                        // alone then count as equal.
                        std::snprintf(text, sizeof text, "%.11e", std::fabs(r));
                        return std::strtod(text, nullptr);
                    };
                    // The sort has to be stable: expected was filled in list order, and that order
                    // decides between equal values.
                    std::stable_sort(expected.begin(), expected.end(), [&](const CorrelResult& p, const CorrelResult& q) {
                        return rounded(p.r) > rounded(q.r);
                    });
                    if (expected.size() > 3) expected.resize(3);
                    const auto& ranked = analysis.passes[static_cast<size_t>(k)];
                    // Stops the test on failure, since the loop below indexes expected by the rows
                    // of ranked.
                    ASSERT_EQ(ranked.size(), expected.size()) << j.moment << " k=" << k;
                    for (size_t row = 0; row < ranked.size(); ++row) {
                        EXPECT_EQ(ranked[row].name, expected[row].name) << j.moment << " k=" << k;
                        EXPECT_NEAR(ranked[row].r, expected[row].r, 1e-12) << j.moment << " k=" << k;
                        EXPECT_EQ(ranked[row].count, expected[row].count) << j.moment << " k=" << k;
                        ++compared;
                    }
                }
                // The order counts as well: the excluded names are expected in the order of the
                // indicator list.
                EXPECT_EQ(analysis.tooCorrel, tooCorrel);
            }
        }
    }
    // Shows that the random journals did give rows to compare and that the loops above did not
    // pass on empty rankings.
    EXPECT_GT(compared, 100);
}

}  // namespace
