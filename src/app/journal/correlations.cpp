#include "app/journal/correlations.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <string_view>
#include <unordered_set>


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
    Scale() = default;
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

// Scales each value before adding it, since the plain sum of huge values may already have
// overflowed.
double scaledSum(std::span<const double> v, const Scale& scale) {
    double sum = 0;
    for (double x : v) sum += scale(x);
    return sum;
}

// Two doubles worked on as one (SSE2 on every x86-64): the sums the passes keep in pairs, one for
// the even and one for the odd steps, each added exactly as it would be on its own, so results
// do not change by a bit, at half the instructions.
typedef double Lanes __attribute__((vector_size(16)));
Lanes lanesAt(const double* p) {
    Lanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
Lanes bothLanes(double v) { return Lanes{v, v}; }

}  // namespace

double val2num(const Json& entry) {
    // By the stored kind directly: this runs for every day of every history.
    switch (entry.type()) {
        case Json::value_t::number_integer: return static_cast<double>(entry.get_ref<const Json::number_integer_t&>());
        case Json::value_t::number_unsigned: return static_cast<double>(entry.get_ref<const Json::number_unsigned_t&>());
        case Json::value_t::number_float: {
            const double v = entry.get_ref<const Json::number_float_t&>();
            return std::isfinite(v) ? v : kNaN;
        }
        case Json::value_t::boolean: return entry.get_ref<const Json::boolean_t&>() ? 1 : 0;
        case Json::value_t::string: return qv::toNumber(entry).value_or(kNaN);
        default: return kNaN;
    }
}

std::vector<double> correctIndices(const Json& history) {
    std::vector<double> values;
    if (!history.is_array()) return values;
    values.reserve(history.size());
    for (const Json& entry : history) values.push_back(val2num(entry));
    return values;
}

int calcLongest(const Json& history, const std::string& itype) { return oldestVal(history, itype); }

namespace {
// The scales the columns need are handed back too, for the test's other sums.
double scaledPearson(std::span<const double> x, std::span<const double> y, Scale& xScale, Scale& yScale);
}  // namespace

double pearson(std::span<const double> x, std::span<const double> y) {
    Scale sx, sy;
    return scaledPearson(x, y, sx, sy);
}

