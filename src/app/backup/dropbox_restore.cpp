#include "app/backup/dropbox_restore.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/backup/dropbox_connection.h"
#include "app/backup/network.h"
#include "app/journal/backup_rules.h"
#include "app/journal/month_data.h"
#include "app/journal/time_slots.h"
#include "engine/engine.h"
#include "engine/services/background_work.h"
#include "engine/services/native_services.h"
#include "engine/services/zip/zip_service.h"
#include "toolkit/dialogs.h"
#include "toolkit/display_ops.h"
#include "toolkit/json_codec.h"
#include "toolkit/saveload.h"

namespace app {

struct RestoreRun {
    struct Wanted {
        std::string fileName;
        DownloadKind kind;
    };
    struct Staged {
        std::string fileName;
        std::string bytes;
        DownloadKind kind;
        Json decoded;  // the body's value, read once when it arrived
        bool fromArchive = false;
    };
    std::vector<Wanted> wanted;
    size_t next = 0;
    std::vector<std::string> missing;  // month files Dropbox does not have
    std::vector<Staged> staged;
    std::vector<std::string> rejected;  // "NAME (why)" of files that failed the whole-file check
    std::string archive;                // the dated archive the missing months came from, if any
};

namespace {

void stop(App& app, const std::shared_ptr<RestoreRun>& run, const std::string& reason, bool tokenRejected = false,
          bool renewalFailed = false) {
    Network& net = *app.network;
    if (net.restore != run) return;
    net.restore.reset();
    if (tokenRejected) dropboxRefused(app);
    app.QV.log.line("restore stopped: " + reason);
    qv::spinner(app.QV, false);
    app.nav.reenterScene();
    std::string message = "The restore from Dropbox stopped: " + reason + ". No file of the journal was replaced.";
    if (tokenRejected) message += " Turn \"Use Dropbox:\" on again in the settings to connect the journal again.";
    if (renewalFailed) message += " The journal keeps its access to Dropbox; try the restore again later.";
    qv::alert(app.QV, "Dropbox", message);
}

// What writing one staged file did.
struct Written {
    bool ok = false;    // the journal's file holds the staged bytes
    std::string aside;  // where the file it replaced was kept ("" when it held the same bytes)
};

// Beside the loop: each staged file over the journal's, through the files' one swap, which keeps
// a journal file that differs aside first (the newest three copies of each file stay).
std::vector<Written> writeStaged(engine::Files& files, const std::vector<RestoreRun::Staged>& staged,
                                 const engine::KeepAside& keep, const std::vector<bool>& writable) {
    std::vector<Written> out(staged.size());
    for (size_t i = 0; i < staged.size(); ++i) {
        const RestoreRun::Staged& file = staged[i];
        if (writable[i]) out[i].ok = files.replace(engine::Folder::Documents, file.fileName, file.bytes, &keep, &out[i].aside);
    }
    return out;
}

// A large tree that is no longer needed is freed on the worker: taking it apart costs a frame.
void releaseBeside(App& app, Json tree) {
    engine::BackgroundWork* background = app.services ? app.services->background.get() : nullptr;
    if (!background) return;
    background->run([old = std::make_shared<Json>(std::move(tree))]() mutable -> std::function<void()> {
        old.reset();
        return {};
    });
}

std::string joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts) text += (text.empty() ? "" : ", ") + part;
    return text;
}

// What was restored: the list and the months, how many came from the archive, and the files
// that were not used or not written.
void showOutcome(App& app, const RestoreRun& run, bool list, int months, int fromArchive, const std::vector<std::string>& failed) {
    std::string message;
    if (list || months > 0) {
        message = std::string("Restored from Dropbox: ") + (list ? "the indicator list and " : "") + std::to_string(months) +
                  (months == 1 ? " month" : " months");
        if (fromArchive > 0)
            message += " (" + std::to_string(fromArchive) + " of them from the backup archive " + run.archive + ")";
        message += ".";
    } else {
        message = run.staged.empty() && run.rejected.empty() ? "Nothing was restored: the journal's Dropbox folder holds no backup."
                                                             : "Nothing was restored.";
    }
    if (!run.rejected.empty())
        message += " Not used, as they cannot be read as the journal's files: " + joined(run.rejected) +
                   "; the journal's own copies stay as they were.";
    if (!failed.empty()) message += " The restore could not write " + joined(failed) + "; those files are as they were.";
    if (list || months > 0) message += " The files it replaced are kept beside them.";
    qv::alert(app.QV, "Dropbox", message);
}

