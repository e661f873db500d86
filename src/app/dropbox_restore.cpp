/*
 * Restores the journal from Dropbox: reloadAllData queues the indicator list and twelve months,
 * request and afterReload fetch and check them one after another, and finish puts them in place.
 * Downloads stay in memory until the series ends, so a failure on the way reaches stop before any
 * journal file is written. The run held in app.network->restore is the one that counts: an answer
 * that belongs to another run returns without effect.
 */
#include "app/dropbox_restore.h"

#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/custom_dropbox.h"
#include "app/journal/backup_rules.h"
#include "app/journal/month_data.h"
#include "app/journal/time_slots.h"
#include "app/network.h"
#include "toolkit/dialogs.h"
#include "toolkit/display_ops.h"
#include "toolkit/json_codec.h"
#include "toolkit/saveload.h"

namespace app {

// next is the index in wanted of the file being asked for. staged keeps the checked downloads in
// the same order, so the indicator list, when it arrived, comes first.
struct RestoreRun {
    struct Wanted {
        std::string fileName;
        DownloadKind kind;
    };
    struct Staged {
        std::string fileName;
        std::string bytes;
        DownloadKind kind;
    };
    std::vector<Wanted> wanted;
    size_t next = 0;
    int misses = 0;
    std::vector<Staged> staged;
};

namespace {

// Misses are counted in a row, and a file that arrives sets the count back to 0. If the list and
// the first three months are missing, the series ends there with nothing staged; four misses after
// some found months finish the restore with those months.
constexpr int kMissesThatEnd = 4;

void stop(App& app, const std::shared_ptr<RestoreRun>& run, const std::string& reason, bool tokenRejected = false) {
    Network& net = *app.network;
    if (net.restore != run) return;
    net.restore.reset();
    if (tokenRejected) dropboxRefused(app);
    app.QV.log.line("restore stopped: " + reason);
    qv::spinner(app.QV, false);
    app.nav.reenterScene();
    std::string message = "The restore from Dropbox stopped: " + reason + ". No file of the journal was replaced.";
    if (tokenRejected) message += " Turn \"Use Dropbox:\" on again in the settings to connect the journal again.";
    qv::alert(app.QV, "Dropbox", message);
}

// Writes the staged files over the journal's, each replaced file kept aside first. The names of
// those that could not be written.
std::vector<std::string> commit(App& app, const RestoreRun& run) {
    std::vector<std::string> failed;
    for (const RestoreRun::Staged& file : run.staged) {
        std::optional<std::string> local = app.QV.files.read(qv::Folder::Documents, file.fileName);
        // A file that already equals its download is not written and not listed as failed, so
        // finish still counts it as restored.
        if (local && *local == file.bytes) continue;
        if (local) app.QV.noteReplaced(qv::Folder::Documents, file.fileName, "the restore from Dropbox");
        // If setAsideIfDamaged returns false, the write is not tried. One failure does not end the
        // loop; the remaining files are still handled.
        if (!app.QV.setAsideIfDamaged(qv::Folder::Documents, file.fileName) ||
            !app.QV.files.write(qv::Folder::Documents, file.fileName, file.bytes)) {
            failed.push_back(file.fileName);
            continue;
        }
        app.QV.noteReadable(qv::Folder::Documents, file.fileName);
    }
    return failed;
}

void finish(App& app, const std::shared_ptr<RestoreRun>& run) {
    Network& net = *app.network;
    if (net.restore != run) return;
    // The callback's own shared pointer keeps the run alive after this reset, and the steps below
    // still read its staged files.
    net.restore.reset();
    const std::vector<std::string> failed = commit(app, *run);
    int months = 0;
    for (const RestoreRun::Staged& file : run->staged) {
        // A file that could not be written is left out of the month count and does not change the
        // indicators in memory.
        if (std::find(failed.begin(), failed.end(), file.fileName) != failed.end()) continue;
        if (file.kind == DownloadKind::Month) {
            ++months;
        } else if (std::optional<Json> list = qv::decodeJson(file.bytes, qv::NullRule::ZeroBeforeComma)) {
            app.dailyIndicators = std::move(*list);
        }
    }
    loadAllMonths(app);
    // An exception here is only logged, so the spinner still goes off, the scene is entered again
    // and the user learns the result.
    try {
        wendleCorrectKeys(app);
    } catch (const std::exception& e) {
        app.QV.log.line(std::string("normalising the restored month failed: ") + e.what());
    }
    qv::spinner(app.QV, false);
    app.BB.DIV = getTimeSlot(app, app.BB.TIMEDIVS);
    // The flag is only ever raised here; a result of 9 or less leaves it as it was.
    if (findOldestNonZero(app, app.dailyIndicators) > 9) app.BB.correlationReady = true;
    app.nav.reenterScene();
    if (run->staged.empty()) {
        qv::alert(app.QV, "Dropbox", "Nothing was restored: the journal's Dropbox folder holds no backup.");
    } else if (!failed.empty()) {
        std::string names;
        for (const std::string& name : failed) names += (names.empty() ? "" : ", ") + name;
        qv::alert(app.QV, "Dropbox", "The restore could not write " + names + "; those files are as they were.");
    } else {
        // staged is not empty on this path, and the list was requested first, so the first entry
        // tells whether it arrived.
        const bool list = run->staged.front().kind == DownloadKind::IndicatorList;
        qv::alert(app.QV, "Dropbox",
                  std::string("Restored from Dropbox: ") + (list ? "the indicator list and " : "") +
                      std::to_string(months) + (months == 1 ? " month." : " months.") +
                      " The files it replaced are kept beside them.");
    }
}

// Declared ahead because request and afterReload call each other.
void request(App& app, const std::shared_ptr<RestoreRun>& run);

void afterReload(App& app, const std::shared_ptr<RestoreRun>& run, const qv::DropboxAnswer& answer) {
    if (app.network->restore != run) return;
    const RestoreRun::Wanted wanted = run->wanted[run->next];
    if (answer.http.transportError) return stop(app, run, answer.reason());
    if (answer.tokenRejected) {
        app.QV.console("DB RESPONSE: " + std::to_string(answer.http.status));
        return stop(app, run, answer.reason(), true);
    }
    // A file that is not found is a miss, not an error, so a journal with fewer than twelve stored
    // months can still be restored.
    if (answer.notFound()) {
        ++run->misses;
    } else if (answer.ok()) {
        if (std::optional<std::string> problem =
                downloadProblem(wanted.fileName, answer.http.header("dropbox-api-result"), answer.http.body, wanted.kind))
            return stop(app, run, *problem);
        run->misses = 0;
        run->staged.push_back({wanted.fileName, answer.http.body, wanted.kind});
    } else {
        return stop(app, run, answer.reason());
    }
    ++run->next;
    if (run->next < run->wanted.size() && run->misses < kMissesThatEnd) return request(app, run);
    finish(app, run);
}

void request(App& app, const std::shared_ptr<RestoreRun>& run) {
    const std::string path = dropboxFolder(app.vars.gameApp) + run->wanted[run->next].fileName;
    app.network->DB->getFile(path, [&app, run](const qv::DropboxAnswer& answer) { afterReload(app, run, answer); });
}

}  // namespace

// Returns true in every case, refusals included; the outcome reaches the user through alerts.
bool reloadAllData(App& app) {
    qv::spinner(app.QV, true);
    // Abandons a restore still under way: its late answers no longer match the current run and are
    // ignored.
    if (app.network) app.network->restore.reset();
    if (!qv::isSet(app.lobal, "useDropBox")) {
        qv::spinner(app.QV, false);
        qv::alert(app.QV, "Dropbox needed", "You need to enable dropbox first.");
        return true;
    }
    if (!app.network || !app.network->DB) {
        qv::spinner(app.QV, false);
        qv::alert(app.QV, "Dropbox", "The restore cannot start: this build of the journal has no Dropbox app key.");
        return true;
    }
    auto run = std::make_shared<RestoreRun>();
    run->wanted.push_back({qv::dataFileName("indicators", false), DownloadKind::IndicatorList});
    for (const std::string& month : restoreMonths(app.currentMonth()))
        run->wanted.push_back({qv::dataFileName(monthBaseName(month), true), DownloadKind::Month});
    app.network->restore = run;
    request(app, run);
    return true;
}

}  // namespace app