namespace {

double scaledPearson(std::span<const double> x, std::span<const double> y, Scale& xScale, Scale& yScale) {
    const size_t n = std::min(x.size(), y.size());
    if (n < 2) return kNaN;
    x = x.first(n);
    y = y.first(n);
    // First pass: ranges and sums. Both columns at once, and two days a step with sums of their
    // own, so the additions do not wait on each other.
    Lanes xlow = bothLanes(x[0]), xhigh = xlow, ylow = bothLanes(y[0]), yhigh = ylow;
    Lanes xs = bothLanes(0), ys = bothLanes(0);
    size_t i = 0;
    for (; i + 1 < n; i += 2) {
        const Lanes a = lanesAt(&x[i]), b = lanesAt(&y[i]);
        xlow = a < xlow ? a : xlow;
        xhigh = a > xhigh ? a : xhigh;
        ylow = b < ylow ? b : ylow;
        yhigh = b > yhigh ? b : yhigh;
        xs += a;
        ys += b;
    }
    double xs0 = xs[0], xs1 = xs[1], ys0 = ys[0], ys1 = ys[1];
    double xmin = std::min(xlow[0], xlow[1]), xmax = std::max(xhigh[0], xhigh[1]);
    double ymin = std::min(ylow[0], ylow[1]), ymax = std::max(yhigh[0], yhigh[1]);
    if (i < n) {
        xmin = std::min(xmin, x[i]);
        xmax = std::max(xmax, x[i]);
        ymin = std::min(ymin, y[i]);
        ymax = std::max(ymax, y[i]);
        xs0 += x[i];
        ys0 += y[i];
    }
    // Exactly equal values have no variation, whatever rounding the means would leave behind.
    if (xmin == xmax || ymin == ymax) return kNaN;
    const Scale sx(xmin, xmax), sy(ymin, ymax);
    xScale = sx;
    yScale = sy;
    const double count = static_cast<double>(n);
    const double mx = (sx.needed ? scaledSum(x, sx) : xs0 + xs1) / count;
    const double my = (sy.needed ? scaledSum(y, sy) : ys0 + ys1) / count;
    // Second pass: sums of squared and crossed deviations from the means.
    Lanes xx = bothLanes(0), yy = xx, xy = xx;
    const auto scaled = [](Lanes v, const Scale& scale) {
        return scale.needed ? v * bothLanes(scale.factor1) * bothLanes(scale.factor2) : v;
    };
    for (i = 0; i + 1 < n; i += 2) {
        const Lanes a = scaled(lanesAt(&x[i]), sx) - bothLanes(mx), b = scaled(lanesAt(&y[i]), sy) - bothLanes(my);
        xx += a * a;
        yy += b * b;
        xy += a * b;
    }
    double xx0 = xx[0], xx1 = xx[1], yy0 = yy[0], yy1 = yy[1], xy0 = xy[0], xy1 = xy[1];
    if (i < n) {
        const double a0 = (sx.needed ? sx(x[i]) : x[i]) - mx, b0 = (sy.needed ? sy(y[i]) : y[i]) - my;
        xx0 += a0 * a0;
        yy0 += b0 * b0;
        xy0 += a0 * b0;
    }
    const double sxx = xx0 + xx1, syy = yy0 + yy1, sxy = xy0 + xy1;
    if (!(sxx > 0) || !(syy > 0)) return kNaN;
    // The same r whichever column comes first.
    const double r = sxy / (std::sqrt(sxx) * std::sqrt(syy));
    if (!std::isfinite(r)) return kNaN;
    return std::clamp(r, -1.0, 1.0);
}

}  // namespace

namespace {

// The continued fraction of the incomplete beta function (modified Lentz): it converges in some
// sqrt(a) steps where x is below (a + 1) / (a + b + 2).
double betaFraction(double a, double b, double x) {
    constexpr double kTiny = 1e-300, kPrecision = 1e-16;
    const auto away = [](double v) { return std::fabs(v) < kTiny ? kTiny : v; };
    double c = 1, d = 1 / away(1 - (a + b) * x / (a + 1)), h = d;
    for (int m = 1; m <= 10000; ++m) {
        const double m2 = 2.0 * m;
        const double even = m * (b - m) * x / ((a - 1 + m2) * (a + m2));
        d = 1 / away(1 + even * d);
        c = away(1 + even / c);
        h *= d * c;
        const double odd = -(a + m) * (a + b + m) * x / ((a + m2) * (a + 1 + m2));
        d = 1 / away(1 + odd * d);
        c = away(1 + odd / c);
        h *= d * c;
        if (std::fabs(d * c - 1) < kPrecision) break;
    }
    return h;
}

// The regularised incomplete beta I_x(a, b), with y = 1 - x given exactly (it may be tiny).
double regularisedBeta(double a, double b, double x, double y) {
    if (x <= 0) return 0;
    if (y <= 0) return 1;
    const double front = std::exp(std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b) + a * std::log(x) + b * std::log(y));
    if (x < (a + 1) / (a + b + 2)) return front * betaFraction(a, b, x) / a;
    return 1 - front * betaFraction(b, a, y) / b;
}

}  // namespace

double correlPValue(double r, double n) {
    if (std::isnan(r) || !(n >= 3)) return kNaN;
    const double a = std::fabs(r);
    if (a >= 1) return 0;
    // Two-sided Student's t on n - 2 degrees of freedom, t^2 = r^2 (n - 2) / (1 - r^2), is the
    // regularised incomplete beta I_x((n - 2) / 2, 1 / 2) at x = (n - 2) / (n - 2 + t^2) = 1 - r^2.
    // Worked out here rather than by a general routine, which spends most of its time on series
    // terms that are the same for every pair: every pair of indicators needs its p.
    return std::clamp(regularisedBeta((n - 2) / 2, 0.5, (1 - a) * (1 + a), a * a), 0.0, 1.0);
}

