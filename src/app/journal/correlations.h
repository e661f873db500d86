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

// One ranked result of a pass.
struct CorrelResult {
    std::string name;  // the other indicator
    double r = 0;      // Pearson coefficient, -1..1 (never NaN)
    int count = 0;     // the number of day pairs it was computed from
    double p = 0;      // two-sided p-value of r (Student's t, count - 2 degrees of freedom); NaN below 3 pairs
};

// One whole analysis of the selected indicator.
struct CorrelAnalysis {
    std::string selected;
    bool backwards = false;  // "what does the selected one predict" rather than "what predicts it"
    // passes[k]: at most three results for offset k days, strongest |r| first.
    std::array<std::vector<CorrelResult>, kCorrelPasses> passes;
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
// Two-sided p-value of r from n pairs (Student's t with n - 2 degrees of freedom). NaN when
// n < 3 or r is NaN.
double correlPValue(double r, int n);

// One pass: the coefficient of selected with every other series (those of another name) at
// offset k days, in list order. backwards pairs each other series' day d with the selected one's day d - k; otherwise
// the selected one's day d with the other's day d - k. Days that are no measurement leave their
// pair out. Series on tooCorrel are skipped; on the same-day pass a |r| above 0.9 adds the series
// to tooCorrel after its result is kept. Results come unranked, p not yet computed.
std::vector<CorrelResult> repeatCorrel(const CorrelSeries& selected, const std::vector<CorrelSeries>& series, int k,
                                       bool backwards, std::vector<std::string>& tooCorrel);

// The three strongest by |r|, equal |r| in list order.
std::vector<CorrelResult> rankCorrel(std::vector<CorrelResult> results);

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

}  // namespace app
