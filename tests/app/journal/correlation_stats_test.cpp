// What the stars claim: p on the effective number of pairs of drifting series, Benjamini-Hochberg
// over every comparison behind a screen or the report's page, against an independent computation
// (numpy and scipy), on journals where nothing is related and on one with a planted follower.
#include <bit>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/journal/correlation_detail.h"
#include "app/journal/correlations.h"
#include "app/journal/report_rules.h"
#include "support/command_output.h"
#include "support/temp_folders.h"
#include "toolkit/json.h"

namespace {

using app::CorrelAnalysis;
using app::CorrelResult;
using app::CorrelSeries;
using app::Json;

// Stands for a day with no measurement in a series, and for a p-value that is no comparison.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Independent series that drift: each day like the day before (AR(1) with factor phi), some
// yes/no (above a threshold), a share of days with no measurement.
std::vector<CorrelSeries> driftingJournal(std::mt19937& random, int indicators, int days, double phi, double missing) {
    std::normal_distribution<double> noise(0, 1);
    std::uniform_real_distribution<double> chance(0, 1);
    std::vector<CorrelSeries> journal;
    for (int i = 0; i < indicators; ++i) {
        // Indicators 4, 9, 14 and so on are the yes/no ones. The third field, last, starts at 0
        // and is filled in once all values are drawn.
        CorrelSeries s{"I" + std::to_string(i), {}, 0, i % 5 == 4};
        double level = noise(random);
        for (int d = 0; d < days; ++d) {
            // The factor sqrt(1 - phi^2) keeps the variance at 1 from day to day: with phi = 0.8
            // it is 0.64 + 0.36 = 1. Without it the later days would spread differently from the
            // first.
            level = phi * level + std::sqrt(1 - phi * phi) * noise(random);
            // A numeric value centres on 5 and keeps one decimal: a level of 0.37 gives 5.74,
            // stored as 5.7.
            const double value = s.yesno ? (level > 0.3 ? 1 : 0) : std::round((5 + 2 * level) * 10) / 10;
            // The level has already moved on when a day is dropped, so the drift runs on beneath a
            // gap and the day after it still depends on the hidden one.
            s.values.push_back(chance(random) < missing ? kNaN : value);
        }
        journal.push_back(std::move(s));
    }
    // Sets last to the 1-based position of the last value above 0. NaN > 0 is false, so trailing
    // gaps are passed over, and so are trailing zeros: {5, 0, NaN} gives 1. A series with nothing
    // above 0 keeps 0.
    for (CorrelSeries& s : journal) {
        for (size_t d = s.values.size(); d > 0 && !s.last; --d)
            if (s.values[d - 1] > 0) s.last = static_cast<int>(d);
    }
    return journal;
}

// Looks at the ranked rows in passes, not at the full list in tests, so it answers whether a
// reader of that screen would see a star.
bool anyStar(const CorrelAnalysis& analysis) {
    for (const auto& pass : analysis.passes)
        for (const CorrelResult& r : pass)
            if (!app::correlStars(r).empty()) return true;
    return false;
}

// The pairs follow n (1 - ab) / (1 + ab). For 0.8 and 0.8 the product is 0.64, so 100 pairs count
// as about 21.95. For -0.5 and 0.5 the formula gives 166.7, cut back to 100. For 0.99 twice it
// gives 0.1, raised to 3. A NaN correlation leaves n as it is, and n = 2 stays 2 because the floor
// of 3 may not exceed n.
TEST(CorrelationStats, EffectivePairsAdjustedPValuesAndIntervalsByHand) {
    const struct {
        int n;
        double ax, ay, expected;
    } pairs[] = {
        {100, 0.8, 0.8, 100 * 0.36 / 1.64}, {100, 0, 0.9, 100}, {100, -0.5, 0.5, 100},  // never above n
        {10, 0.99, 0.99, 3},                                                          // never below 3
        {50, kNaN, 0.7, 50},  {2, 0.9, 0.9, 2},
    };
    for (const auto& c : pairs) EXPECT_NEAR(app::effectivePairs(c.n, c.ax, c.ay), c.expected, 1e-12) << c.n << " " << c.ax;

    // m p_(i) / i, made monotone from the largest down; NaN is no comparison (m = 4).
    const std::vector<double> p = {0.01, 0.04, kNaN, 0.03, 0.5};
    // Sorted, the four p are 0.01, 0.03, 0.04 and 0.5. From the largest down: 0.5 * 4 / 4 = 0.5,
    // then 0.04 * 4 / 3 = 0.0533, then 0.03 * 4 / 2 = 0.06, lowered to the 0.0533 already reached,
    // then 0.01 * 4 / 1 = 0.04. The results go back to the places of their p.
    const std::vector<double> q = app::adjustedPValues(p);
    const double expected[] = {0.04, 0.04 * 4 / 3, kNaN, 0.04 * 4 / 3, 0.5};
    for (size_t i = 0; i < p.size(); ++i) {
        if (std::isnan(expected[i])) {
            EXPECT_TRUE(std::isnan(q[i]));
        } else {
            EXPECT_NEAR(q[i], expected[i], 1e-15) << i;
        }
    }

    // Fisher's z: r = 0.5 on 28 pairs has z = 0.5493 and standard error 0.2.
    const auto [low, high] = app::correlInterval(0.5, 28);
    EXPECT_NEAR(low, std::tanh(std::atanh(0.5) - 1.959963984540054 * 0.2), 1e-12);
    // In z the upper end is 0.5493 + 1.96 * 0.2 = 0.9413, and tanh of that is 0.7358. The interval
    // is not symmetric around r = 0.5, since the lower end comes out near 0.156.
    EXPECT_NEAR(high, 0.7358, 1e-4);
    // The standard error is 1 / sqrt(n - 3), which has no finite value at three pairs, so the
    // interval is the whole range of r.
    EXPECT_EQ(app::correlInterval(0.5, 3), (std::array<double, 2>{-1, 1}));
}

// The correction of only the shown results, without a place kept per test, gives each the very
// bits the correction of every test gives it: ties, zeros, ones, NaN and a random family.
TEST(CorrelationStats, AdjustingTheShownResultsAloneKeepsEveryBit) {
    std::mt19937 random(5);
    std::uniform_real_distribution<double> uniform(0, 1);
    std::vector<double> drawn;
    // The product of two uniform draws leans towards 0: about a fifth of them fall below 0.05, so
    // the family holds many small p-values as well as large ones.
    for (int i = 0; i < 2000; ++i) drawn.push_back(uniform(random) * uniform(random));
    // The copies are picked from the list while it grows, so one value can occur three times or
    // more.
    for (int i = 0; i < 300; ++i) drawn.push_back(drawn[random() % drawn.size()]);  // equal p
    const std::vector<std::vector<double>> families = {
        {0.01, 0.04, kNaN, 0.03, 0.5}, {0.02, 0.02, 0.02, 0.5, 0.02}, {0, 0, 1, 1, 0.3}, {kNaN, kNaN}, {0.7}, drawn,
    };
    for (const std::vector<double>& family : families) {
        const std::vector<double> all = app::adjustedPValues(family);
        std::vector<double> shown = family;
        std::vector<double*> wanted;
        // The pointers reach into shown, which must not change size from here on. The p-values are
        // read from family, a separate vector, so overwriting shown does not disturb the ranking.
        for (double& v : shown) wanted.push_back(&v);
        // The result may not depend on the order in which the rows are handed over; the shuffle
        // makes sure that list order does not help.
        std::shuffle(wanted.begin(), wanted.end(), random);
        // Replaces the p behind each pointer by its adjusted value. All members of the family are
        // asked for here, so each one can be compared with the full correction.
        app::adjustWithin(family, wanted);
        // The bits are compared because == fails for two NaN and would let 0 pass for -0.
        for (size_t i = 0; i < family.size(); ++i)
            EXPECT_EQ(std::bit_cast<uint64_t>(shown[i]), std::bit_cast<uint64_t>(all[i])) << family.size() << " " << i;
    }
}

// The mean difference's interval leaves out 0 exactly when r's own test on the effective pairs
// gives p < 0.05: the two never tell the user different things.
TEST(CorrelationStats, YesNoMeansAgreeWithTheTestOfR) {
    std::mt19937 random(11);
    std::normal_distribution<double> noise(0, 1);
    int agreeing = 0, significant = 0;
    for (int round = 0; round < 200; ++round) {
        std::vector<double> yes, other;
        // The effect steps through 0, 0.1 up to 0.7, so the rounds range from no relation to a
        // clear one and many of them land near the 0.05 limit, where the two tests could part.
        const double effect = 0.1 * (round % 8);
        for (int d = 0; d < 40; ++d) {
            yes.push_back(random() % 3 == 0);
            other.push_back(3 + effect * yes.back() + noise(random));
        }
        const double r = app::pearson(yes, other);
        // Even rounds count 40 * 0.5 = 20 effective pairs, odd ones the full 40. An interval
        // computed on the plain 40 days would disagree with the test of r in some even rounds.
        const double nEff = 40 * (0.5 + 0.5 * (round % 2));
        const auto means = app::yesNoMeans(yes, other, nEff);
        ASSERT_TRUE(means);
        // The interval lies wholly above or wholly below 0.
        const bool excludesZero = means->interval[0] > 0 || means->interval[1] < 0;
        const bool starred = app::correlPValue(r, nEff) < 0.05;
        agreeing += excludesZero == starred;
        significant += starred;
        EXPECT_NEAR(means->difference, means->yesMean - means->noMean, 1e-12);
    }
    EXPECT_EQ(agreeing, 200);
    // Without this the 200 agreements could all be rounds in which neither test found anything.
    EXPECT_GT(significant, 20);
    EXPECT_FALSE(app::yesNoMeans({1, 1, 1}, {2, 3, 4}, 3));  // no "no" day
}

// Every test of a screen, and the report's family, against numpy and scipy run on the same
// series: r, the effective pairs, p and the adjusted q to 1e-9.
TEST(CorrelationStats, CorrectionsMatchAnIndependentComputation) {
    // The first Python that has numpy and scipy: the one on the path, else the system's own.
    std::string python;
    // Each candidate has to import both packages and print 1. Error output is discarded, so a
    // missing interpreter or package simply gives another text and the next candidate is tried.
    for (const char* candidate : {"python3", "/usr/bin/python3"})
        if (python.empty() &&
            testsupport::commandOutput(std::string(candidate) + " -c 'import numpy, scipy; print(1)' 2>/dev/null") == "1\n")
            python = candidate;
    if (python.empty()) GTEST_SKIP() << "no python3 with numpy and scipy (CI installs python3-scipy)";
    testsupport::TempFolders folders;
    const std::string script = (folders.temporary() / "reference.py").string();
    // The stream is a temporary, closed at the end of this statement, so the script is complete on
    // disk before Python starts. In the script, pass k pairs day d with day d - k up to the
    // smaller last of the two series. A same-day |r| above 0.9 removes the indicator from the
    // later passes, even when first_pass leaves the same-day tests out. Day-to-day correlation
    // uses neighbouring days, so a gap joins nothing.
    std::ofstream(script) << R"PY(
import json, sys
import numpy as np
from scipy import stats

data = json.load(open(sys.argv[1]))
series = {s["name"]: s for s in data["series"]}
order = [s["name"] for s in data["series"]]

def tests_of(selected, backwards, first_pass):
    out, too = [], set()
    for k in range(5):
        for name in order:
            if name == selected or name in too:
                continue
            a = series[name if backwards else selected]["values"]
            b = series[selected if backwards else name]["values"]
            R = min(series[selected]["last"], series[name]["last"], len(a), len(b) + k)
            used = [d for d in range(k + 1, R + 1)
                    if a[d - 1] is not None and b[d - k - 1] is not None]
            x = np.array([a[d - 1] for d in used], float)
            y = np.array([b[d - k - 1] for d in used], float)
            if len(used) < 2 or np.ptp(x) == 0 or np.ptp(y) == 0:
                continue
            r = float(np.corrcoef(x, y)[0, 1])
            if k == 0 and abs(r) > 0.9:
                too.add(name)
            if len(used) < 10 or k < first_pass:
                continue
            def lag_one(column):
                pairs = [(column[i], column[i + 1]) for i in range(len(used) - 1) if used[i + 1] == used[i] + 1]
                if len(pairs) < 2:
                    return 0.0
                u, v = np.array(pairs, float).T
                if np.ptp(u) == 0 or np.ptp(v) == 0:
                    return 0.0
                return float(np.corrcoef(u, v)[0, 1])
            n = len(used)
            product = lag_one(x) * lag_one(y)
            neff = n if 1 + product <= 0 else min(max(n * (1 - product) / (1 + product), 3.0), n)
            t = abs(r) * np.sqrt((neff - 2) / (1 - r * r)) if abs(r) < 1 else np.inf
            p = float(2 * stats.t.sf(t, neff - 2))
            half = stats.norm.ppf(0.975) / np.sqrt(neff - 3) if neff > 3 else np.inf
            out.append([selected, k, name, r, n, neff, p, float(np.tanh(np.arctanh(r) - half)), float(np.tanh(np.arctanh(r) + half))])
    return out

def adjust(rows):
    p = np.array([row[6] for row in rows])
    m = len(p)
    ranked = np.argsort(p, kind="stable")
    q = np.empty(m)
    running = 1.0
    for i in range(m - 1, -1, -1):
        running = min(running, p[ranked[i]] * m / (i + 1))
        q[ranked[i]] = running
    return [row + [float(v)] for row, v in zip(rows, q)]

screens = [adjust(tests_of(s["selected"], s["backwards"], 0)) for s in data["screens"]]
page = adjust([row for name in order for row in tests_of(name, False, 1)])
json.dump({"screens": screens, "page": page}, sys.stdout)
)PY";

