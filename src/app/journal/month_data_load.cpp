// Loading and saving whole months.
#include "app/journal/journal_state.h"
#include "app/journal/day_lists.h"
#include "app/journal/month_data.h"
#include "app/journal/time_slots.h"
#include "toolkit/saveload.h"

namespace app {
namespace {

bool hasDivisionKey(const Json& month) {
    for (auto it = month.begin(); it != month.end(); ++it)
        if (isDivisionKey(it.key())) return true;
    return false;
}

// A month file of the older single-division layout holds one division record at its top level.
Json wrappedAsDivisionR(Json record) {
    Json month = Json::object();
    month["R"] = std::move(record);
    return month;
}

// Every division of TIMEDIVS exists in the current month; their names go to timeDivNames.
void collectCurrentDivisions(JournalState& app, const std::string& current) {
    app.BB.timeDivNames = Json::object();
    for (auto it = app.BB.TIMEDIVS.begin(); it != app.BB.TIMEDIVS.end(); ++it) {
        const Json& division = ensureDivision(app.BB.didata, current, it.key());
        if (const Json* name = qv::member(division, "timeDivName")) app.BB.timeDivNames[it.key()] = *name;
    }
}

// An earlier month takes the current month's division names.
void adoptCurrentNames(JournalState& app, Json& month) {
    for (auto it = app.BB.TIMEDIVS.begin(); it != app.BB.TIMEDIVS.end(); ++it) {
        Json* division = qv::member(month, it.key());
        if (!division || !division->is_object()) continue;
        if (const Json* name = qv::member(app.BB.timeDivNames, it.key()))
            (*division)["timeDivName"] = *name;
        else
            division->erase("timeDivName");
    }
}

void loadCurrentMonth(JournalState& app, const std::string& current, KnownMonths* known) {
    std::optional<Json> record = checkPrevMonths(app, current, known);
    if (!record) {
        app.BB.TIMEDIVS = Json{{"R", "00:00"}};
        return;
    }
    if (!hasDivisionKey(*record)) {
        if (app.hooks.logglyLog) app.hooks.logglyLog("a user with no valid keys: ROYGBV");
        record = wrappedAsDivisionR(std::move(*record));
    }
    Json& month = app.BB.didata[current] = std::move(*record);
    setTimeRange(qv::member(month, "R"));
    app.BB.TIMEDIVS = getTimeRanges(month, debugTrace(app));
}

void loadEarlierMonths(JournalState& app, const std::string& current, KnownMonths* known) {
    for (std::string month = getPrevMonth(current); month != current; month = getPrevMonth(month)) {
        std::optional<Json> record = checkPrevMonths(app, month, known);
        if (!record) break;
        adoptCurrentNames(app, *record);
        if (!hasDivisionKey(*record)) record = wrappedAsDivisionR(std::move(*record));
        setTimeRange(qv::member(*record, "R"));
        app.BB.didata[month] = std::move(*record);
    }
}

}  // namespace

std::string monthBaseName(const std::string& month) { return "wendleDat_" + month; }

std::string getPrevMonth(const std::string& month) {
    static const char* const names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int i = 1; i < 12; ++i)
        if (month == names[i]) return names[i - 1];
    return "Dec";
}

std::optional<Json> checkPrevMonths(JournalState& app, const std::string& month, KnownMonths* known) {
    const std::string file = qv::dataFileName(monthBaseName(month), true);
    std::optional<Json> record;
    if (auto given = known ? known->find(file) : KnownMonths::iterator{}; known && given != known->end()) {
        record = std::move(given->second);
        known->erase(given);
    } else {
        record = qv::loadDataFile(app.QV, monthBaseName(month), qv::Folder::Documents, true);
    }
    if (!record) return std::nullopt;
    if (!record->is_object()) {
        app.QV.noteDamaged(qv::Folder::Documents, file, "not a month record");
        return std::nullopt;
    }
    // A division that is not a record cannot hold entries; it reads as an empty division, and the
    // file is kept aside before the next write so whatever it held is not lost.
    for (const std::string& key : divisionKeys())
        if (Json* division = qv::member(*record, key); division && !division->is_object()) {
            app.QV.noteDamaged(qv::Folder::Documents, file, "division " + key + " is not a record");
            *division = Json::object();
        }
    return record;
}

void loadAllMonths(JournalState& app, KnownMonths* known) {
    const std::string current = app.currentMonth();
    // Months past the first one without a file are not held, whatever an earlier load held.
    app.BB.didata = Json::object();
    // Room for the year: a member list that grows copies every month already in it.
    app.BB.didata.get_ref<Json::object_t&>().reserve(12);
    loadCurrentMonth(app, current, known);
    collectCurrentDivisions(app, current);
    loadEarlierMonths(app, current, known);
    const std::vector<std::string> ordered = orderTimeSlots(app.BB.TIMEDIVS, debugTrace(app));
    app.lobal["orderedDivs"] = ordered;
    app.BB.TIMEDIVS = elimDupTimes(app.BB.TIMEDIVS, ordered, debugTrace(app));
}

bool saveWholeMonth(JournalState& app, const Json& indicators, const std::string& month) {
    bool ok = qv::saveDataFile(app.QV, "indicators", indicators);
    if (const Json* record = qv::member(app.BB.didata, month))
        ok = qv::saveDataFile(app.QV, monthBaseName(month), *record, qv::Folder::Documents, true) && ok;
    return ok;
}

Json* tryForMonth(JournalState& app, const std::string& month, const std::string& division) {
    return findDivision(app.BB.didata, month, division);
}

}  // namespace app