// Beside the loop: the journal's month files that the reload after the restore reads besides
// the restored ones (from the current month back to the first missing one), decoded. A file
// that is not a readable month record is left for the reload, which notes it.
KnownMonths readOtherMonths(engine::Files& files, const std::string& current, const RestoreRun& run) {
    KnownMonths known;
    std::string month = current;
    for (int n = 0; n < 12; ++n, month = getPrevMonth(month)) {
        const std::string file = qv::dataFileName(monthBaseName(month), true);
        const bool restored = std::any_of(run.staged.begin(), run.staged.end(),
                                          [&](const RestoreRun::Staged& s) { return s.fileName == file; });
        if (restored) continue;
        const std::optional<std::string> text = files.read(engine::Folder::Documents, file);
        std::optional<Json> value = text ? qv::decodeJson(*text, qv::NullRule::ZeroBeforeComma) : std::nullopt;
        if (!value || !value->is_object()) break;
        known[file] = std::move(*value);
    }
    return known;
}

// Back on the loop with the files written: the journal in memory follows them.
void adopt(App& app, const std::shared_ptr<RestoreRun>& run, const std::vector<Written>& written, KnownMonths known) {
    // The files are written whatever came since, so the journal follows them in any case.
    if (app.network->restore == run) app.network->restore.reset();
    std::vector<std::string> failed;
    int months = 0, fromArchive = 0;
    bool list = false;
    for (size_t i = 0; i < run->staged.size(); ++i) {
        RestoreRun::Staged& file = run->staged[i];
        if (!written[i].ok) {
            failed.push_back(file.fileName);
            continue;
        }
        if (!written[i].aside.empty())
            app.QV.log.line("file " + file.fileName + " kept as " + written[i].aside + " (the restore from Dropbox)");
        app.QV.noteReadable(qv::Folder::Documents, file.fileName);
        if (file.kind == DownloadKind::Month) {
            ++months;
            if (file.fromArchive) ++fromArchive;
            known[file.fileName] = std::move(file.decoded);
        } else {
            list = true;
            app.dailyIndicators = std::move(file.decoded);
        }
    }
    releaseBeside(app, std::move(app.BB.didata));
    app.BB.didata = Json::object();
    loadAllMonths(app, &known);
    try {
        wendleCorrectKeys(app);
    } catch (const std::exception& e) {
        app.QV.log.line(std::string("normalising the restored month failed: ") + e.what());
    }
    qv::spinner(app.QV, false);
    app.BB.DIV = getTimeSlot(app, app.BB.TIMEDIVS);
    if (findOldestNonZero(app, app.dailyIndicators) > 9) app.BB.correlationReady = true;
    app.nav.reenterScene();
    showOutcome(app, *run, list, months, fromArchive, failed);
}

void finish(App& app, const std::shared_ptr<RestoreRun>& run) {
    if (app.network->restore != run) return;
    const engine::KeepAside keep = app.QV.keepReplaced();
    std::vector<bool> writable;
    for (const RestoreRun::Staged& file : run->staged) {
        // A file that is there but could not be read is never written over in this run.
        const bool unreadable = app.QV.isUnreadable(qv::Folder::Documents, file.fileName);
        if (unreadable) app.QV.log.line(file.fileName + " could not be read: the restore does not write over it");
        writable.push_back(!unreadable);
    }
    engine::BackgroundWork* background = app.services ? app.services->background.get() : nullptr;
    const std::string current = app.currentMonth();
    if (!background)
        return adopt(app, run, writeStaged(app.engine().files(), run->staged, keep, writable),
                     readOtherMonths(app.engine().files(), current, *run));
    background->run([&app, run, current, keep, writable = std::move(writable)]() -> std::function<void()> {
        engine::Files& files = app.engine().files();
        auto written = std::make_shared<std::vector<Written>>(writeStaged(files, run->staged, keep, writable));
        auto known = std::make_shared<KnownMonths>(readOtherMonths(files, current, *run));
        return [&app, run, written, known] { adopt(app, run, *written, std::move(*known)); };
    });
}

void request(App& app, const std::shared_ptr<RestoreRun>& run);
void fromArchive(App& app, const std::shared_ptr<RestoreRun>& run);