double effectivePairs(int n, double ax, double ay) {
    const double count = n;
    if (n < 3) return count;
    const double product = (std::isfinite(ax) ? ax : 0) * (std::isfinite(ay) ? ay : 0);
    if (!(1 + product > 0)) return count;
    return std::clamp(count * (1 - product) / (1 + product), 3.0, count);
}

std::vector<double> adjustedPValues(std::span<const double> p) {
    // Each p beside its place, sorted as pairs: no look-up into p while sorting.
    std::vector<std::pair<double, size_t>> order;
    order.reserve(p.size());
    for (size_t i = 0; i < p.size(); ++i)
        if (!std::isnan(p[i])) order.emplace_back(p[i], i);
    std::sort(order.begin(), order.end());
    std::vector<double> q(p.size(), kNaN);
    const double m = static_cast<double>(order.size());
    // From the largest p down: each adjusted value is the smallest p_(j) m / j at or above its rank.
    double running = 1;
    for (size_t rank = order.size(); rank > 0; --rank) {
        const auto [value, i] = order[rank - 1];
        running = std::min(running, value * m / static_cast<double>(rank));
        q[i] = running;
    }
    return q;
}

namespace {

// The stretch one test looks at: later[i] is day first + i of series A, earlier[i] day
// first + i - k of series B. Empty when the two have no day in common.
struct PairWindow {
    std::span<const double> later, earlier;
    int first = 1;
};

PairWindow pairWindow(const CorrelSeries& selected, const CorrelSeries& other, int k, bool backwards) {
    const CorrelSeries& a = backwards ? other : selected;  // day d
    const CorrelSeries& b = backwards ? selected : other;  // day d - k
    int R = std::min(selected.last, other.last);
    R = std::min({R, static_cast<int>(a.values.size()), static_cast<int>(b.values.size()) + k});
    if (R <= k) return {};
    const size_t length = static_cast<size_t>(R - k);
    return {{a.values.data() + k, length}, {b.values.data(), length}, k + 1};
}

// A pair takes part when both of its days hold a measurement.
bool measured(double later, double earlier) { return !std::isnan(later) && !std::isnan(earlier); }

// The lag-1 autocorrelations of both columns of a test at once: Pearson's r of each column's
// value on a day with its value on the next day, over the neighbouring days both used
// (next[i] is 1 when pair i follows pair i - 1 by one day, else 0). A column without variation
// over those days counts as not drifting (0).
std::array<double, 2> lagOne(std::span<const double> x, std::span<const double> y, std::span<const double> next) {
    const size_t n = x.size();
    if (n < 3) return {0, 0};
    // Means of each column as "today" (i - 1) and as "next day" (i), over the pairs that count.
    // Two pairs a step, each with sums of its own (lane 0 the odd pairs, lane 1 the even ones), so
    // the additions do not wait on each other.
    Lanes c = bothLanes(0), x0 = c, x1 = c, y0 = c, y1 = c;
    size_t i = 1;
    for (; i + 1 < n; i += 2) {
        const Lanes w = lanesAt(&next[i]);
        c += w;
        x0 += w * lanesAt(&x[i - 1]);
        x1 += w * lanesAt(&x[i]);
        y0 += w * lanesAt(&y[i - 1]);
        y1 += w * lanesAt(&y[i]);
    }
    if (i < n) {
        const double w = next[i];
        c[0] += w;
        x0[0] += w * x[i - 1];
        x1[0] += w * x[i];
        y0[0] += w * y[i - 1];
        y1[0] += w * y[i];
    }
    const double count = c[0] + c[1];
    if (count < 2) return {0, 0};
    const double mx0 = (x0[0] + x0[1]) / count, mx1 = (x1[0] + x1[1]) / count;
    const double my0 = (y0[0] + y0[1]) / count, my1 = (y1[0] + y1[1]) / count;
    Lanes xa = bothLanes(0), xb = xa, xab = xa, ya = xa, yb = xa, yab = xa;
    for (i = 1; i + 1 < n; i += 2) {
        const Lanes w = lanesAt(&next[i]);
        const Lanes p = lanesAt(&x[i - 1]) - bothLanes(mx0), q = lanesAt(&x[i]) - bothLanes(mx1);
        const Lanes u = lanesAt(&y[i - 1]) - bothLanes(my0), v = lanesAt(&y[i]) - bothLanes(my1);
        xa += w * p * p;
        xb += w * q * q;
        xab += w * p * q;
        ya += w * u * u;
        yb += w * v * v;
        yab += w * u * v;
    }
    if (i < n) {
        const double w = next[i], p = x[i - 1] - mx0, q = x[i] - mx1, u = y[i - 1] - my0, v = y[i] - my1;
        xa[0] += w * p * p;
        xb[0] += w * q * q;
        xab[0] += w * p * q;
        ya[0] += w * u * u;
        yb[0] += w * v * v;
        yab[0] += w * u * v;
    }
    const auto r = [](Lanes a, Lanes b, Lanes ab) {
        const double sa = a[0] + a[1], sb = b[0] + b[1], sab = ab[0] + ab[1];
        if (!(sa > 0) || !(sb > 0)) return 0.0;
        const double value = sab / (std::sqrt(sa) * std::sqrt(sb));
        return std::isfinite(value) ? std::clamp(value, -1.0, 1.0) : 0.0;
    };
    return {r(xa, xb, xab), r(ya, yb, yab)};
}

// Scratch columns of one test, kept between tests so a pass allocates once: the measured pairs
// packed together, whether each follows the one before by one day, and scaled copies for columns
// too huge or tiny to square.
struct TestScratch {
    std::vector<double> later, earlier, next, ones, scaledLater, scaledEarlier;
};

std::optional<CorrelResult> testPairs(std::span<const double> x, std::span<const double> y, std::span<const double> next,
                                      TestScratch& scratch);

// Whether every day up to the series' last measurement holds one: then each window it takes part
// in is tested as it stands, with nothing to pack.
bool gapFree(const CorrelSeries& series) {
    const auto end = series.values.begin() + std::min<ptrdiff_t>(series.last, static_cast<ptrdiff_t>(series.values.size()));
    return std::none_of(series.values.begin(), end, [](double v) { return std::isnan(v); });
}

std::vector<bool> gapFreeOfEach(const std::vector<CorrelSeries>& series) {
    std::vector<bool> whole;
    whole.reserve(series.size());
    for (const CorrelSeries& s : series) whole.push_back(gapFree(s));
    return whole;
}

// r, the effective number of pairs and p of one window's measured pairs (gapFree: all of them).
std::optional<CorrelResult> testWindow(const PairWindow& w, bool gapFree, TestScratch& scratch) {
    const size_t length = w.later.size();
    if (gapFree) {
        if (scratch.ones.size() < length) scratch.ones.assign(length, 1.0);
        return testPairs(w.later, w.earlier, {scratch.ones.data(), length}, scratch);
    }
    if (scratch.later.size() < length) {
        scratch.later.resize(length);
        scratch.earlier.resize(length);
        scratch.next.resize(length);
    }
    // Packed without branches: every pair is written, and the next slot taken only when used.
    static constexpr double kFollows[2] = {0, 1};
    size_t used = 0;
    bool previousUsed = false;
    for (size_t i = 0; i < length; ++i) {
        const bool take = measured(w.later[i], w.earlier[i]);
        scratch.later[used] = w.later[i];
        scratch.earlier[used] = w.earlier[i];
        scratch.next[used] = kFollows[previousUsed];
        used += take;
        previousUsed = take;
    }
    return testPairs({scratch.later.data(), used}, {scratch.earlier.data(), used}, {scratch.next.data(), used}, scratch);
}

// The test of measured pairs x, y; next[i] is 1 when pair i follows pair i - 1 by one day.
std::optional<CorrelResult> testPairs(std::span<const double> x, std::span<const double> y, std::span<const double> next,
                                      TestScratch& scratch) {
    Scale sx, sy;
    const double r = scaledPearson(x, y, sx, sy);
    if (std::isnan(r)) return std::nullopt;
    const auto scaled = [](std::span<const double> column, const Scale& scale, std::vector<double>& copy) {
        if (!scale.needed) return column;
        copy.resize(column.size());
        for (size_t i = 0; i < column.size(); ++i) copy[i] = scale(column[i]);
        return std::span<const double>(copy);
    };
    const auto [ax, ay] = lagOne(scaled(x, sx, scratch.scaledLater), scaled(y, sy, scratch.scaledEarlier), next);
    CorrelResult result;
    result.r = r;
    result.count = static_cast<int>(x.size());
    result.nEff = effectivePairs(result.count, ax, ay);
    return result;
}

}  // namespace

