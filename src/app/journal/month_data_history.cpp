// Histories of indicators across months and the readiness measure of the analysis.
#include <algorithm>

#include "app/app.h"
#include "app/journal/day_lists.h"
#include "app/journal/month_data.h"
#include "toolkit/json_codec.h"

namespace app {

int oldestVal(const Json& list, const std::string& valueType) {
    if (!list.is_array()) return 0;
    for (size_t i = list.size(); i > 0; --i) {
        const Json& entry = list[i - 1];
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
    return month == 2 && leap ? 29 : lengths[month - 1];
}

int monthNumber(const std::string& abbreviation) {
    for (int m = 1; m <= 12; ++m)
        if (monthAbbreviation(m) == abbreviation) return m;
    return 0;
}

// Appends exactly `days` entries of a month: the list's entries where it reaches, missing (null)
// after its end or when the month has no list at all.
void appendMonth(Json& history, const Json* list, int days) {
    const Json entries = list ? asDayList(*list) : Json::array();
    for (int i = 0; i < days; ++i)
        history.push_back(static_cast<size_t>(i) < entries.size() ? entries[static_cast<size_t>(i)] : Json());
}

}  // namespace

Json getAllPrevMonths(App& app, const std::vector<std::string>& names, const std::optional<std::string>& division) {
    const std::string D = division.value_or(app.BB.DIV);
    const engine::LocalDateTime now = app.now();
    const std::string current = monthAbbreviation(now.month);
    // The contiguous run of earlier months with a record for D, walked back at most eleven months.
    struct RunMonth {
        const Json* record;
        int days;
    };
    std::vector<RunMonth> run;
    int year = now.year;
    for (std::string month = getPrevMonth(current); month != current; month = getPrevMonth(month)) {
        const Json* record = tryForMonth(app, month, D);
        if (!record) break;
        const int number = monthNumber(month);
        if (number == 12) --year;
        run.push_back({record, daysInMonth(year, number)});
    }
    const Json* currentRecord = tryForMonth(app, current, D);
    Json histories = Json::object();
    for (const std::string& name : names) {
        Json history = Json::array();
        for (auto it = run.rbegin(); it != run.rend(); ++it) appendMonth(history, qv::member(*it->record, name), it->days);
        if (currentRecord || !run.empty())
            appendMonth(history, currentRecord ? qv::member(*currentRecord, name) : nullptr, now.day);
        histories[name] = std::move(history);
    }
    if (!names.empty() && app.QV.DEBUG) app.QV.console("starting data: " + qv::encodeCompact(histories[names.front()]));
    return histories;
}

int findOldestNonZero(App& app, const Json& indicators) {
    std::vector<std::string> names;
    Json definitions = indicators;
    forEachDefinition(definitions, [&](Json&, const std::string& name) { names.push_back(name); });
    const Json histories = getAllPrevMonths(app, names);
    int longest = 1;
    forEachDefinition(definitions, [&](Json& definition, const std::string& name) {
        longest = std::max(longest, oldestVal(histories[name], itypeOf(definition)));
    });
    return longest;
}

}  // namespace app