    std::mt19937 random(2027);
    std::vector<CorrelSeries> journal = driftingJournal(random, 8, 150, 0.7, 0.1);
    // A follower, so that small p-values are checked too.
    for (size_t d = 2; d < journal[1].values.size(); ++d)
        if (!std::isnan(journal[1].values[d]) && !std::isnan(journal[2].values[d - 2]))
            journal[1].values[d] = journal[2].values[d - 2] + 0.5 * journal[1].values[d];
    Json input{{"series", Json::array()}, {"screens", Json::array()}};
    for (const CorrelSeries& s : journal) {
        Json values = Json::array();
        // A gap is written as null, which Python reads as None and the script leaves out of the
        // pairs.
        for (double v : s.values) values.push_back(std::isnan(v) ? Json() : Json(v));
        input["series"].push_back(Json{{"name", s.name}, {"values", values}, {"last", s.last}});
    }
    std::vector<CorrelAnalysis> screens;
    // I1 is the follower planted above, I4 is the yes/no indicator (4 % 5 == 4) and I6 is
    // unrelated to the rest.
    for (const char* selected : {"I1", "I4", "I6"})
        for (const bool backwards : {false, true}) {
            // The analyses and the entries of input["screens"] are added together, so index s
            // names the same screen in both and in the script's answer.
            screens.push_back(app::analyseSeries(journal, selected, backwards));
            input["screens"].push_back(Json{{"selected", selected}, {"backwards", backwards}});
        }
    std::vector<CorrelAnalysis> page;
    for (const CorrelSeries& s : journal) page.push_back(app::analyseLeaders(journal, s.name));
    // The addresses are taken once page is complete; adding to page afterwards could move the
    // analyses and leave the pointers dangling.
    std::vector<CorrelAnalysis*> pagePointers;
    for (CorrelAnalysis& a : page) pagePointers.push_back(&a);
    // The 1 is the first pass that belongs to the family, matching first_pass in the script's
    // page: same-day tests neither receive a page-wide q nor count as comparisons.
    app::adjustForComparisons(pagePointers, 1);