double correlTieKey(double r) {
    // Decimal rounding done exactly, by writing the digits out.
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, std::fabs(r), std::chars_format::scientific, 11).ptr;
    double key = 0;
    std::from_chars(text, end, key);
    return key;
}

bool rankedBefore(const CorrelResult& a, const CorrelResult& b) {
    const double ka = correlTieKey(a.r), kb = correlTieKey(b.r);
    return ka != kb ? ka > kb : a.listed < b.listed;
}

CorrelPairs correlPairs(const CorrelSeries& selected, const CorrelSeries& other, int k, bool backwards) {
    CorrelPairs pairs;
    const PairWindow w = pairWindow(selected, other, k, backwards);
    for (size_t i = 0; i < w.later.size(); ++i) {
        if (!measured(w.later[i], w.earlier[i])) continue;
        pairs.days.push_back(w.first + static_cast<int>(i));
        pairs.later.push_back(w.later[i]);
        pairs.earlier.push_back(w.earlier[i]);
    }
    return pairs;
}

namespace {

// repeatCorrel with the series on tooCorrel also marked by their place in the list (excluded),
// so that a pair costs no search of the names, and the gapFree of each series worked out once for
// all passes (whole[i] of series[i], selectedWhole of selected). The results carry no name: a
// name is given only to those that are shown.
// Without withP the results carry no p (NaN): a pass run only to find the too-correlated.
std::vector<CorrelResult> passOverSeries(const CorrelSeries& selected, bool selectedWhole, const std::vector<CorrelSeries>& series,
                                         const std::vector<bool>& whole, int k, bool backwards,
                                         std::vector<std::string>& tooCorrel, std::vector<char>& excluded, bool withP = true) {
    std::vector<CorrelResult> results;
    excluded.resize(series.size());
    TestScratch scratch;
    for (size_t listed = 0; listed < series.size(); ++listed) {
        const CorrelSeries& other = series[listed];
        if (excluded[listed] || other.name == selected.name) continue;
        const PairWindow w = pairWindow(selected, other, k, backwards);
        if (w.later.empty()) continue;
        std::optional<CorrelResult> result = testWindow(w, selectedWhole && whole[listed], scratch);
        if (!result) continue;
        result->listed = static_cast<int>(listed);
        result->p = withP ? correlPValue(result->r, result->nEff) : kNaN;
        result->q = result->p;
        if (k == 0 && std::fabs(result->r) > kTooCorrelated) {
            tooCorrel.push_back(other.name);
            excluded[listed] = 1;
        }
        results.push_back(std::move(*result));
    }
    return results;
}

const CorrelSeries* seriesNamed(const std::vector<CorrelSeries>& series, const std::string& name) {
    for (const CorrelSeries& s : series)
        if (s.name == name) return &s;
    return nullptr;
}

}  // namespace

