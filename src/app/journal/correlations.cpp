#include "app/journal/correlations.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include <boost/math/distributions/students_t.hpp>

#include "app/journal/journal_state.h"
#include "app/journal/day_lists.h"
#include "app/journal/month_data.h"
#include "app/journal/recorded_days.h"

namespace app {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Fewer data points than this make the warning follow the data-point sentence.
constexpr int kReliablePoints = 20;

// The powers of two that bring a column's largest magnitude near 1 when it is so huge or tiny
// that squares of deviations could overflow or underflow. Multiplying by a power of two is exact,
// so scaling never changes the coefficient otherwise; two factors keep each one representable.
struct Scale {
    double factor1 = 1, factor2 = 1;
    bool needed = false;
    Scale(double low, double high) {
        const double largest = std::max(std::fabs(low), std::fabs(high));
        if (largest > 0x1p-300 && largest < 0x1p300) return;
        int exponent = 0;
        std::frexp(largest, &exponent);
        factor1 = std::ldexp(1.0, -exponent / 2);
        factor2 = std::ldexp(1.0, -exponent - (-exponent / 2));
        needed = true;
    }
    double operator()(double v) const { return v * factor1 * factor2; }
};

// Does the stretch hold a day that is no measurement?
bool hasGap(std::span<const double> v) {
    bool gap = false;
    for (double x : v) gap |= std::isnan(x);
    return gap;
}

double scaledSum(std::span<const double> v, const Scale& scale) {
    double sum = 0;
    for (double x : v) sum += scale(x);
    return sum;
}

}  // namespace

double val2num(const Json& entry) {
    if (entry.is_number()) {
        const double v = entry.get<double>();
        return std::isfinite(v) ? v : kNaN;
    }
    if (entry.is_boolean()) return entry.get<bool>() ? 1 : 0;
    if (entry.is_string()) return qv::toNumber(entry).value_or(kNaN);
    return kNaN;
}

std::vector<double> correctIndices(const Json& history) {
    std::vector<double> values;
    if (!history.is_array()) return values;
    values.reserve(history.size());
    for (const Json& entry : history) values.push_back(val2num(entry));
    return values;
}

int calcLongest(const Json& history, const std::string& itype) { return oldestVal(history, itype); }

double pearson(std::span<const double> x, std::span<const double> y) {
    const size_t n = std::min(x.size(), y.size());
    if (n < 2) return kNaN;
    x = x.first(n);
    y = y.first(n);
    // First pass: ranges and sums. Both columns at once, and two days a step with sums of their
    // own, so the additions do not wait on each other.
    double xlow = x[0], xhigh = x[0], ylow = y[0], yhigh = y[0];
    double xs0 = 0, xs1 = 0, ys0 = 0, ys1 = 0;
    size_t i = 0;
    for (; i + 1 < n; i += 2) {
        xlow = std::min({xlow, x[i], x[i + 1]});
        xhigh = std::max({xhigh, x[i], x[i + 1]});
        ylow = std::min({ylow, y[i], y[i + 1]});
        yhigh = std::max({yhigh, y[i], y[i + 1]});
        xs0 += x[i];
        xs1 += x[i + 1];
        ys0 += y[i];
        ys1 += y[i + 1];
    }
    if (i < n) {
        xlow = std::min(xlow, x[i]);
        xhigh = std::max(xhigh, x[i]);
        ylow = std::min(ylow, y[i]);
        yhigh = std::max(yhigh, y[i]);
        xs0 += x[i];
        ys0 += y[i];
    }
    // Exactly equal values have no variation, whatever rounding the means would leave behind.
    if (xlow == xhigh || ylow == yhigh) return kNaN;
    const Scale sx(xlow, xhigh), sy(ylow, yhigh);
    const double count = static_cast<double>(n);
    const double mx = (sx.needed ? scaledSum(x, sx) : xs0 + xs1) / count;
    const double my = (sy.needed ? scaledSum(y, sy) : ys0 + ys1) / count;
    // Second pass: sums of squared and crossed deviations from the means.
    double xx0 = 0, xx1 = 0, yy0 = 0, yy1 = 0, xy0 = 0, xy1 = 0;
    const auto dx = [&](size_t j) { return (sx.needed ? sx(x[j]) : x[j]) - mx; };
    const auto dy = [&](size_t j) { return (sy.needed ? sy(y[j]) : y[j]) - my; };
    for (i = 0; i + 1 < n; i += 2) {
        const double a0 = dx(i), a1 = dx(i + 1), b0 = dy(i), b1 = dy(i + 1);
        xx0 += a0 * a0;
        xx1 += a1 * a1;
        yy0 += b0 * b0;
        yy1 += b1 * b1;
        xy0 += a0 * b0;
        xy1 += a1 * b1;
    }
    if (i < n) {
        const double a0 = dx(i), b0 = dy(i);
        xx0 += a0 * a0;
        yy0 += b0 * b0;
        xy0 += a0 * b0;
    }
    const double xx = xx0 + xx1, yy = yy0 + yy1, xy = xy0 + xy1;
    if (!(xx > 0) || !(yy > 0)) return kNaN;
    // The same r whichever column comes first.
    const double r = xy / (std::sqrt(xx) * std::sqrt(yy));
    if (!std::isfinite(r)) return kNaN;
    return std::clamp(r, -1.0, 1.0);
}