    const std::string inputFile = (folders.temporary() / "series.json").string();
    std::ofstream(inputFile) << input.dump();
    const std::string output = testsupport::commandOutput(python + " " + script + " " + inputFile);
    // Parsing with exceptions off turns unreadable output into a value that is no object, so the
    // assertion below can print what Python said instead of ending in a parse error.
    const Json reference = Json::parse(output, nullptr, false);
    ASSERT_TRUE(reference.is_object()) << output;

    // The tolerance is relative because p can be far below 1e-9, where an absolute limit would
    // accept any small number. The added 1e-300 allows for values at or next to 0.
    const auto relative = [](double got, double want) { return std::fabs(got - want) <= 1e-9 * std::fabs(want) + 1e-300; };
    int compared = 0, tiny = 0;
    // Screens: the same tests, in list order, with the same numbers.
    for (size_t s = 0; s < screens.size(); ++s) {
        const Json& rows = reference["screens"][s];
        std::vector<CorrelResult> tests;
        // Pass by pass and, within a pass, in list order: the same order as the loops of tests_of,
        // so rows can be compared by index.
        for (int k = 0; k < app::kCorrelPasses; ++k)
            for (size_t i = 0; i < screens[s].tests[static_cast<size_t>(k)].size(); ++i)
                tests.push_back(app::correlTest(journal, screens[s], k, i));
        // This has to stop the test on failure, since the loop below uses one index for both
        // lists.
        ASSERT_EQ(tests.size(), rows.size()) << s;
        EXPECT_EQ(screens[s].comparisons, static_cast<int>(rows.size()));
        for (size_t i = 0; i < rows.size(); ++i) {
            const CorrelResult& t = tests[i];
            const Json& row = rows[i];
            ASSERT_EQ(t.name, row[2].get<std::string>()) << s << " " << i;
            EXPECT_NEAR(t.r, row[3].get<double>(), 1e-12);
            EXPECT_EQ(t.count, row[4].get<int>());
            EXPECT_TRUE(relative(t.nEff, row[5])) << t.nEff << " " << row[5];
            EXPECT_TRUE(relative(t.p, row[6])) << t.p << " " << row[6];
            const auto [low, high] = app::correlInterval(t.r, t.nEff);
            EXPECT_NEAR(low, row[7].get<double>(), 1e-9);
            EXPECT_NEAR(high, row[8].get<double>(), 1e-9);
            EXPECT_TRUE(relative(t.q, row[9])) << t.q << " " << row[9];
            // Counts the very small p-values, so that the end of the test can show that the far
            // tail was compared too.
            tiny += t.p < 1e-6;
            ++compared;
        }
        // Each ranked row carries its test's numbers, q included.
        size_t first = 0;
        // The variable first is where pass k begins in the flat list. The search stays within that
        // pass, because the same name can come back in each pass with other numbers.
        for (int k = 0; k < app::kCorrelPasses; ++k) {
            const size_t count = screens[s].tests[static_cast<size_t>(k)].size();
            for (const CorrelResult& shown : screens[s].passes[static_cast<size_t>(k)]) {
                int matched = 0;
                for (size_t i = first; i < first + count; ++i)
                    if (tests[i].name == shown.name) {
                        // Exact equality is meant here: the row and the test worked out again by
                        // correlTest must be the same numbers, not merely close ones.
                        EXPECT_EQ(shown.q, tests[i].q);
                        EXPECT_EQ(shown.p, tests[i].p);
                        EXPECT_EQ(shown.r, tests[i].r);
                        EXPECT_EQ(shown.nEff, tests[i].nEff);
                        EXPECT_EQ(shown.count, tests[i].count);
                        ++matched;
                    }
                EXPECT_EQ(matched, 1) << shown.name;
            }
            first += count;
        }
    }
    // The report's page: one family over the lagged tests of every indicator.
    std::vector<std::string> pageNames;
    std::vector<double> pageP;
    for (const CorrelAnalysis& a : page)
        for (int k = 1; k < app::kCorrelPasses; ++k) {
            // The entries of listed are positions in the journal and run parallel to p, so the
            // name and the p-value of a test share the index i.
            const app::CorrelTests& pass = a.tests[static_cast<size_t>(k)];
            for (size_t i = 0; i < pass.size(); ++i) {
                pageNames.push_back(journal[static_cast<size_t>(pass.listed[i])].name);
                pageP.push_back(pass.p[i]);
            }
        }
    // The family is corrected here in one go from the raw p-values, giving a second route to the q
    // that adjustForComparisons has put into the rows.
    const std::vector<double> pageQ = app::adjustedPValues(pageP);
    const Json& pageRows = reference["page"];
    ASSERT_EQ(pageNames.size(), pageRows.size());
    for (size_t i = 0; i < pageRows.size(); ++i) {
        EXPECT_EQ(pageNames[i], pageRows[i][2].get<std::string>());
        EXPECT_TRUE(relative(pageQ[i], pageRows[i][9])) << pageQ[i] << " " << pageRows[i][9];
        ++compared;
    }
    // Each row shown on the page carries its test's q in that family.
    size_t first = 0;
    for (const CorrelAnalysis& a : page)
        for (int k = 1; k < app::kCorrelPasses; ++k) {
            const app::CorrelTests& pass = a.tests[static_cast<size_t>(k)];
            // Rows are matched by their position in the journal, and first + i is the place of
            // that test in the whole family.
            for (const CorrelResult& shown : a.passes[static_cast<size_t>(k)])
                for (size_t i = 0; i < pass.size(); ++i)
                    if (pass.listed[i] == shown.listed) EXPECT_EQ(shown.q, pageQ[first + i]) << shown.name;
            // Moves on by all tests of the pass, including those not shown; otherwise later rows
            // would be held against the q of other tests.
            first += pass.size();
        }
    // After the page-wide correction an analysis carries the size of the whole family, not the
    // number of its own indicator's tests.
    EXPECT_EQ(page.front().comparisons, static_cast<int>(pageRows.size()));
    // These two keep the test from passing on an empty or harmless set: enough numbers were
    // compared, and the planted follower gave at least one p below 1e-6.
    EXPECT_GT(compared, 300);
    EXPECT_GT(tiny, 0);
}