std::vector<CorrelResult> repeatCorrel(const CorrelSeries& selected, const std::vector<CorrelSeries>& series, int k,
                                       bool backwards, std::vector<std::string>& tooCorrel) {
    const std::unordered_set<std::string_view> named(tooCorrel.begin(), tooCorrel.end());
    std::vector<char> excluded;
    excluded.reserve(series.size());
    for (const CorrelSeries& s : series) excluded.push_back(named.count(s.name) ? 1 : 0);
    std::vector<CorrelResult> results =
        passOverSeries(selected, gapFree(selected), series, gapFreeOfEach(series), k, backwards, tooCorrel, excluded);
    for (CorrelResult& result : results) result.name = series[static_cast<size_t>(result.listed)].name;
    return results;
}

std::vector<CorrelResult> rankCorrel(std::vector<CorrelResult> results) {
    std::erase_if(results, [](const CorrelResult& r) { return r.count < kRankedPairs; });
    // Only results within a rounding step of the third strongest |r| can reach the top three;
    // each of those is ranked by rankedBefore with its key worked out once.
    std::vector<double> strength;
    strength.reserve(results.size());
    for (const CorrelResult& r : results) strength.push_back(std::fabs(r.r));
    double third = 0;
    if (strength.size() > 3) {
        std::nth_element(strength.begin(), strength.begin() + 2, strength.end(), std::greater<>());
        third = strength[2] * (1 - 1e-10);
    }
    std::vector<std::pair<double, size_t>> keys;
    for (size_t i = 0; i < results.size(); ++i)
        if (std::fabs(results[i].r) >= third) keys.emplace_back(correlTieKey(results[i].r), i);
    std::sort(keys.begin(), keys.end(), [&](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : results[a.second].listed < results[b.second].listed;
    });
    std::vector<CorrelResult> ranked;
    for (size_t i = 0; i < keys.size() && i < 3; ++i) ranked.push_back(std::move(results[keys[i].second]));
    return ranked;
}