double correlPValue(double r, int n) {
    if (std::isnan(r) || n < 3) return kNaN;
    const double a = std::fabs(r);
    if (a >= 1) return 0;
    const double df = n - 2;
    const double t = a * std::sqrt(df / ((1 - a) * (1 + a)));
    // Double precision throughout: far finer than a p-value is ever read.
    using Policy = boost::math::policies::policy<boost::math::policies::promote_double<false>>;
    const boost::math::students_t_distribution<double, Policy> distribution(df);
    return std::clamp(2 * boost::math::cdf(boost::math::complement(distribution, t)), 0.0, 1.0);
}

std::vector<CorrelResult> repeatCorrel(const CorrelSeries& selected, const std::vector<CorrelSeries>& series, int k,
                                       bool backwards, std::vector<std::string>& tooCorrel) {
    std::vector<CorrelResult> results;
    std::vector<double> lagging, leading;
    for (const CorrelSeries& other : series) {
        if (other.name == selected.name) continue;
        if (std::find(tooCorrel.begin(), tooCorrel.end(), other.name) != tooCorrel.end()) continue;
        const CorrelSeries& a = backwards ? other : selected;  // day d
        const CorrelSeries& b = backwards ? selected : other;  // day d - k
        int R = std::min(selected.last, other.last);
        R = std::min({R, static_cast<int>(a.values.size()), static_cast<int>(b.values.size()) + k});
        if (R <= k) continue;
        // Day d of a (d from k + 1 to R) pairs with day d - k of b.
        const std::span<const double> days(a.values.data() + k, static_cast<size_t>(R - k));
        const std::span<const double> earlier(b.values.data(), static_cast<size_t>(R - k));
        std::span<const double> x = days, y = earlier;
        if (hasGap(days) || hasGap(earlier)) {
            lagging.clear();
            leading.clear();
            for (size_t i = 0; i < days.size(); ++i) {
                if (std::isnan(days[i]) || std::isnan(earlier[i])) continue;
                lagging.push_back(days[i]);
                leading.push_back(earlier[i]);
            }
            x = lagging;
            y = leading;
        }
        const double r = pearson(x, y);
        if (std::isnan(r)) continue;
        results.push_back({other.name, r, static_cast<int>(x.size()), kNaN});
        if (k == 0 && std::fabs(r) > kTooCorrelated) tooCorrel.push_back(other.name);
    }
    return results;
}

std::vector<CorrelResult> rankCorrel(std::vector<CorrelResult> results) {
    std::stable_sort(results.begin(), results.end(),
                     [](const CorrelResult& a, const CorrelResult& b) { return std::fabs(a.r) > std::fabs(b.r); });
    if (results.size() > 3) results.resize(3);
    return results;
}