// Where nothing is related to anything, stars are rare: journals of drifting series, every
// indicator's screen in both directions. Before the corrections nearly every screen had one.
TEST(CorrelationStats, IndependentDriftingSeriesRarelyGetAStar) {
    const struct {
        int journals, indicators, days;
        double missing;
    } cases[] = {{24, 10, 110, 0}, {2, 40, 365, 0.1}};
    for (const auto& c : cases) {
        // Each case has a seed of its own, 10110 and 40365, so changing the number of journals in
        // one case leaves the other's data alone.
        std::mt19937 random(static_cast<unsigned>(c.indicators * 1000 + c.days));
        int screens = 0, starred = 0;
        for (int j = 0; j < c.journals; ++j) {
            const std::vector<CorrelSeries> journal = driftingJournal(random, c.indicators, c.days, 0.8, c.missing);
            for (const CorrelSeries& s : journal)
                for (const bool backwards : {false, true}) {
                    // Each indicator gives two screens: 24 * 10 * 2 = 480 in the first case and 2
                    // * 40 * 2 = 160 in the second.
                    ++screens;
                    starred += anyStar(app::analyseSeries(journal, s.name, backwards));
                }
        }
        // Whole-number division sets the limits at 28 of 480 and 9 of 160 screens. That is a
        // little above the 5 percent expected when each screen is corrected as one family.
        EXPECT_LE(starred, screens * 6 / 100) << starred << " of " << screens << " screens starred, " << c.indicators
                                              << " indicators over " << c.days << " days";
    }
}

