// The date around a change of month: resetting to today and the year check of the current month.
#include <algorithm>

#include "app/app.h"
#include "app/journal/day_lists.h"
#include "app/journal/month_data.h"
#include "app/journal/time_slots.h"

namespace app {
namespace {

bool isReserved(const App& app, const std::string& key) {
    return std::find(app.BB.RESERVED.begin(), app.BB.RESERVED.end(), key) != app.BB.RESERVED.end();
}

// Removes every present entry from day kMaxDay down to today; the entries behind move up.
void dropFromToday(Json& list, int today) {
    for (int day = kMaxDay; day >= today && day >= 1; --day)
        if (static_cast<size_t>(day) <= list.size() && isPresent(&list[static_cast<size_t>(day - 1)]))
            list.erase(static_cast<size_t>(day - 1));
}

void cleanDivision(App& app, Json& division, int today) {
    std::vector<std::string> names;
    forEachDefinition(app.dailyIndicators, [&](Json&, const std::string& name) {
        names.push_back(name);
        Json* list = qv::member(division, name);
        if (today == 1 || !list) {
            division[name] = Json::array();
            return;
        }
        Json cleaned = asDayList(*list);
        dropFromToday(cleaned, today);
        *list = std::move(cleaned);
    });
    for (auto it = division.begin(); it != division.end();) {
        const bool keep = isReserved(app, it.key()) || std::find(names.begin(), names.end(), it.key()) != names.end();
        it = keep ? std::next(it) : division.erase(it);
    }
}

}  // namespace

void resetDateTime(App& app) {
    app.BB.MONTH = app.currentMonth();
    app.BB.DIV = getTimeSlot(app, app.BB.TIMEDIVS);
    app.NUMDAY = app.today();
    if (app.QV.DEBUG)
        app.QV.console("new dat: " + app.BB.MONTH + ":" + app.BB.DIV + ":" + std::to_string(app.NUMDAY));
}

void checkDateCurrent(App& app) {
    app.yearCheckDate = app.now();
    Json* month = qv::member(app.BB.didata, app.currentMonth());
    Json* r = month ? qv::member(*month, "R") : nullptr;
    if (!r || !r->is_object()) return;
    const Json* stamp = qv::member(*r, "datyear");
    // A stamp written as a text still names its year.
    const auto year = stamp ? qv::toNumber(*stamp) : std::nullopt;
    if (!year || *year != app.yearCheckDate->year) clearFutureData(app, *month);
}

void clearFutureData(App& app, Json& month) {
    if (!month.is_object()) return;
    const int year = app.yearCheckDate.value_or(app.now()).year;
    if (Json* r = qv::member(month, "R"); r && r->is_object()) (*r)["datyear"] = year;
    const int today = app.today();
    for (auto it = month.begin(); it != month.end(); ++it)
        if (isDivisionKey(it.key()) && it.value().is_object()) cleanDivision(app, it.value(), today);
}

}  // namespace app
