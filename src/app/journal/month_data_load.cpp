// Loading and saving whole months.
#include "app/journal/journal_state.h"
#include "app/journal/day_lists.h"
#include "app/journal/month_data.h"
#include "app/journal/recorded_days.h"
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

// Whether the current month's record is new this year: there is none, or it is last year's
// (the year check empties it).
bool newThisYear(const JournalState& app, const Json* month) {
    if (!month) return true;
    const std::optional<int> stamp = monthStamp(*month);
    return stamp && *stamp < app.now().year;
}

// A new month goes on with the divisions of the month before: their keys, names and start
// times (none of their values).
void takeDivisionsOfMonthBefore(JournalState& app, const std::string& current) {
    const Json* before = qv::member(app.BB.didata, getPrevMonth(current));
    if (!before || !before->is_object() || !hasDivisionRecord(*before)) return;
    Json& month = app.BB.didata[current];
    if (!month.is_object()) month = Json::object();
    // Last year's stamp stays on every division left, so the year check still empties them.
    const std::optional<int> stamp = monthStamp(month);
    for (const std::string& key : divisionKeys()) {
        const Json* division = qv::member(*before, key);
        if (!division || !division->is_object()) {
            // A division the month before no longer had: what last year's file held under it is
            // kept in the archive by the year check.
            month.erase(key);
            continue;
        }
        Json& record = objectMember(month, key);
        for (const char* field : {"startDiv", "timeDivName"})
            if (const Json* value = qv::member(*division, field)) record[field] = *value;
        if (stamp) record["datyear"] = *stamp;
    }
}

void loadCurrentMonth(JournalState& app, const std::string& current, KnownMonths* known) {
    std::optional<Json> record = checkPrevMonths(app, current, known);
    if (!record) return;
    if (!hasDivisionKey(*record)) {
        if (app.hooks.logglyLog) app.hooks.logglyLog("a user with no valid keys: ROYGBV");
        record = wrappedAsDivisionR(std::move(*record));
    }
    app.BB.didata[current] = std::move(*record);
}

// Earlier months keep their own division names. The walk ends at the first month without a
// file, and at a month stamped with another year than the calendar expects there: that file is
// left from an earlier year (the journal was not used that month), and the next write over it
// keeps it aside.
void loadEarlierMonths(JournalState& app, const std::string& current, KnownMonths* known) {
    const engine::LocalDateTime now = app.now();
    for (std::string month = getPrevMonth(current); month != current; month = getPrevMonth(month)) {
        std::optional<Json> record = checkPrevMonths(app, month, known);
        if (!record) break;
        if (!hasDivisionKey(*record)) record = wrappedAsDivisionR(std::move(*record));
        if (!monthBelongsTo(*record, expectedYear(now, month))) {
            app.QV.noteReplaced(qv::Folder::Documents, qv::dataFileName(monthBaseName(month), true),
                                "it holds a month of an earlier year");
            break;
        }
        setTimeRange(qv::member(*record, "R"));
        app.BB.didata[month] = std::move(*record);
    }
}

void setCurrentDivisions(JournalState& app, const std::string& current) {
    Json* month = qv::member(app.BB.didata, current);
    if (!month || !hasDivisionRecord(*month)) {
        app.BB.TIMEDIVS = Json{{"R", "00:00"}};
        return;
    }
    setTimeRange(qv::member(*month, "R"));
    app.BB.TIMEDIVS = getTimeRanges(*month, debugTrace(app));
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
    loadEarlierMonths(app, current, known);
    if (newThisYear(app, qv::member(app.BB.didata, current))) takeDivisionsOfMonthBefore(app, current);
    setCurrentDivisions(app, current);
    collectCurrentDivisions(app, current);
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