// One indicator follows another two days later, among 38 drifting ones with gaps: its screen and
// the report's page (a family of some 6,000 tests) both keep its stars.
TEST(CorrelationStats, APlantedTwoDayFollowerKeepsItsStar) {
    std::mt19937 random(42);
    std::vector<CorrelSeries> journal = driftingJournal(random, 40, 365, 0.8, 0.1);
    CorrelSeries& follower = journal[7];
    const CorrelSeries& leader = journal[3];
    // Both series centre on 5, so taking 5 away keeps the sum there too: a leader of 6.2 and an
    // own value of 4.1 give 5.3. Half of the variation stays the follower's own, so the relation
    // is strong but not perfect.
    for (size_t d = 2; d < follower.values.size(); ++d)
        if (!std::isnan(follower.values[d]) && !std::isnan(leader.values[d - 2]))
            follower.values[d] = std::round((leader.values[d - 2] + follower.values[d] - 5) * 10) / 10;
    const CorrelAnalysis screen = app::analyseSeries(journal, follower.name, false);
    // The index of a pass is its offset in days, so the planted relation has to show in pass 2.
    ASSERT_FALSE(screen.passes[2].empty());
    EXPECT_EQ(screen.passes[2][0].name, leader.name);
    EXPECT_EQ(app::correlStars(screen.passes[2][0]), "**");
    // All 39 other indicators are tested in all five passes. That also shows that none was dropped
    // for a same-day |r| above 0.9 or for too few pairs.
    EXPECT_EQ(screen.comparisons, 39 * 5);

    std::vector<CorrelAnalysis> page;
    for (const CorrelSeries& s : journal) page.push_back(app::analyseLeaders(journal, s.name));
    std::vector<CorrelAnalysis*> pointers;
    for (CorrelAnalysis& a : page) pointers.push_back(&a);
    app::adjustForComparisons(pointers, 1);
    // The most there can be is 40 indicators * 39 others * 4 lagged passes = 6240.
    EXPECT_GT(page.front().comparisons, 6000);
    int starredLines = 0;
    for (const CorrelAnalysis& a : page)
        for (const app::LeadingIndicator& l : app::topLeadingIndicators(a)) {
            starredLines += !app::correlStars(l.result).empty();
            if (a.selected == follower.name && l.name == leader.name) {
                EXPECT_EQ(l.lead, 2);
                EXPECT_EQ(app::correlStars(l.result), "**");
            }
        }
    // The planted line counts towards this limit too, which leaves little room for stars that
    // arise by chance.
    EXPECT_LE(starredLines, 3) << "of " << 3 * page.size() << " lines";
}

