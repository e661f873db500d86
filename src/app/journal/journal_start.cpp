// The journal's data at start-up: the indicator list, the month files with their one-time
// repairs, the first start of an installation and the colour records.
#include "app/journal/journal_start.h"

#include "app/journal/day_lists.h"
#include "app/journal/journal_defaults.h"
#include "app/journal/journal_state.h"
#include "app/journal/month_data.h"
#include "app/journal/time_slots.h"
#include "toolkit/saveload.h"
#include "toolkit/text_utils.h"

namespace app {
namespace {

// Keeps the definitions that are records with a text name. A file holding anything else is noted
// as damaged, so the next write of the list keeps the file as it was.
std::optional<Json> usableIndicators(JournalState& app, const Json& stored) {
    const std::string file = qv::dataFileName("indicators", false);
    if (!stored.is_array()) {
        app.QV.noteDamaged(qv::Folder::Documents, file, "not a list of indicators");
        return std::nullopt;
    }
    Json list = Json::array();
    for (const Json& definition : stored) {
        const Json* name = qv::member(definition, "name");
        if (name && name->is_string())
            list.push_back(definition);
        else
            app.QV.noteDamaged(qv::Folder::Documents, file, "an entry that is not an indicator");
    }
    return list;
}

// Step 32: no note is kept for a day after today.
void clearLaterNotes(JournalState& app) {
    Json* division = findDivision(app.BB.didata, app.BB.MONTH, app.BB.DIV);
    Json* notes = division ? qv::member(*division, "notes") : nullptr;
    if (!notes || !notes->is_array()) return;
    for (size_t day = static_cast<size_t>(app.today()) + 1; day <= notes->size(); ++day) {
        (*notes)[day - 1] = "";
        app.QV.console("notes del: " + std::to_string(day));
    }
}

// Step 33: month files that only the temporary folder holds are copied into the documents
// folder.
void copyTemporaryMonths(JournalState& app) {
    const std::string current = qv::dataFileName(monthBaseName(app.currentMonth()), true);
    const std::string previous = qv::dataFileName(monthBaseName(getPrevMonth(app.currentMonth())), true);
    for (const std::string& file : {current, previous}) {
        const bool inDocuments = app.QV.files.exists(qv::Folder::Documents, file);
        const bool inTemporary = app.QV.files.exists(qv::Folder::Temporary, file);
        if (file == current && !inDocuments) app.QV.console("does not have current: " + file);
        if (file == current && inTemporary) app.QV.console("has temp current: " + file);
        if (!inDocuments && inTemporary) qv::copyFile(app.QV, file, qv::Folder::Temporary, qv::Folder::Documents);
    }
}

}  // namespace

void loadIndicators(JournalState& app) {
    if (std::optional<Json> stored = qv::loadDataFile(app.QV, "indicators")) {
        if (std::optional<Json> list = usableIndicators(app, *stored)) {
            app.QV.console("found indic");
            app.dailyIndicators = std::move(*list);
            return;
        }
    }
    app.dailyIndicators = starterIndicators();
    qv::saveDataFile(app.QV, "indicators", app.dailyIndicators);
}

// Steps 21 to 33: the month data.
void loadMonthData(JournalState& app) {
    app.NUMDAY = app.today();
    app.QV.console("month, curMonth: " + app.BB.MONTH + ":" + qv::str(app.lobal.value("curMonth", Json())));
    rescuePreviousMonth(app);
    // Rescued copies go in before the months load, so memory holds them and the next save keeps
    // them rather than writing the unrescued month over them.
    copyTemporaryMonths(app);
    upgradeColors(app);
    loadAllMonths(app);
    app.BB.DIV = getTimeSlot(app, app.BB.TIMEDIVS);
    ensureDivision(app.BB.didata, app.BB.MONTH, app.BB.DIV);
    if (!qv::isSet(app.lobal, "UID")) firstStart(app);
    if (findOldestNonZero(app, app.dailyIndicators) > 9) app.BB.correlationReady = true;
    try {
        wendleCorrectKeys(app);
    } catch (const std::exception& e) {
        app.QV.log.line(std::string("normalising the shown month failed: ") + e.what());
    }
    checkDateCurrent(app);
    clearLaterNotes(app);
}

// What killed writes left behind, before anything is written: only the atomic writer's own
// temporary files, only in the journal's folders and the folders inside them (the archive of
// older years, the credentials).
void removeLeftoverTemporaries(JournalState& app) {
    engine::Files& files = app.QV.files;
    const int removed = files.removeLeftoverTemporaries(qv::Folder::Documents) + files.removeLeftoverTemporaries(qv::Folder::Temporary);
    if (removed > 0) app.QV.log.line("removed " + std::to_string(removed) + " temporary files left by interrupted saves");
}

void firstStart(JournalState& app) {
    app.lobal["UID"] = app.QV.fetchUID("FF");
    Json& division = ensureDivision(app.BB.didata, app.BB.MONTH, app.BB.DIV);
    forEachDefinition(app.dailyIndicators, [&](Json&, const std::string& name) {
        Json& list = division[name];
        list = asDayList(list);
        if (list.size() > static_cast<size_t>(std::max(app.NUMDAY, 0)))
            list.erase(list.begin() + std::max(app.NUMDAY, 0), list.end());
    });
    app.lobal["shortTitle"] = true;
    qv::saveDefaults(app.QV);
}

void rescuePreviousMonth(JournalState& app) {
    const std::string base = monthBaseName(getPrevMonth(app.currentMonth()));
    std::optional<Json> documents;
    if (qv::isSet(app.lobal, "UID")) documents = qv::loadDataFile(app.QV, base, qv::Folder::Documents, true);
    bool holdsData = false;
    if (documents && documents->is_object())
        for (const auto& member : documents->items())
            if (member.value().is_array() && member.value().size() > 3) holdsData = true;
    if (app.today() >= 4 || holdsData || qv::isSet(app.lobal, "patchedJune")) return;
    if (app.QV.DEBUG) app.QV.console("file to copy: " + base);
    if (std::optional<Json> rescued = qv::loadDataFile(app.QV, base, qv::Folder::Temporary, true)) {
        app.QV.console("saving data: ");
        const std::string file = qv::dataFileName(base, true);
        // The copy may be older than the file it replaces: that file is kept aside, not lost.
        if (app.QV.files.exists(qv::Folder::Documents, file))
            app.QV.noteReplaced(qv::Folder::Documents, file, "the start-up rescue of last month");
        qv::saveDataFile(app.QV, base, *rescued, qv::Folder::Documents, true);
    }
    app.lobal["patchedJune"] = true;
}

void upgradeColors(JournalState& app) {
    Json* colors = qv::member(app.lobal, "colors");
    if (!colors || !colors->is_object()) return;
    if (colors->contains("notes") && !colors->contains("notesText")) (*colors)["notesText"] = (*colors)["notes"];
    for (const std::string& name : app.BB.colorOrder)
        if (Json* value = qv::member(*colors, name); value && value->is_string())
            *value = Json{{"R", *value}};
}

void fillMissingColors(JournalState& app) {
    Json* colors = qv::member(app.lobal, "colors");
    // A colour record of another kind cannot be read; the starter colours take its place.
    if (!colors || !colors->is_object()) colors = &(app.lobal["colors"] = Json::object());
    for (const std::string& name : app.BB.colorOrder)
        if (!qv::member(*colors, name)) (*colors)[name] = app.BB.defaultColors[name];
}

}  // namespace app