// Stops the restore for an answer that is no file; true when it did.
bool stoppedBy(App& app, const std::shared_ptr<RestoreRun>& run, const qv::DropboxAnswer& answer) {
    if (answer.http.transportError) {
        app.QV.log.line("restore: a request failed: " + answer.http.errorText);
        stop(app, run, answer.reason());
        return true;
    }
    if (answer.tokenRejected) {
        app.QV.console("DB RESPONSE: " + std::to_string(answer.http.status));
        stop(app, run, answer.reason(), true);
        return true;
    }
    if (answer.renewalFailed) {
        stop(app, run, answer.reason(), false, true);
        return true;
    }
    if (!answer.ok() && !answer.notFound()) {
        stop(app, run, answer.reason());
        return true;
    }
    return false;
}

// A file that passes the whole-file check is staged; one that fails is named and left out.
void stageChecked(RestoreRun& run, const std::string& fileName, std::string bytes, DownloadKind kind, bool archived) {
    Json decoded;
    if (std::optional<std::string> problem = fileProblem(bytes, kind, &decoded)) {
        run.rejected.push_back(fileName + (archived ? " of the archive " + run.archive : "") + " (" + *problem + ")");
        return;
    }
    run.staged.push_back({fileName, std::move(bytes), kind, std::move(decoded), archived});
}

void afterReload(App& app, const std::shared_ptr<RestoreRun>& run, const qv::DropboxAnswer& answer) {
    if (app.network->restore != run) return;
    const RestoreRun::Wanted wanted = run->wanted[run->next];
    if (stoppedBy(app, run, answer)) return;
    if (answer.notFound()) {
        if (wanted.kind == DownloadKind::Month) run->missing.push_back(wanted.fileName);
    } else {
        if (std::optional<std::string> problem = resultHeaderProblem(wanted.fileName, answer.http.header("dropbox-api-result")))
            return stop(app, run, *problem);
        stageChecked(*run, wanted.fileName, answer.http.body, wanted.kind, false);
    }
    ++run->next;
    if (run->next < run->wanted.size()) return request(app, run);
    if (run->missing.empty()) return finish(app, run);
    fromArchive(app, run);
}

void request(App& app, const std::shared_ptr<RestoreRun>& run) {
    const std::string path = dropboxFolder(app.vars.gameApp) + run->wanted[run->next].fileName;
    app.network->DB->getFile(path, [&app, run](const qv::DropboxAnswer& answer) { afterReload(app, run, answer); });
}

// The months in the archive that Dropbox has no file of, each checked like a downloaded file.
void takeFromArchive(App& app, const std::shared_ptr<RestoreRun>& run, std::string archiveBytes) {
    engine::ZipService* zip = app.services ? app.services->zip.get() : nullptr;
    if (!zip) {
        run->rejected.push_back("the archive " + run->archive + " (this journal cannot read archives)");
        return finish(app, run);
    }
    zip->extract(std::move(archiveBytes), run->missing, qv::DropboxClient::kMaxDownloadBytes,
                 [&app, run](const engine::UnzipResult& result) {
                     if (!app.network || app.network->restore != run) return;
                     if (!result.ok) {
                         run->rejected.push_back("the archive " + run->archive + " (" + result.error + ")");
                         return finish(app, run);
                     }
                     for (const std::string& name : run->missing) {
                         const auto entry = result.entries.find(name);
                         if (entry != result.entries.end()) stageChecked(*run, name, entry->second, DownloadKind::Month, true);
                     }
                     finish(app, run);
                 });
}

// Months that have no file of their own on Dropbox (backups of older releases sent only the
// current and the previous month) come from the newest dated archive, which holds the run of
// months the journal had then.
void fromArchive(App& app, const std::shared_ptr<RestoreRun>& run) {
    const std::string folder = dropboxFolder(app.vars.gameApp);
    app.network->DB->listFolder(folder, [&app, run, folder](const qv::DropboxAnswer& answer, const std::vector<Json>& entries) {
        if (app.network->restore != run || stoppedBy(app, run, answer)) return;
        const std::optional<std::string> newest = newestBackupArchive(entries);
        if (!newest) return finish(app, run);
        run->archive = *newest;
        app.network->DB->getFile(folder + *newest, [&app, run](const qv::DropboxAnswer& got) {
            if (app.network->restore != run || stoppedBy(app, run, got)) return;
            if (got.notFound()) return finish(app, run);
            if (std::optional<std::string> problem = resultHeaderProblem(run->archive, got.http.header("dropbox-api-result")))
                return stop(app, run, *problem);
            takeFromArchive(app, run, got.http.body);
        });
    });
}

}  // namespace

bool reloadAllData(App& app) {
    qv::spinner(app.QV, true);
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