void adjustWithin(std::vector<double> family, std::span<double* const> wanted) {
    std::erase_if(family, [](double v) { return std::isnan(v); });
    std::sort(family.begin(), family.end());
    std::vector<double*> order;
    for (double* v : wanted)
        if (std::isnan(*v)) *v = kNaN;
        else order.push_back(v);
    std::sort(order.begin(), order.end(), [](const double* a, const double* b) { return *a > *b; });
    // The running minimum of adjustedPValues, from the largest p down. Equal p share one adjusted
    // value (that of the highest rank among them), so a wanted p takes the value at the first of
    // its equals met.
    const double m = static_cast<double>(family.size());
    double running = 1;
    size_t next = 0;
    for (size_t rank = family.size(); rank > 0 && next < order.size(); --rank) {
        const double value = family[rank - 1];
        running = std::min(running, value * m / static_cast<double>(rank));
        for (; next < order.size() && *order[next] >= value; ++next) *order[next] = running;
    }
}

void adjustForComparisons(std::span<CorrelAnalysis* const> analyses, int firstPass) {
    size_t tests = 0;
    for (const CorrelAnalysis* analysis : analyses)
        for (int k = firstPass; k < kCorrelPasses; ++k) tests += analysis->tests[static_cast<size_t>(k)].size();
    std::vector<double> p;
    p.reserve(tests);
    std::vector<double*> shown;
    for (CorrelAnalysis* analysis : analyses)
        for (int k = firstPass; k < kCorrelPasses; ++k) {
            const CorrelTests& pass = analysis->tests[static_cast<size_t>(k)];
            p.insert(p.end(), pass.p.begin(), pass.p.end());
            // A pass holds each other indicator once: its ranked copy takes the test's p.
            for (CorrelResult& result : analysis->passes[static_cast<size_t>(k)])
                for (size_t i = 0; i < pass.size(); ++i)
                    if (pass.listed[i] == result.listed) {
                        result.q = pass.p[i];
                        shown.push_back(&result.q);
                    }
        }
    const int comparisons = static_cast<int>(std::count_if(p.begin(), p.end(), [](double v) { return !std::isnan(v); }));
    for (CorrelAnalysis* analysis : analyses) analysis->comparisons = comparisons;
    adjustWithin(std::move(p), shown);
}

