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

Json getAllPrevMonths(App& app, const std::vector<std::string>& names, const std::optional<std::string>& division) {
    const std::string D = division.value_or(app.BB.DIV);
    const std::string current = app.currentMonth();
    Json histories = Json::object();
    const Json* now = tryForMonth(app, current, D);
    for (const std::string& name : names) {
        const Json* list = now ? qv::member(*now, name) : nullptr;
        histories[name] = list ? asDayList(*list) : Json::array();
    }
    if (!names.empty() && app.QV.DEBUG) app.QV.console("starting data: " + qv::encodeCompact(histories[names.front()]));
    for (std::string month = getPrevMonth(current); month != current; month = getPrevMonth(month)) {
        const Json* record = tryForMonth(app, month, D);
        if (!record) break;
        for (const std::string& name : names) {
            const Json* older = qv::member(*record, name);
            if (!older) continue;
            Json joined = asDayList(*older);
            Json& history = histories[name];
            joined.insert(joined.end(), history.begin(), history.end());
            history = std::move(joined);
        }
    }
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