// A result needs ten pairs to be ranked; equal |r| (a yes/no and its complement, a copy scaled by
// 1e300) rank in list order whichever way the rounding of r fell.
TEST(CorrelationStats, MinimumPairsAndExactTies) {
    std::mt19937 random(5);
    std::vector<CorrelSeries> journal = driftingJournal(random, 2, 60, 0.3, 0);
    // All four start with last = 0, which would leave no day to pair; it is set to 60 once the
    // values are in.
    CorrelSeries yes{"Yes", {}, 0, true}, no{"No", {}, 0, true}, copy{"Copy", {}, 0, false}, huge{"Huge", {}, 0, false};
    for (size_t d = 0; d < 60; ++d) {
        const double v = journal[1].values[d];
        // Yes and No are complements, so their r with another series differ in sign alone and |r|
        // is a true tie that rounding could still split.
        yes.values.push_back(v > 5 ? 1 : 0);
        no.values.push_back(v > 5 ? 0 : 1);
        copy.values.push_back(v * 3 + 1);
        // The values stay finite, but their squares would overflow a double, so the coefficient
        // cannot be formed from the raw numbers.
        huge.values.push_back(v * 1e300);
    }
    for (CorrelSeries* s : {&yes, &no, &copy, &huge}) s->last = 60;
    const CorrelSeries selected = journal[0];
    // Both list orders are tried: if a rounding difference decided the rank, one of the two orders
    // would come out wrong.
    for (const bool reversed : {false, true}) {
        std::vector<CorrelSeries> listed = {selected, yes, no};
        if (reversed) std::swap(listed[1], listed[2]);
        const CorrelAnalysis a = app::analyseSeries(listed, selected.name, false);
        ASSERT_EQ(a.passes[0].size(), 2u);
        EXPECT_EQ(a.passes[0][0].name, listed[1].name);
        EXPECT_EQ(a.passes[0][1].name, listed[2].name);

        std::vector<CorrelSeries> scaled = {selected, reversed ? huge : copy, reversed ? copy : huge};
        const CorrelAnalysis b = app::analyseSeries(scaled, selected.name, false);
        for (int k = 0; k < app::kCorrelPasses; ++k) {
            ASSERT_EQ(b.passes[static_cast<size_t>(k)].size(), 2u);
            EXPECT_EQ(b.passes[static_cast<size_t>(k)][0].name, scaled[1].name) << k;
        }
    }
    // Nine pairs are not ranked, ten are.
    for (const int days : {9, 10}) {
        std::vector<CorrelSeries> shortJournal = driftingJournal(random, 2, 40, 0, 0);
        // Days after the smaller last of the two series are not paired, so this cuts the same-day
        // pass to exactly 9 or 10 pairs.
        shortJournal[1].last = days;
        const CorrelAnalysis a = app::analyseSeries(shortJournal, "I0", false);
        EXPECT_EQ(a.passes[0].size(), days == 10 ? 1u : 0u) << days;
        // With ten days the offset of one day has nine pairs left, too few, so the same-day test
        // is the single comparison.
        EXPECT_EQ(a.comparisons, days == 10 ? 1 : 0);
    }
}

}  // namespace