CorrelResult correlTest(const std::vector<CorrelSeries>& series, const CorrelAnalysis& analysis, int k, size_t i) {
    const CorrelTests& pass = analysis.tests[static_cast<size_t>(k)];
    const CorrelSeries& other = series[static_cast<size_t>(pass.listed[i])];
    const CorrelSeries* selected = seriesNamed(series, analysis.selected);
    TestScratch scratch;
    // Tested as the pass tested it, so every number comes out the same to the bit.
    std::optional<CorrelResult> result =
        selected ? testWindow(pairWindow(*selected, other, k, analysis.backwards), gapFree(*selected) && gapFree(other), scratch)
                 : std::nullopt;
    CorrelResult whole = result.value_or(CorrelResult{});
    whole.name = other.name;
    whole.listed = pass.listed[i];
    whole.p = pass.p[i];
    std::vector<double> family;
    for (const CorrelTests& t : analysis.tests) family.insert(family.end(), t.p.begin(), t.p.end());
    whole.q = whole.p;
    double* const wanted = &whole.q;
    adjustWithin(std::move(family), {&wanted, 1});
    return whole;
}

std::string dataPointSentence(int shortCorrel, int longCorrel) {
    // Holds only for the untouched starting counts, since a single ranked result already makes the
    // smallest count no larger than the largest.
    if (shortCorrel > longCorrel) return "No correlation could be computed yet: no other indicator varies on enough of the same days.";
    std::string sentence = shortCorrel == longCorrel
                               ? "This correlation has " + std::to_string(shortCorrel) + " data points."
                               : "These correlations have between " + std::to_string(shortCorrel) + " and " +
                                     std::to_string(longCorrel) + " data points.";
    // The 20 in the text is written out, so it has to change together with kReliablePoints.
    if (shortCorrel < kReliablePoints) sentence += " Correlations with fewer than 20 data points are probably unreliable.";
    return sentence;
}

std::vector<CorrelSeries> correlSeries(JournalState& app, const std::optional<std::string>& division) {
    const std::string key = division.value_or(app.BB.DIV);
    const std::vector<HistoryMonth> run = historyMonths(app, key);
    const RecordedDays recorded(app.BB.didata, app.dailyIndicators, app.now());
    size_t days = 0;
    for (const HistoryMonth& month : run) days += static_cast<size_t>(month.days);
    std::vector<CorrelSeries> all;
    std::vector<std::string> names;
    if (app.dailyIndicators.is_array())
        for (const Json& definition : app.dailyIndicators)
            if (const Json* name = qv::member(definition, "name"); name && name->is_string()) {
                names.push_back(name->get<std::string>());
                all.push_back({names.back(), {}, 0, itypeOf(definition) == "yesno"});
            }
    const RecordedDays::Walk walk(recorded, std::move(names));
    std::vector<RecordedDays::MonthColumns> months;
    for (const HistoryMonth& month : run) months.push_back(walk.month(month.month, key, month.record));
    for (size_t i = 0; i < all.size(); ++i) {
        CorrelSeries& series = all[i];
        series.values.reserve(days);
        const RecordedDays::Reading reading = walk.reading(i);
        // A day that is not recorded for the indicator is no measurement: it pairs with nothing.
        for (size_t m = 0; m < run.size(); ++m) {
            const int before = static_cast<int>(series.values.size());
            const int last = RecordedDays::appendNumbers(reading, months[m].lists[i], *months[m].days, months[m].firstDays[i],
                                                         run[m].days, series.values);
            if (last) series.last = before + last;
        }
    }
    return all;
}

