#pragma once
// The correlation engine: how one indicator moves with every other one on the same day and with
// one leading the other by one to four days, over the calendar-aligned histories of a division.
// Pure data in, a result out; the analysis screens only show what it gives.
#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "toolkit/json.h"

namespace app {

using qv::Json;
struct JournalState;

// The offsets of the passes, in days: 0 (same day) to 4.
inline constexpr int kCorrelPasses = 5;
// A same-day |r| above this keeps the other indicator out of the lagged passes.
inline constexpr double kTooCorrelated = 0.9;
// The counts before any result was ranked.
inline constexpr int kShortCorrelStart = 366, kLongCorrelStart = 0;
// A result needs this many pairs to be ranked at all, and this many to carry stars; below that
// its number is shown in the grey of weak results.
inline constexpr int kRankedPairs = 10, kStarredPairs = 20;

// One result of a pass.
struct CorrelResult {
    std::string name;  // the other indicator
    int listed = 0;    // its place in the indicator list
    double r = 0;      // Pearson coefficient, -1..1 (never NaN)
    int count = 0;     // the number of day pairs it was computed from
    // Effective number of independent pairs, smaller than count when both series drift from day
    // to day (Bartlett): what p and the intervals rest on.
    double nEff = 0;
    double p = 0;  // two-sided p-value of r on nEff pairs (Student's t); NaN below 3 pairs
    // p adjusted for every comparison behind what is shown (Benjamini-Hochberg); the stars read it.
    double q = 0;
};

// The tests of one pass: the place in the indicator list of the other indicator and p, by test.
struct CorrelTests {
    std::vector<int> listed;
    std::vector<double> p;
    size_t size() const { return p.size(); }
};

// One whole analysis of the selected indicator.
struct CorrelAnalysis {
    std::string selected;
    bool backwards = false;  // "what does the selected one predict" rather than "what predicts it"
    // passes[k]: at most three results for offset k days, strongest |r| first.
    std::array<std::vector<CorrelResult>, kCorrelPasses> passes;
    // tests[k]: every test of offset k with enough pairs to be ranked, in list order: the
    // comparisons the stars are corrected for. Only what the correction needs is kept of each (an
    // analysis of every indicator holds a test of every pair); correlTest gives the whole result.
    std::array<CorrelTests, kCorrelPasses> tests;
    // How many comparisons the q of the results were adjusted over.
    int comparisons = 0;
    // Indicators whose same-day |r| exceeded 0.9, in list order.
    std::vector<std::string> tooCorrel;
    // Smallest and largest count among the ranked results (366 and 0 when none was ranked).
    int shortCorrel = kShortCorrelStart, longCorrel = kLongCorrelStart;
    // The data-point sentence, with its warning below 20 points.
    std::string correlLnthExplain;
};

// One indicator's history as numbers: NaN marks a day that is no measurement.
struct CorrelSeries {
    std::string name;
    std::vector<double> values;  // position d (from 1) at values[d - 1]
    int last = 0;                // last recorded position (from 1), 0 when none
    bool yesno = false;          // a yes/no indicator: 1 yes, 0 no
};

// The number a stored entry stands for: true 1, false 0, a number or a text that reads as one
// itself. Nothing stored, and anything that is no number (other texts, lists, infinities), is no
// measurement: NaN.
double val2num(const Json& entry);
// A history as numbers by val2num.
std::vector<double> correctIndices(const Json& history);
// The last recorded position of a history, counted from 1: for "numeric" a number above 0, for
// any other type an entry that is present and not false. 0 when there is none.
int calcLongest(const Json& history, const std::string& itype);

// Pearson's r of the pairs (x[i], y[i]), two-pass and scaled by powers of two so huge and tiny
// values neither overflow nor underflow. NaN with fewer than two pairs or a constant column.
double pearson(std::span<const double> x, std::span<const double> y);
// Two-sided p-value of r from n pairs (Student's t with n - 2 degrees of freedom; n need not be
// whole). NaN when n < 3 or r is NaN.
double correlPValue(double r, double n);
// Bartlett's effective number of pairs of two series with lag-1 autocorrelations ax and ay:
// n (1 - ax ay) / (1 + ax ay), kept between 3 and n (n itself below 3 pairs).
double effectivePairs(int n, double ax, double ay);
// Benjamini-Hochberg adjusted p-values, in the order given; NaN stays NaN and is no comparison.
std::vector<double> adjustedPValues(std::span<const double> p);

// The pairs of one test: day d of the later series (A) with day d - k of the earlier one (B),
// for d from k + 1 to the smaller last recorded position of the two, on the days both hold a
// measurement. backwards makes the other series A and selected B; otherwise selected is A.
struct CorrelPairs {
    std::vector<int> days;               // d, positions (from 1) of the later series, ascending
    std::vector<double> later, earlier;  // A on day d, B on day d - k
};
CorrelPairs correlPairs(const CorrelSeries& selected, const CorrelSeries& other, int k, bool backwards);

// One pass: the coefficient of selected with every other series (those of another name) at
// offset k days, in list order, over the pairs correlPairs forms, with its effective number of
// pairs and p. Series on tooCorrel are skipped; on the same-day pass a |r| above 0.9 adds the
// series to tooCorrel after its result is kept. Results come unranked, q not yet adjusted.
std::vector<CorrelResult> repeatCorrel(const CorrelSeries& selected, const std::vector<CorrelSeries>& series, int k,
                                       bool backwards, std::vector<std::string>& tooCorrel);

// |r| rounded to 12 significant digits: results equal but for rounding (a yes/no and its
// complement, a copy scaled by 1e300) rank as equal.
double correlTieKey(double r);
// Ranking order: the larger rounded |r| first, equal ones in list order.
bool rankedBefore(const CorrelResult& a, const CorrelResult& b);
// The three strongest among those with at least 10 pairs, in ranking order.
std::vector<CorrelResult> rankCorrel(std::vector<CorrelResult> results);

// Benjamini-Hochberg over every test of the passes from firstPass on of all the analyses, as one
// family: each ranked result's q becomes its adjusted p-value in that family.
void adjustForComparisons(std::span<CorrelAnalysis* const> analyses, int firstPass = 0);
// The same for the values *wanted points at, each the p of a test of the family p (in any order):
// each becomes its adjusted p-value, as adjustedPValues gives it, without a place kept per test.
void adjustWithin(std::vector<double> family, std::span<double* const> wanted);

// Test i of pass k of analysis over the series it was made from, whole: name, r, count, nEff and
// p, with q adjusted over the analysis' own tests of every pass.
CorrelResult correlTest(const std::vector<CorrelSeries>& series, const CorrelAnalysis& analysis, int k, size_t i);

// "This correlation has N data points." or "These correlations have between A and B data
// points.", followed by the warning when A is below 20; a sentence of its own when nothing was
// ranked.
std::string dataPointSentence(int shortCorrel, int longCorrel);

// The histories of every indicator (row order) for division (DIV when none) as numbers, laid
// out by the calendar as getAllPrevMonths lays them out.
std::vector<CorrelSeries> correlSeries(JournalState& app, const std::optional<std::string>& division = {});
// The whole analysis of selected over the series. backwards asks what selected predicts,
// otherwise what predicts it.
CorrelAnalysis analyseSeries(const std::vector<CorrelSeries>& series, const std::string& selected, bool backwards);
// What leads selected, for a page of many analyses corrected together (adjustForComparisons
// from pass 1): only the passes of one to four days are kept, the same-day pass finding only the
// too-correlated, and q is left for that correction. Those passes equal analyseSeries' but for q.
CorrelAnalysis analyseLeaders(const std::vector<CorrelSeries>& series, const std::string& selected);
// The same on the journal's histories for division (DIV when none). direction "backwards" asks
// what selected predicts; anything else what predicts it.
CorrelAnalysis showBestPredictor(JournalState& app, const std::string& selected, const std::string& direction,
                                 const std::optional<std::string>& division = {});

// How a result is shown: 100 x r with no decimals ("-46"; never "-0").
std::string correlPercentText(double r);
// Colour of the shown number as red, green, blue from 0 to 1: yellow for |r| >= 0.5, grey 0.7
// for 0 < |r| <= 0.3, white otherwise.
std::array<double, 3> correlColor(double r);
// "**" for p < 0.01, "*" for p < 0.05, else "".
std::string correlStars(double p);
// The stars of a result: by its adjusted q, none below 20 pairs.
std::string correlStars(const CorrelResult& result);
// Whether a result rests on too few pairs for stars.
inline bool weakResult(const CorrelResult& result) { return result.count < kStarredPairs; }
// The colour of a result's number: grey 0.7 for a weak one, else correlColor.
std::array<double, 3> correlColor(const CorrelResult& result);

// The 95% interval of r from Fisher's z on nEff pairs: {low, high}; -1..1 when nEff <= 3.
std::array<double, 2> correlInterval(double r, double nEff);

}  // namespace app
