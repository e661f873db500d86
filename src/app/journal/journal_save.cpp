#include "app/journal/journal_save.h"

#include <algorithm>
#include <vector>

#include "app/journal/journal_state.h"
#include "app/journal/lock_file.h"
#include "app/journal/month_data.h"
#include "app/journal/time_slots.h"
#include "toolkit/saveload.h"
#include "toolkit/text_utils.h"

namespace app {
namespace {

// Writes the settings, then the indicator list once and each month (one not in memory adds
// nothing) side by side, so their waits for the disk overlap.
bool writeJournal(JournalState& app, const std::vector<std::string>& months) {
    bool ok = qv::saveDefaults(app.QV);
    std::vector<qv::DataFile> files{{"indicators", &app.dailyIndicators, false}};
    for (const std::string& month : months)
        if (const Json* record = qv::member(app.BB.didata, month)) files.push_back({monthBaseName(month), record, true});
    for (const bool written : qv::saveDataFiles(app.QV, files)) ok = written && ok;
    return ok;
}

}  // namespace

bool saveEverything(JournalState& app) {
    const std::string current = app.currentMonth();
    std::vector<std::string> months{current, getPrevMonth(current)};
    bool ok = writeJournal(app, months);
    // Other files an earlier save could not write get their next try now too.
    ok = app.QV.retryFailedSaves() && ok;
    app.savedOnSuspend = ok;
    app.unsavedMonths = ok ? std::vector<std::string>{} : std::move(months);
    if (!ok) app.QV.log.line("not everything could be saved; the data stay in memory");
    return ok;
}

void reloadJournal(JournalState& app) {
    app.BB.MONTH = app.currentMonth();
    // Reloading over a failed save would throw away what only memory holds: write it first, and
    // keep memory as it is while the files still cannot take it.
    if (!app.savedOnSuspend) {
        std::vector<std::string> months = app.unsavedMonths;
        for (const std::string& month : {app.BB.MONTH, getPrevMonth(app.BB.MONTH)})
            if (std::find(months.begin(), months.end(), month) == months.end()) months.push_back(month);
        if (writeJournal(app, months)) {
            app.savedOnSuspend = true;
            app.unsavedMonths.clear();
            app.QV.log.line("resume: what the suspend could not save is saved now");
        } else {
            app.QV.log.line("resume: the data still cannot be saved; the months are not reloaded, memory is kept");
        }
    }
    if (app.savedOnSuspend) {
        loadAllMonths(app);
    } else if (!qv::member(app.BB.didata, app.BB.MONTH)) {
        // The month turned while the phone was put away: the new month comes from its file (or
        // starts empty) and every month memory holds stays as memory has it.
        Json kept = std::move(app.BB.didata);
        loadAllMonths(app);
        for (auto it = kept.begin(); it != kept.end(); ++it) app.BB.didata[it.key()] = std::move(it.value());
    }
    // The months may have come back from their files: the year check runs before anything shows.
    checkDateCurrent(app);
    app.BB.DIV = getTimeSlot(app, app.BB.TIMEDIVS);
    if (!app.BB.correlationReady) {
        const int longest = findOldestNonZero(app, app.dailyIndicators);
        app.QV.console("LONG: " + std::to_string(longest));
        if (longest > 9) app.BB.correlationReady = true;
    }
}

void connectSaveRetry(JournalState& app) {
    app.QV.hooks.resave = [&app](qv::Folder folder, const std::string& name) {
        if (folder != qv::Folder::Documents) return false;
        if (name == app.QV.prefsFile) return qv::saveDefaults(app.QV);
        if (name == qv::dataFileName("indicators", false))
            return qv::saveDataFile(app.QV, "indicators", app.dailyIndicators);
        if (name == kLockFileName && app.QV.hooks.saveBesideSettings) return app.QV.hooks.saveBesideSettings();
        const std::string prefix = monthBaseName(""), suffix = ".json";
        if (name.size() == prefix.size() + 3 + suffix.size() && name.rfind(prefix, 0) == 0) {
            const std::string month = name.substr(prefix.size(), 3);
            if (const Json* record = qv::member(app.BB.didata, month))
                return qv::saveDataFile(app.QV, monthBaseName(month), *record, qv::Folder::Documents, true);
        }
        // Nothing in memory writes this file any more: it waits no longer.
        app.QV.noteSaved(folder, name);
        return true;
    };
}

}  // namespace app
