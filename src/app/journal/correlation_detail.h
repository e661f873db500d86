#pragma once
// What lies behind one result of an analysis: its pairs of days, the days they span, r with its
// 95% interval, and for a yes/no indicator the other's mean on "yes" days against "no" days.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "app/journal/correlations.h"

namespace app {

// The other indicator's mean on the days the yes/no one says "yes" and on its "no" days.
struct YesNoMeans {
    std::string grouping, measured;  // the yes/no indicator and the other one
    bool groupingEarlier = false;    // the yes/no one is the earlier series of the pairs
    bool measuredYesNo = false;      // the other is yes/no too: its means are shares of "yes"
    int yesDays = 0, noDays = 0;
    double yesMean = 0, noMean = 0;
    double difference = 0;                // yesMean - noMean
    std::array<double, 2> interval{0, 0};  // 95%, on the effective number of pairs
};

struct CorrelDetail {
    int offset = 0;
    // The pairs: later is series A on day d, earlier series B on day d - offset.
    std::string later, earlier;
    bool laterYesNo = false, earlierYesNo = false;
    CorrelPairs pairs;
    // Positions (from 1) of the first and last day any pair uses: B's first, A's last.
    int firstDay = 0, lastDay = 0;
    CorrelResult result;
    int comparisons = 0;
    std::array<double, 2> interval{-1, 1};  // r's 95% interval (Fisher's z on nEff)
    std::optional<YesNoMeans> means;        // when either indicator is yes/no
};

// The detail of the result for other at offset in analysis, over the series it was made from.
// Nothing when the analysis has no such test.
std::optional<CorrelDetail> correlDetail(const std::vector<CorrelSeries>& series, const CorrelAnalysis& analysis,
                                         const std::string& other, int offset);

// The mean difference of measured between days grouped by a yes/no column (1 yes, 0 no), with
// its 95% interval. The pooled two-sample interval is widened to rest on nEff pairs, so that it
// leaves out 0 exactly when r's own test on nEff pairs would at the 5% level.
std::optional<YesNoMeans> yesNoMeans(const std::vector<double>& grouping, const std::vector<double>& measured,
                                     double nEff);

}  // namespace app
