// Histories of indicators across months and the readiness measure of the analysis.
#include <algorithm>

#include "app/journal/journal_state.h"
#include "app/journal/day_lists.h"
#include "app/journal/month_data.h"
#include "app/journal/recorded_days.h"
#include "toolkit/json_codec.h"

namespace app {

int oldestVal(const Json& list, const std::string& valueType) {
    if (!list.is_array()) return 0;
    // i is one more than the index, so the unsigned counter can stop at 0 without wrapping. As
    // "numeric", [3, 0, 5, 0] gives 3.
    for (size_t i = list.size(); i > 0; --i) {
        const Json& entry = list[i - 1];
        // An entry that cannot be read as a number counts as 0, so it is passed over for
        // "numeric".
        const bool recorded = valueType == "numeric" ? qv::toNumber(entry).value_or(0) > 0 : isPresent(&entry);
        if (recorded) return static_cast<int>(i);
    }
    return 0;
}

namespace {

// Days in a month of a year (1..12).
int daysInMonth(int year, int month) {
    static const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // The month must be 1 to 12, as it indexes the table directly. February has 29 days in 2024
    // and 2000, but 28 in 1900.
    return month == 2 && leap ? 29 : lengths[month - 1];
}

// Gives 0 for a text that is no month, a value daysInMonth must not be handed.
int monthNumber(const std::string& abbreviation) {
    for (int m = 1; m <= 12; ++m)
        if (monthAbbreviation(m) == abbreviation) return m;
    return 0;
}

// Appends exactly `days` entries of a month: the list's entries where it reaches, missing (null)
// after its end or when the month has no list at all.
void appendMonth(Json& history, const Json* list, int days) {
    // Only a list stored in another form is converted; an array is read in place, without a copy.
    const Json converted = list && !list->is_array() ? asDayList(*list) : Json::array();
    const Json& entries = list && list->is_array() ? *list : converted;
    for (int i = 0; i < days; ++i)
        history.push_back(static_cast<size_t>(i) < entries.size() ? entries[static_cast<size_t>(i)] : Json());
}

}  // namespace

std::vector<HistoryMonth> historyMonths(JournalState& app, const std::string& division) {
    const engine::LocalDateTime now = app.now();
    const std::string current = monthAbbreviation(now.month);
    // The contiguous run of earlier months with a record for the division, walked back at most
    // eleven months, newest first.
    std::vector<HistoryMonth> run;
    int year = now.year;
    // Coming round to the current month again ends the walk, which is what limits it to eleven
    // steps.
    for (std::string month = getPrevMonth(current); month != current; month = getPrevMonth(month)) {
        const Json* record = tryForMonth(app, month, division);
        if (!record) break;
        const int number = monthNumber(month);
        // Stepping back into December enters the year before. It has to happen ahead of the stamp
        // check and the day count: from March 2025 the walk expects 2025 for February and January,
        // then 2024 for December.
        if (number == 12) --year;
        // The lookup cannot fail here, because tryForMonth has just found a division inside this
        // month.
        if (!monthBelongsTo(*qv::member(app.BB.didata, month), year)) break;
        run.push_back({month, record, daysInMonth(year, number)});
    }
    const Json* currentRecord = tryForMonth(app, current, division);
    std::reverse(run.begin(), run.end());
    // Appended after the reversal so that it comes last. It is added even without a record when
    // earlier months exist, so histories still reach today; with neither, the run stays empty.
    if (currentRecord || !run.empty()) run.push_back({current, currentRecord, now.day});
    return run;
}

Json getAllPrevMonths(JournalState& app, const std::vector<std::string>& names, const std::optional<std::string>& division) {
    const std::vector<HistoryMonth> run = historyMonths(app, division.value_or(app.BB.DIV));
    Json histories = Json::object();
    histories.get_ref<Json::object_t&>().reserve(names.size());  // no history is copied as it grows
    for (const std::string& name : names) {
        Json history = Json::array();
        // Every name goes through the same run, which keeps the histories equal in length. On 10
        // March 2023, with records for January and February only, each has 31 + 28 + 10 = 69
        // entries.
        for (const HistoryMonth& month : run)
            appendMonth(history, month.record ? qv::member(*month.record, name) : nullptr, month.days);
        histories[name] = std::move(history);
    }
    if (!names.empty() && app.QV.DEBUG) app.QV.console("starting data: " + qv::encodeCompact(histories[names.front()]));
    return histories;
}

int findOldestNonZero(JournalState& app, const Json& indicators) {
    const std::string key = app.BB.DIV;
    const std::vector<HistoryMonth> run = historyMonths(app, key);
    const RecordedDays recorded(app.BB.didata, indicators, app.now());
    std::vector<std::string> names;
    if (indicators.is_array())
        for (const Json& definition : indicators)
            if (const Json* name = qv::member(definition, "name"); name && name->is_string()) names.push_back(name->get<std::string>());
    const RecordedDays::Walk walk(recorded, std::move(names));
    // Sized from the walk, since names has been moved into it; counts[i] belongs to the walk's
    // name i.
    std::vector<int> counts(walk.names().size(), 0);
    for (const HistoryMonth& month : run) {
        const RecordedDays::MonthColumns columns = walk.month(month.month, key, month.record);
        // The month's day marks are shared by all names, and only the first day to count from
        // differs. They are indexed by the day number itself, not by day - 1 as day lists are.
        // Stopping at month.days leaves out days after today.
        for (size_t i = 0; i < counts.size(); ++i)
            for (int day = columns.firstDays[i]; day <= month.days; ++day) counts[i] += (*columns.days)[static_cast<size_t>(day)] ? 1 : 0;
    }
    // Starting from 1 gives the promised minimum when there are no indicators or no recorded days.
    int most = 1;
    for (int count : counts) most = std::max(most, count);
    return most;
}

}  // namespace app
