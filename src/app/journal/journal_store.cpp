/*
 * Turns an entry for the shown day into a changed tree in memory and a written month file. The two
 * store methods mark the day as recorded before they put the entry and save, so one write carries
 * both. The put methods change memory only. Reading a day gives a pointer into the tree, while
 * histories are gathered by the month data functions. The store keeps no data of its own:
 * everything lives in the JournalState it refers to.
 */
#include "app/journal/journal_store.h"

#include "app/journal/journal_state.h"
#include "app/journal/day_lists.h"
#include "app/journal/month_data.h"
#include "toolkit/saveload.h"
#include "toolkit/text_utils.h"

namespace app {

namespace {

// Days count from 1: day 3 on a list of one entry appends two nulls and returns index 2. The
// caller must rule out days below 1, which would index outside the list.
Json& growTo(Json& list, int day) {
    if (!list.is_array()) list = asDayList(list);
    while (list.size() < static_cast<size_t>(day)) list.push_back(nullptr);
    return list[static_cast<size_t>(day - 1)];
}

}  // namespace

bool JournalStore::saveShownMonth() {
    const Json* record = qv::member(app_.BB.didata, app_.BB.MONTH);
    if (!record) return false;
    return qv::saveDataFile(app_.QV, monthBaseName(app_.BB.MONTH), *record, qv::Folder::Documents, true);
}

bool JournalStore::markShownDay() {
    // The day already listed is the common case (every further step of a slider): nothing to do.
    const Json* record = tryForMonth(app_, app_.BB.MONTH, app_.BB.DIV);
    if (record && dayListed(*record, app_.NUMDAY)) return false;
    // A division that lists its days and not this one has no entry on it; only one of an older
    // file needs its values read.
    const Json* listed = record ? qv::member(*record, kRecordedDaysKey) : nullptr;
    // Worked out before markDayRecorded runs, since that call changes the data recorded() reads.
    const bool before = !(listed && listed->is_array()) && recorded().dayRecorded(app_.BB.MONTH, app_.BB.DIV, app_.NUMDAY);
    if (markDayRecorded(app_.BB.didata, app_.dailyIndicators, app_.BB.MONTH, app_.BB.DIV, app_.NUMDAY, app_.now()))
        qv::saveDataFile(app_.QV, "indicators", app_.dailyIndicators);  // the days the indicators were added
    return !before;
}

JournalStore::Stored JournalStore::storeDayValue(const std::string& name, const Json& value) {
    Stored stored;
    // Must come before the value is put: where the division has no list of days, the day is judged
    // by its values, and the new one could count as an earlier entry.
    stored.firstEntry = markShownDay();
    if (indicatorEntered(app_.dailyIndicators, name, app_.BB.MONTH, app_.NUMDAY, app_.now()))
        qv::saveDataFile(app_.QV, "indicators", app_.dailyIndicators);
    putDayValue(app_.BB.MONTH, app_.BB.DIV, name, app_.NUMDAY, value);
    stored.written = saveShownMonth();
    return stored;
}

bool JournalStore::storeDayNote(const std::string& note) {
    Json* record = tryForMonth(app_, app_.BB.MONTH, app_.BB.DIV);
    const Json* notes = record ? qv::member(*record, "notes") : nullptr;
    // Compared while the old note is still in place. A missing note reads as empty text, so
    // storing an empty note on a day without one does not mark the day.
    if (qv::textOr(notes ? dayEntry(*notes, app_.NUMDAY) : nullptr, "") != note) markShownDay();
    putDayNote(app_.BB.MONTH, app_.BB.DIV, app_.NUMDAY, note);
    return saveShownMonth();
}

RecordedDays JournalStore::recorded() const { return RecordedDays(app_.BB.didata, app_.dailyIndicators, app_.now()); }

void JournalStore::putDayValue(const std::string& month, const std::string& division, const std::string& name,
                               int day, const Json& value) {
    if (day < 1) return;
    // Looking up an absent name adds it as null, which growTo then turns into a list.
    growTo(ensureDivision(app_.BB.didata, month, division)[name], day) = value;
}

const Json* JournalStore::dayValue(const std::string& month, const std::string& division, const std::string& name,
                                   int day) const {
    Json* record = tryForMonth(app_, month, division);
    const Json* list = record ? qv::member(*record, name) : nullptr;
    // A day past the end gives nullptr, but a day inside the list that holds null gives a pointer
    // to that null, so callers have to allow for both.
    if (!list || !list->is_array() || day < 1 || static_cast<size_t>(day) > list->size()) return nullptr;
    return &(*list)[static_cast<size_t>(day - 1)];
}

void JournalStore::putDayNote(const std::string& month, const std::string& division, int day,
                              const std::string& note) {
    putDayValue(month, division, "notes", day, note);
}

std::string JournalStore::valueText(double value) { return qv::str(qv::numberJson(value)); }

Json JournalStore::histories(const std::vector<std::string>& names, const std::optional<std::string>& division) const {
    return getAllPrevMonths(app_, names, division);
}

Json JournalStore::recordedHistories(const std::vector<std::string>& names,
                                     const std::optional<std::string>& division) const {
    // The namespace is needed: the bare name would find this method instead of the free function.
    return app::recordedHistories(app_, names, division);
}

}  // namespace app
