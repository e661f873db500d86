// The date around a change of month: resetting to today and the year check of the current month.
#include <algorithm>

#include "app/journal/journal_state.h"
#include "app/journal/day_lists.h"
#include "app/journal/month_data.h"
#include "app/journal/recorded_days.h"
#include "app/journal/time_slots.h"
#include "toolkit/json_codec.h"
#include "toolkit/saveload.h"

namespace app {
namespace {

bool isReserved(const JournalState& app, const std::string& key) {
    return std::find(app.BB.RESERVED.begin(), app.BB.RESERVED.end(), key) != app.BB.RESERVED.end();
}

// Removes every present entry from day kMaxDay down to today; the entries behind move up.
void dropFromToday(Json& list, int today) {
    for (int day = kMaxDay; day >= today && day >= 1; --day)
        if (static_cast<size_t>(day) <= list.size() && isPresent(&list[static_cast<size_t>(day - 1)]))
            list.erase(static_cast<size_t>(day - 1));
}

// The notes of the cleaned days go with their values: from today on (every note on day 1).
void cleanNotes(Json& division, int today) {
    Json* notes = qv::member(division, "notes");
    if (!notes) return;
    if (notes->is_array()) {
        for (size_t day = static_cast<size_t>(today); day <= notes->size(); ++day) (*notes)[day - 1] = "";
        return;
    }
    if (!notes->is_object()) return;
    // Notes kept under day numbers written as texts.
    for (auto it = notes->begin(); it != notes->end(); ++it) {
        const auto day = qv::toNumber(Json(it.key()));
        if (day && *day >= today) it.value() = "";
    }
}

// The days of the recorded-days list that stay: those before today (none on day 1).
void cleanRecordedDays(Json& division, int today) {
    Json* days = qv::member(division, kRecordedDaysKey);
    if (!days) return;
    Json kept = Json::array();
    if (days->is_array())
        for (const Json& day : *days)
            if (day.is_number() && day.get<double>() < today) kept.push_back(day);
    *days = std::move(kept);
}

void cleanDivision(JournalState& app, Json& division, int today) {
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
    cleanNotes(division, today);
    cleanRecordedDays(division, today);
}

// Whether an entry holds more than an unrecorded day does: days not yet recorded hold 0 or false,
// and once fitted, a slider's base value.
bool holdsSomething(const Json& entry, double base = 0) {
    if (entry.is_null() || (entry.is_boolean() && !entry.get<bool>())) return false;
    if (entry.is_string()) return !entry.get<std::string>().empty();
    if (entry.is_number()) return entry.get<double>() != 0 && entry.get<double>() != base;
    if (entry.is_array() || entry.is_object()) {
        for (const Json& inner : entry)
            if (holdsSomething(inner, base)) return true;
        return false;
    }
    return true;
}

double baseOf(const JournalState& app, const std::string& name) {
    if (!app.dailyIndicators.is_array()) return 0;
    for (const Json& definition : app.dailyIndicators)
        if (qv::textOr(qv::member(definition, "name"), "") == name) {
            const Json* base = qv::member(definition, "baseVal");
            return base ? qv::toNumber(*base).value_or(0) : 0;
        }
    return 0;
}

// Whether a month record holds any value or note (division settings do not count).
bool holdsEntries(const JournalState& app, const Json& month) {
    for (auto it = month.begin(); it != month.end(); ++it) {
        if (!isDivisionKey(it.key()) || !it.value().is_object()) continue;
        for (auto member = it.value().begin(); member != it.value().end(); ++member) {
            const std::string& key = member.key();
            if (key == "datyear" || key == "startDiv" || key == "timeDivName") continue;
            if (key == "notes" ? holdsSomething(member.value())
                               : !isReserved(app, key) && holdsSomething(member.value(), baseOf(app, key)))
                return true;
        }
    }
    return false;
}

// Before the year check empties a month, the month as it was goes to the archive folder as
// wendleDat_<Mon>.<year of its stamp>.json, never over an earlier copy. When that cannot be
// written, the month file is kept aside at the next write instead, so it is never lost.
void archiveBeforeCleaning(JournalState& app, const std::string& monthName, const Json& month, const std::optional<int>& year) {
    // What is at stake is the file as it is on disk (memory may be filled up with zeros by now).
    const std::string file = qv::dataFileName(monthBaseName(monthName), true);
    std::optional<std::string> bytes = app.QV.files.read(qv::Folder::Documents, file);
    const std::optional<Json> onDisk = bytes ? qv::decodeJson(*bytes, qv::NullRule::ZeroBeforeComma) : std::nullopt;
    if (!holdsEntries(app, onDisk && onDisk->is_object() ? *onDisk : month)) return;
    if (!bytes) bytes = qv::encodeIndented(month);
    const std::string stamp = year ? std::to_string(static_cast<long long>(*year)) : "unstamped";
    const std::string archived = monthBaseName(monthName) + "." + stamp + ".json";
    std::string error;
    if (const auto written = app.QV.files.writeNewInSubfolder(qv::Folder::Documents, kArchiveFolder, archived, *bytes, &error)) {
        app.QV.log.line("the year check keeps " + file + " as it was in " + kArchiveFolder + "/" + *written);
        return;
    }
    app.QV.log.line("the year check could not keep " + file + " in " + kArchiveFolder + " (" + error + ")");
    if (app.QV.files.exists(qv::Folder::Documents, file))
        app.QV.noteReplaced(qv::Folder::Documents, file, "the year check empties it");
}

}  // namespace

void resetDateTime(JournalState& app) {
    app.BB.MONTH = app.currentMonth();
    app.BB.DIV = getTimeSlot(app, app.BB.TIMEDIVS);
    app.NUMDAY = app.today();
    if (app.QV.DEBUG)
        app.QV.console("new dat: " + app.BB.MONTH + ":" + app.BB.DIV + ":" + std::to_string(app.NUMDAY));
}

bool monthHoldsEntries(const JournalState& app, const std::string& month, const Json& record) {
    if (!record.is_object()) return false;
    const Json alone{{month, record}};
    const RecordedDays recorded(alone, app.dailyIndicators, app.now());
    for (const std::string& key : divisionKeys())
        for (int day = 1; day <= kMaxDay; ++day)
            if (recorded.dayRecorded(month, key, day)) return true;
    return false;
}

bool hasDivisionRecord(const Json& month) {
    for (const std::string& key : divisionKeys())
        if (const Json* division = qv::member(month, key); division && division->is_object()) return true;
    return false;
}

bool journalHoldsEntries(const JournalState& app) {
    const RecordedDays recorded(app.BB.didata, app.dailyIndicators, app.now());
    for (auto it = app.BB.didata.begin(); it != app.BB.didata.end(); ++it)
        for (const std::string& key : divisionKeys())
            for (int day = 1; day <= kMaxDay; ++day)
                if (recorded.dayRecorded(it.key(), key, day)) return true;
    return false;
}

void checkDateCurrent(JournalState& app) {
    app.yearCheckDate = app.now();
    Json* month = qv::member(app.BB.didata, app.currentMonth());
    if (!month || !month->is_object() || !hasDivisionRecord(*month)) return;
    const std::optional<int> year = monthStamp(*month);
    if (year && *year == app.yearCheckDate->year) return;
    archiveBeforeCleaning(app, app.currentMonth(), *month, year);
    // A month of an earlier year holds only that year's days: none of them is this year's.
    clearFutureData(app, *month, year && *year < app.yearCheckDate->year);
}

void checkMonthTurn(JournalState& app) {
    const engine::LocalDateTime now = app.now();
    // Start-up runs the first check; until then there is no month that turned.
    if (!app.yearCheckDate || (app.yearCheckDate->year == now.year && app.yearCheckDate->month == now.month)) return;
    if (!qv::member(app.BB.didata, app.currentMonth())) {
        // The new month comes from its file (last year's, when there is one); every month
        // memory holds stays as memory has it.
        Json kept = std::move(app.BB.didata);
        loadAllMonths(app);
        for (auto it = kept.begin(); it != kept.end(); ++it) app.BB.didata[it.key()] = std::move(it.value());
    }
    checkDateCurrent(app);
}

void clearFutureData(JournalState& app, Json& month, bool wholeMonth) {
    if (!month.is_object()) return;
    const int year = app.yearCheckDate.value_or(app.now()).year;
    // Every division carries the stamp, so it survives whichever division is dropped.
    const int today = wholeMonth ? 1 : app.today();
    for (auto it = month.begin(); it != month.end(); ++it)
        if (isDivisionKey(it.key()) && it.value().is_object()) {
            it.value()["datyear"] = year;
            cleanDivision(app, it.value(), today);
        }
}

}  // namespace app