std::string dataPointSentence(int shortCorrel, int longCorrel) {
    if (shortCorrel > longCorrel) return "No correlation could be computed yet: no other indicator varies on enough of the same days.";
    std::string sentence = shortCorrel == longCorrel
                               ? "This correlation has " + std::to_string(shortCorrel) + " data points."
                               : "These correlations have between " + std::to_string(shortCorrel) + " and " +
                                     std::to_string(longCorrel) + " data points.";
    if (shortCorrel < kReliablePoints) sentence += " Correlations with fewer than 20 data points are probably unreliable.";
    return sentence;
}

std::vector<CorrelSeries> correlSeries(JournalState& app, const std::optional<std::string>& division) {
    const std::string key = division.value_or(app.BB.DIV);
    const std::vector<HistoryMonth> run = historyMonths(app, key);
    const RecordedDays recorded(app.BB.didata, app.dailyIndicators, app.now());
    size_t days = 0;
    for (const HistoryMonth& month : run) days += static_cast<size_t>(month.days);
    std::vector<const std::vector<bool>*> heldDays;
    for (const HistoryMonth& month : run) heldDays.push_back(&recorded.recordedDaysOf(month.month, key));
    std::vector<CorrelSeries> all;
    Json definitions = app.dailyIndicators;
    forEachDefinition(definitions, [&](Json&, const std::string& name) {
        CorrelSeries series{name, {}, 0};
        series.values.reserve(days);
        const RecordedDays::Reading reading = recorded.readingOf(name);
        // A day that is not recorded for the indicator is no measurement: it pairs with nothing.
        for (size_t m = 0; m < run.size(); ++m) {
            const HistoryMonth& month = run[m];
            const std::vector<bool>& held = *heldDays[m];
            const int first = recorded.firstDayOf(month.month, key, name);
            const Json* stored = month.record ? qv::member(*month.record, name) : nullptr;
            for (int day = 1; day <= month.days; ++day) {
                if (!held[static_cast<size_t>(day)] || day < first) {
                    series.values.push_back(kNaN);
                    continue;
                }
                series.values.push_back(RecordedDays::numberOf(reading, stored ? dayEntry(*stored, day) : nullptr));
                series.last = static_cast<int>(series.values.size());
            }
        }
        all.push_back(std::move(series));
    });
    return all;
}

CorrelAnalysis analyseSeries(const std::vector<CorrelSeries>& series, const std::string& selected, bool backwards) {
    CorrelAnalysis analysis;
    analysis.selected = selected;
    analysis.backwards = backwards;
    const CorrelSeries nothing{selected, {}, 0};
    const CorrelSeries* target = &nothing;
    for (const CorrelSeries& s : series)
        if (s.name == selected) {
            target = &s;
            break;
        }
    for (int k = 0; k < kCorrelPasses; ++k) {
        auto& ranked = analysis.passes[static_cast<size_t>(k)];
        ranked = rankCorrel(repeatCorrel(*target, series, k, backwards, analysis.tooCorrel));
        for (CorrelResult& result : ranked) {
            result.p = correlPValue(result.r, result.count);
            analysis.shortCorrel = std::min(analysis.shortCorrel, result.count);
            analysis.longCorrel = std::max(analysis.longCorrel, result.count);
        }
    }
    analysis.correlLnthExplain = dataPointSentence(analysis.shortCorrel, analysis.longCorrel);
    return analysis;
}

CorrelAnalysis showBestPredictor(JournalState& app, const std::string& selected, const std::string& direction,
                                 const std::optional<std::string>& division) {
    return analyseSeries(correlSeries(app, division), selected, direction == "backwards");
}

std::string correlPercentText(double r) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", 100 * r);
    return std::string(text) == "-0" ? "0" : text;
}

std::array<double, 3> correlColor(double r) {
    const double a = std::fabs(r);
    if (a >= 0.5) return {0.94, 0.94, 0};
    if (a > 0 && a <= 0.3) return {0.7, 0.7, 0.7};
    return {1, 1, 1};
}

std::string correlStars(double p) {
    if (!(p < 0.05)) return "";
    return p < 0.01 ? "**" : "*";
}

}  // namespace app
