/*
 * Rebuilds one test of a finished analysis so that it can be shown in full. correlDetail finds the
 * test by name and offset, has correlTest compute it again and collects its day pairs with
 * correlPairs. When either side is yes/no, yesNoMeans splits the other column into two groups and
 * puts an interval round the difference of their means. The series must be the list the analysis
 * was made from, because its tests refer to them by position.
 */
#include "app/journal/correlation_detail.h"

#include <algorithm>
#include <cmath>

#include <boost/math/distributions/students_t.hpp>

namespace app {

std::optional<YesNoMeans> yesNoMeans(const std::vector<double>& grouping, const std::vector<double>& measured,
                                     double nEff) {
    YesNoMeans means;
    double yesSum = 0, noSum = 0;
    const size_t n = std::min(grouping.size(), measured.size());
    for (size_t i = 0; i < n; ++i) {
        if (grouping[i] > 0) {
            ++means.yesDays;
            yesSum += measured[i];
        } else {
            ++means.noDays;
            noSum += measured[i];
        }
    }
    // Each group's count is a divisor below, and the error needs n and nEff above 2; written as
    // !(nEff > 2), the check turns NaN down too.
    if (means.yesDays == 0 || means.noDays == 0 || n < 3 || !(nEff > 2)) return std::nullopt;
    means.yesMean = yesSum / means.yesDays;
    means.noMean = noSum / means.noDays;
    means.difference = means.yesMean - means.noMean;
    double squares = 0;
    for (size_t i = 0; i < n; ++i) {
        const double d = measured[i] - (grouping[i] > 0 ? means.yesMean : means.noMean);
        squares += d * d;
    }
    const double count = static_cast<double>(n);
    const double pooled = std::sqrt(squares / (count - 2));
    // The last factor trades n - 2 degrees of freedom for nEff - 2: 20 pairs worth 11 give sqrt(18
    // / 9), an error about 1.41 times as large.
    const double error = pooled * std::sqrt(1.0 / means.yesDays + 1.0 / means.noDays) * std::sqrt((count - 2) / (nEff - 2));
    using Policy = boost::math::policies::policy<boost::math::policies::promote_double<false>>;
    const double t = boost::math::quantile(boost::math::students_t_distribution<double, Policy>(nEff - 2), 0.975);
    means.interval = {means.difference - t * error, means.difference + t * error};
    return means;
}

std::optional<CorrelDetail> correlDetail(const std::vector<CorrelSeries>& series, const CorrelAnalysis& analysis,
                                         const std::string& other, int offset) {
    if (offset < 0 || offset >= kCorrelPasses) return std::nullopt;
    const CorrelTests& tests = analysis.tests[static_cast<size_t>(offset)];
    const auto named = [&](const std::string& name) {
        return std::find_if(series.begin(), series.end(), [&](const CorrelSeries& s) { return s.name == name; });
    };
    const auto selected = named(analysis.selected), otherSeries = named(other);
    if (selected == series.end() || otherSeries == series.end()) return std::nullopt;
    size_t found = 0;
    while (found < tests.size() && series[static_cast<size_t>(tests.listed[found])].name != other) ++found;
    if (found == tests.size()) return std::nullopt;
    const CorrelResult test = correlTest(series, analysis, offset, found);

    CorrelDetail detail;
    detail.offset = offset;
    // The same swap as in pairWindow, so that the names match the columns correlPairs fills.
    const CorrelSeries& later = analysis.backwards ? *otherSeries : *selected;
    const CorrelSeries& earlier = analysis.backwards ? *selected : *otherSeries;
    detail.later = later.name;
    detail.earlier = earlier.name;
    detail.laterYesNo = later.yesno;
    detail.earlierYesNo = earlier.yesno;
    detail.pairs = correlPairs(*selected, *otherSeries, offset, analysis.backwards);
    // front() and back() below need at least one pair.
    if (detail.pairs.days.empty()) return std::nullopt;
    // days holds the later day of each pair: with offset 2 and a first pair on day 3, the earlier
    // series starts on day 1.
    detail.firstDay = detail.pairs.days.front() - offset;
    detail.lastDay = detail.pairs.days.back();
    detail.result = test;
    detail.comparisons = analysis.comparisons;
    detail.interval = correlInterval(test.r, test.nEff);
    if (detail.earlierYesNo || detail.laterYesNo) {
        // Grouped by the earlier one when both are yes/no: the days that come first.
        const bool byEarlier = detail.earlierYesNo;
        // Stays empty when one group has no days; the rest of the detail is still returned.
        detail.means = yesNoMeans(byEarlier ? detail.pairs.earlier : detail.pairs.later,
                                  byEarlier ? detail.pairs.later : detail.pairs.earlier, test.nEff);
        if (detail.means) {
            detail.means->grouping = byEarlier ? detail.earlier : detail.later;
            detail.means->measured = byEarlier ? detail.later : detail.earlier;
            detail.means->groupingEarlier = byEarlier;
            detail.means->measuredYesNo = byEarlier ? detail.laterYesNo : detail.earlierYesNo;
        }
    }
    return detail;
}

}  // namespace app
