/*
 * Turns stored day entries into the numbers the graphs plot. The graph page's series join the
 * previous month's entries to the current month's, one entry per day, and keep the last 28; the
 * full graph converts a history entry by entry. An unrecorded day stays null until the conversion
 * and is NaN after it, so later steps must let NaN through and test for it with isnan, since it
 * equals nothing.
 */
#include "app/journal/graph_series.h"

#include <algorithm>
#include <cmath>

#include "app/journal/blackboard.h"
#include "app/journal/day_lists.h"
#include "app/journal/journal_store.h"

namespace app {
namespace {

bool flag(const Json& definition, const char* key) {
    const Json* value = qv::member(definition, key);
    return value && value->is_boolean() && value->get<bool>();
}

// A finite number read from a stored entry, or nothing.
std::optional<double> finiteNumber(const Json& entry) {
    // Turned away before the conversion, so a stray boolean takes the fallback the caller chose:
    // 0, 10 or the base.
    if (entry.is_boolean()) return std::nullopt;
    const auto n = qv::toNumber(entry);
    if (!n || !std::isfinite(*n)) return std::nullopt;
    return n;
}

// The previous month's days that come before today on a 28-day axis, by the calendar: its last
// (28 - today) days, missing where its list does not reach.
Json previousDays(const PreviousMonth& previous, int today) {
    Json days = Json::array();
    if (!previous.present) return days;
    const int need = std::max(0, GRDAYS - today);
    // With today 10 and a 30-day month, need is 18 and first is 13, giving days 13 to 30. From day
    // 28 on, need is 0 and the loop does not run.
    const int first = std::max(1, previous.days - need + 1);
    for (int day = first; day <= previous.days; ++day) {
        const Json* entry = previous.list ? dayEntry(*previous.list, day) : nullptr;
        days.push_back(entry ? *entry : Json());
    }
    return days;
}

Json currentDays(const Json* list, int today) {
    Json days = Json::array();
    for (int day = 1; day <= today; ++day) {
        const Json* entry = list ? dayEntry(*list, day) : nullptr;
        // A null holds the place of an unrecorded day; leaving it out would shift the other days
        // along the axis.
        days.push_back(entry ? *entry : Json());
    }
    return days;
}

}  // namespace

GraphScale graphScaleOf(const Json& definition) {
    GraphScale scale;
    scale.yesno = itypeOf(definition) == "yesno";
    scale.round = flag(definition, "round");
    scale.skipZero = flag(definition, "skipZero");
    // Returns before baseVal and max are read, so the limits stored with a yes/no indicator have
    // no effect.
    if (scale.yesno) {
        scale.base = 0;
        scale.max = 2;
        return scale;
    }
    if (const Json* base = qv::member(definition, "baseVal")) scale.base = finiteNumber(*base).value_or(0);
    if (const Json* max = qv::member(definition, "max")) scale.max = finiteNumber(*max).value_or(10);
    // The base is settled before the maximum is compared with it: base -5 and max 0 become 0 and
    // 1.
    if (scale.base < 0) scale.base = 0;
    if (scale.max <= scale.base) scale.max = scale.base + 1;
    return scale;
}

std::vector<double> cnvtNumbs(const Json& entries) {
    std::vector<double> out;
    if (!entries.is_array()) return out;
    // The sizes are unsigned, so the subtraction runs only when there is something to cut: 31
    // entries start at index 3.
    const size_t from = entries.size() > GRDAYS ? entries.size() - GRDAYS : 0;
    for (size_t i = from; i < entries.size(); ++i)
        out.push_back(entries[i].is_null() ? kNoDay : finiteNumber(entries[i]).value_or(0));
    return out;
}

void correctForBase(std::vector<double>& values, double base, double max) {
    // NaN compares false with both limits and passes unchanged. The inner max keeps the upper
    // limit from falling below the lower one, which clamp requires.
    for (double& v : values) v = std::clamp(v, base, std::max(base, max));
}

std::vector<double> yesNoSeries(const Json* currentList, const PreviousMonth& previous, int today) {
    Json days = previousDays(previous, today);
    for (Json& entry : currentDays(currentList, today)) days.push_back(std::move(entry));
    std::vector<double> out;
    const size_t from = days.size() > GRDAYS ? days.size() - GRDAYS : 0;
    // Null is tested first, or an unrecorded day would be plotted as a no.
    for (size_t i = from; i < days.size(); ++i) out.push_back(days[i].is_null() ? kNoDay : isYes(&days[i]) ? 1 : 0);
    return out;
}

std::vector<double> numericSeries(const Json* currentList, const PreviousMonth& previous, int today,
                                  const GraphScale& scale) {
    Json days = previousDays(previous, today);
    for (Json& entry : currentDays(currentList, today)) days.push_back(std::move(entry));
    std::vector<double> values = cnvtNumbs(days);
    correctForBase(values, scale.base, scale.max);
    return values;
}

std::string midlineLabel(double base, double span, bool decimal) {
    // A span of 5 gives a half of 2.5 with decimals and 3 without.
    const double half = decimal ? std::round(span / 2 * 10) / 10 : std::floor(span / 2 + 0.5);
    // Rounded again so that a base like 35.2 does not print as 36.300000000000004.
    return JournalStore::valueText(std::round((base + half) * 10) / 10);
}

double historyValue(const Json& entry, const GraphScale& scale) {
    if (entry.is_null()) return kNoDay;
    double value = scale.base;
    if (scale.yesno)
        value = isYes(&entry) ? 1 : 0;
    else if (entry.is_boolean())
        value = entry.get<bool>() ? 1 : scale.base;
    else if (const auto n = finiteNumber(entry))
        value = *n;
    // Clamping comes last and covers booleans too: with a base of 70, a stored true ends as 70.
    return std::clamp(value, scale.base, std::max(scale.base, scale.max));
}

std::vector<double> historyValues(const Json& history, const GraphScale& scale) {
    std::vector<double> out;
    if (!history.is_array()) return out;
    out.reserve(history.size());
    for (const Json& entry : history) out.push_back(historyValue(entry, scale));
    return out;
}

void padData(std::vector<double>& values, size_t rows, double fill) {
    // A list already longer than rows is left whole, and the test keeps the unsigned difference
    // from wrapping.
    if (values.size() < rows) values.insert(values.begin(), rows - values.size(), fill);
}

std::vector<double>& fixMissingZeros(std::vector<double>& dataset, double base) {
    // Written as i + 1 < size so that an empty list cannot wrap around.
    for (size_t i = 1; i + 1 < dataset.size(); ++i) {
        const double before = dataset[i - 1], after = dataset[i + 1];
        // Only recorded days are bridged: next to a day without a record the gap stays a gap.
        if (dataset[i] != base || std::isnan(before) || std::isnan(after)) continue;
        // Filling in place lets a value carry forward: in 5,0,0,0,9 the first two zeros copy the 5
        // before them, and the third averages 5 and 9 to 7.
        dataset[i] = (before + (after == base ? before : after)) / 2;
    }
    return dataset;
}

std::vector<MonthTic> monthTics(const engine::LocalDateTime& today, int rows, int firstRow) {
    std::vector<MonthTic> tics;
    engine::LocalDateTime noon = today;
    // Counting whole days from noon keeps an hour's clock change from landing on another date.
    noon.hour = 12;
    noon.minute = noon.second = 0;
    const int64_t start = noon.toEpochSeconds();
    // Row 1 looks at tomorrow, hence row - 2 below. If today is 3 May, row 4 is 30 April, its next
    // day is 1 May, and the tic carries May's label.
    for (int row = std::max(1, firstRow); row <= rows; ++row) {
        // The day after the row's day starts a month when the row holds a month's last day.
        const engine::LocalDateTime next = engine::LocalDateTime::fromEpochSeconds(start - int64_t(row - 2) * 86400);
        if (next.day == 1) tics.push_back({row, monthAbbreviation(next.month)});
    }
    return tics;
}

}  // namespace app