namespace {

// The passes from firstKept on, ranked and with their tests kept; the passes before it are run
// only for the too-correlated they find. q stays uncorrected.
CorrelAnalysis analysePasses(const std::vector<CorrelSeries>& series, const std::string& selected, bool backwards, int firstKept) {
    CorrelAnalysis analysis;
    analysis.selected = selected;
    analysis.backwards = backwards;
    const CorrelSeries nothing{selected, {}, 0};
    const CorrelSeries* found = seriesNamed(series, selected);
    const CorrelSeries* target = found ? found : &nothing;
    std::vector<char> excluded(series.size(), 0);  // the series on tooCorrel, by place
    const std::vector<bool> whole = gapFreeOfEach(series);
    const bool targetWhole = gapFree(*target);
    for (int k = 0; k < kCorrelPasses; ++k) {
        const bool kept = k >= firstKept;
        std::vector<CorrelResult> results =
            passOverSeries(*target, targetWhole, series, whole, k, backwards, analysis.tooCorrel, excluded, kept);
        if (!kept) continue;
        std::erase_if(results, [](const CorrelResult& r) { return r.count < kRankedPairs; });
        CorrelTests& tests = analysis.tests[static_cast<size_t>(k)];
        tests.listed.reserve(results.size());
        tests.p.reserve(results.size());
        for (const CorrelResult& result : results) {
            tests.listed.push_back(result.listed);
            tests.p.push_back(result.p);
        }
        auto& ranked = analysis.passes[static_cast<size_t>(k)];
        ranked = rankCorrel(std::move(results));
        for (CorrelResult& result : ranked) {
            result.name = series[static_cast<size_t>(result.listed)].name;
            analysis.shortCorrel = std::min(analysis.shortCorrel, result.count);
            analysis.longCorrel = std::max(analysis.longCorrel, result.count);
        }
    }
    analysis.correlLnthExplain = dataPointSentence(analysis.shortCorrel, analysis.longCorrel);
    return analysis;
}

}  // namespace

CorrelAnalysis analyseSeries(const std::vector<CorrelSeries>& series, const std::string& selected, bool backwards) {
    CorrelAnalysis analysis = analysePasses(series, selected, backwards, 0);
    CorrelAnalysis* const self = &analysis;
    adjustForComparisons({&self, 1});
    return analysis;
}

CorrelAnalysis analyseLeaders(const std::vector<CorrelSeries>& series, const std::string& selected) {
    return analysePasses(series, selected, false, 1);
}

CorrelAnalysis showBestPredictor(JournalState& app, const std::string& selected, const std::string& direction,
                                 const std::optional<std::string>& division) {
    return analyseSeries(correlSeries(app, division), selected, direction == "backwards");
}

std::string correlPercentText(double r) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", 100 * r);
    // A small negative r such as -0.004 is printed as "-0".
    return std::string(text) == "-0" ? "0" : text;
}

std::array<double, 3> correlColor(double r) {
    const double a = std::fabs(r);
    if (a >= 0.5) return {0.94, 0.94, 0};
    // Values between 0.3 and 0.5, exactly 0 and NaN all fall through to white.
    if (a > 0 && a <= 0.3) return {0.7, 0.7, 0.7};
    return {1, 1, 1};
}

std::string correlStars(double p) {
    // Negated so that the NaN p of a result from two pairs gets no star.
    if (!(p < 0.05)) return "";
    return p < 0.01 ? "**" : "*";
}

std::string correlStars(const CorrelResult& result) { return weakResult(result) ? "" : correlStars(result.q); }

std::array<double, 3> correlColor(const CorrelResult& result) {
    return weakResult(result) ? std::array<double, 3>{0.7, 0.7, 0.7} : correlColor(result.r);
}

std::array<double, 2> correlInterval(double r, double nEff) {
    if (!(nEff > 3) || !std::isfinite(r)) return {-1, 1};
    // Fisher's z: atanh(r) is near normal with standard error 1 / sqrt(n - 3).
    const double z = std::atanh(std::clamp(r, -1.0, 1.0)), half = 1.959963984540054 / std::sqrt(nEff - 3);
    return {std::tanh(z - half), std::tanh(z + half)};
}

}  // namespace app
