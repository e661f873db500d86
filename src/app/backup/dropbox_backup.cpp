#include "app/backup/dropbox_backup.h"

#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/backup/dropbox_connection.h"
#include "app/backup/network.h"
#include "app/journal/backup_rules.h"
#include "app/journal/month_data.h"
#include "app/outputs/mail_export.h"
#include "engine/engine.h"
#include "engine/services/background_work.h"
#include "engine/services/crypto.h"
#include "engine/services/native_services.h"
#include "engine/services/zip/zip_service.h"
#include "toolkit/dialogs.h"
#include "toolkit/display_ops.h"
#include "toolkit/json_codec.h"
#include "toolkit/saveload.h"
#include "toolkit/text_utils.h"

namespace app {

struct BackupRun {
    std::string month;
    std::string archiveBase;
    bool archiveDone = false, archiveOk = false;
    std::string archiveWhy;
    bool chainDue = false, chainStarted = false;
};

namespace {

// The first upload waits this long after the start, as the captures begin first.
constexpr int64_t kFirstUploadMs = 750;
constexpr int64_t kSceneBackMs = 500;
// A backup that failed for a passing reason is tried again on the home screen after this long.
constexpr int64_t kRetryAfterMs = 60000;

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The outcome alert replaces the month-end "Saving data" alert, which promised it.
void showOutcome(App& app, const std::string& head, const std::string& message) {
    Network& net = *app.network;
    if (net.savingAlert && app.QV.overlays.alertGroup == net.savingAlert) qv::OverlaySlots::close(app.QV.overlays.alertGroup);
    net.savingAlert.reset();
    qv::alert(app.QV, head, message);
}

// A failure that may pass by itself: the network, Dropbox busy or failing, a renewal that could
// not be made. The access stays and the backup is tried again.
bool passes(const qv::DropboxAnswer& answer) {
    if (answer.tokenRejected) return false;
    return answer.http.transportError || answer.renewalFailed || answer.http.status >= 500 || answer.http.status == 429;
}

void fail(App& app, const std::shared_ptr<BackupRun>& run, const std::string& reason, bool tokenRejected = false,
          bool passing = false) {
    Network& net = *app.network;
    if (net.backup != run) return;
    net.backup.reset();
    if (tokenRejected) dropboxRefused(app);
    qv::spinner(app.QV, false);
    app.QV.log.line("backup failed: " + reason);
    std::string message = "The backup to Dropbox failed: " + reason + ".";
    if (tokenRejected) message += " Turn \"Use Dropbox:\" on again in the settings to connect the journal again.";
    if (passing) {
        message += " It will be tried again at the next backup, or on the home screen in a minute.";
        net.backupRetryAtMs = app.engine().clock().nowMs() + kRetryAfterMs;
        app.BB.isSaving = false;  // so the home screen's check comes again
    }
    showOutcome(app, "Dropbox", message);
}

void succeed(App& app, const std::shared_ptr<BackupRun>& run) {
    Network& net = *app.network;
    if (net.backup != run) return;
    net.backup.reset();
    app.lobal["DBsetup"] = true;
    app.lobal["saved30"] = true;
    app.BB.isSaving = false;
    qv::saveDefaults(app.QV);
    qv::spinner(app.QV, false);
    showOutcome(app, "Dropbox", "Data sent to dropbox.");
}

std::string monthJson(App& app, const std::string& month) {
    const Json* record = qv::member(app.BB.didata, month);
    return qv::encodeCompact(record ? *record : Json::object());
}

struct Upload {
    std::string dropboxName;
    std::string bytes;
    std::string digest;  // of a month file: remembered once the whole backup succeeded
};

// What a successful backup remembers: the digest of each month file as last sent.
constexpr const char* kSentKey = "DBsent";

void rememberSent(App& app, const std::vector<Upload>& uploads) {
    Json& sent = app.lobal[kSentKey];
    if (!sent.is_object()) sent = Json::object();
    for (const Upload& upload : uploads)
        if (!upload.digest.empty()) sent[upload.dropboxName] = upload.digest;
}

std::string utcStamp(int64_t epochSeconds) {
    const std::time_t t = static_cast<std::time_t>(epochSeconds);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

void uploadStep(App& app, std::shared_ptr<BackupRun> run, std::shared_ptr<std::vector<Upload>> uploads, size_t step) {
    if (step >= uploads->size()) {
        rememberSent(app, *uploads);
        return succeed(app, run);
    }
    Upload& upload = (*uploads)[step];
    const std::string path = dropboxFolder(app.vars.gameApp) + upload.dropboxName;
    app.network->DB->putFile(upload.bytes, path, [&app, run, uploads, step](const qv::DropboxAnswer& answer) {
        if (app.QV.DEBUG)
            app.QV.console(std::to_string(step + 2) + " DB RESPONSE: " + std::to_string(answer.http.status) + " " +
                           answer.http.body.substr(0, 200));
        if (answer.http.transportError) app.QV.log.line("backup: upload failed: " + answer.http.errorText);
        if (!answer.ok()) return fail(app, run, answer.reason(), answer.tokenRejected, passes(answer));
        (*uploads)[step].bytes.clear();
        uploadStep(app, run, uploads, step + 1);
    }, utcStamp(app.QV.wall.epochSeconds()));
}

// Runs job beside the loop when the platform has a worker, else at once; then runs on the loop.
void inBackground(App& app, std::function<std::function<void()>()> job) {
    engine::BackgroundWork* background = app.services ? app.services->background.get() : nullptr;
    if (background) return background->run(std::move(job));
    if (std::function<void()> then = job()) then();
}

// One month file of the year as a backup sees it: the record in memory, or else the file on the
// device; encoded and digested beside the loop.
struct MonthSource {
    std::string name, fileName;  // "Mar", "wendleDat_Mar.json"
    std::optional<Json> record;  // missing: read from the documents folder
    std::string bytes, digest;
};

// What the chain sends, read and encoded beside the loop from copies of the records.
struct UploadSources {
    Json indicators;
    std::vector<MonthSource> months;
};

void encodeMonths(engine::Files& files, std::vector<MonthSource>& months) {
    for (MonthSource& month : months) {
        if (!month.record) {
            const std::optional<std::string> text = files.read(engine::Folder::Documents, month.fileName);
            std::optional<Json> value = text ? qv::decodeJson(*text, qv::NullRule::ZeroBeforeComma) : std::nullopt;
            if (!value || !value->is_object()) continue;
            month.record = std::move(*value);
        }
        month.bytes = qv::encodeCompact(*month.record);
        month.digest = engine::sha256Hex(month.bytes);
    }
}

// On the loop: the uploads, the list and the archive first, then every month file that holds a
// recorded entry and differs from what the last successful backup sent.
void chooseUploads(App& app, std::vector<Upload>& uploads, std::vector<MonthSource>& months) {
    const Json* sent = qv::member(app.lobal, kSentKey);
    for (MonthSource& month : months) {
        if (!month.record || !monthHoldsEntries(app, month.name, *month.record)) continue;
        const Json* last = sent && sent->is_object() ? qv::member(*sent, month.fileName) : nullptr;
        if (last && last->is_string() && last->get<std::string>() == month.digest) continue;
        uploads.push_back({month.fileName, std::move(month.bytes), month.digest});
    }
    std::string names;
    for (size_t i = 2; i < uploads.size(); ++i) names += " " + uploads[i].dropboxName;
    app.QV.log.line("backup: sending the list, the archive" + (names.empty() ? " and no month (none changed)" : " and" + names));
}

std::function<void()> prepareUploads(App& app, std::shared_ptr<BackupRun> run, UploadSources from) {
    engine::Files& files = app.engine().files();
    auto uploads = std::make_shared<std::vector<Upload>>();
    const std::string listName = qv::dataFileName("indicators", false);
    std::optional<std::string> list = files.read(engine::Folder::Documents, listName);
    uploads->push_back({listName, list ? std::move(*list) : qv::encodeIndented(from.indicators), {}});
    const std::string archiveName = run->archiveBase + ".zip";
    std::optional<std::string> archive = files.read(engine::Folder::Temporary, archiveName);
    if (!archive)
        return [&app, run, archiveName] { fail(app, run, "the archive " + archiveName + " could not be read"); };
    uploads->push_back({archiveName, std::move(*archive), {}});
    auto months = std::make_shared<std::vector<MonthSource>>(std::move(from.months));
    encodeMonths(files, *months);
    return [&app, run, uploads, months] {
        if (!app.network || app.network->backup != run) return;
        chooseUploads(app, *uploads, *months);
        uploadStep(app, run, uploads, 0);
    };
}

// Every month of the year, the current one first: the records in memory, and the files of the
// others.
std::vector<MonthSource> monthSources(App& app, const std::string& current) {
    std::vector<MonthSource> months;
    for (const std::string& month : restoreMonths(current)) {
        MonthSource source{month, qv::dataFileName(monthBaseName(month), true), std::nullopt, {}, {}};
        if (const Json* record = qv::member(app.BB.didata, month); record && record->is_object()) source.record = *record;
        months.push_back(std::move(source));
    }
    return months;
}

void startChain(App& app, const std::shared_ptr<BackupRun>& run) {
    if (!run->chainDue || !run->archiveDone || run->chainStarted) return;
    run->chainStarted = true;
    if (!run->archiveOk) return fail(app, run, "the archive could not be made (" + run->archiveWhy + ")");
    UploadSources sources{app.dailyIndicators, monthSources(app, run->month)};
    inBackground(app, [&app, run, sources = std::move(sources)]() mutable { return prepareUploads(app, run, std::move(sources)); });
}

Json recordOf(App& app, const std::string& month) {
    const Json* record = qv::member(app.BB.didata, month);
    return record ? *record : Json::object();
}

// Steps 4 and 5, beside the loop: the current month and the run of earlier months on the
// device, in the temporary folder. An earlier month counts when its file reads as a month
// record; the walk stops at the first that does not. Nothing when the current month cannot be
// written there.
std::optional<std::vector<std::string>> archiveFiles(engine::Files& files, const std::string& month, const Json& record) {
    const std::string current = qv::dataFileName(monthBaseName(month), true);
    if (!files.write(engine::Folder::Temporary, current, qv::encodeIndented(record))) return std::nullopt;
    std::vector<std::string> names{current};
    std::string earlier = getPrevMonth(month);
    for (int n = 0; n < 11 && earlier != month; ++n, earlier = getPrevMonth(earlier)) {
        const std::string file = qv::dataFileName(monthBaseName(earlier), true);
        const std::optional<std::string> text = files.read(engine::Folder::Documents, file);
        const std::optional<Json> value = text ? qv::decodeJson(*text, qv::NullRule::ZeroBeforeComma) : std::nullopt;
        if (!value || !value->is_object() || !files.write(engine::Folder::Temporary, file, *text)) break;
        names.push_back(file);
    }
    return names;
}

void startArchive(App& app, const std::shared_ptr<BackupRun>& run, const std::vector<std::string>& files) {
    auto done = [&app, run](bool ok, const std::string& why) {
        run->archiveDone = true;
        run->archiveOk = ok;
        run->archiveWhy = why;
        app.after(kSceneBackMs, [&app] {
            qv::spinner(app.QV, false);
            app.nav.reenterScene();
        });
        startChain(app, run);
    };
    if (app.hooks.archiveDataSet) return app.hooks.archiveDataSet(files, run->archiveBase, done);
    // The pictures of every graph page go into the archive with the month files.
    makeDataImages(app, [&app, run, files, done](const ExportFiles& pictures) {
        if (!pictures.ok()) return done(false, pictures.error);
        std::vector<std::string> all = files;
        all.insert(all.end(), pictures.names.begin(), pictures.names.end());
        zipDataSet(app, all, run->archiveBase, [done](const engine::ZipResult& result) { done(result.ok, result.error); });
    });
}

}  // namespace

void postMonthData(App& app) {
    if (!app.network || !app.network->comm || app.build.serverHost.empty()) return;
    qv::Comm& comm = *app.network->comm;
    const std::string month = app.BB.MONTH;
    comm.QVhttpPOST({{"data", replaceAll(monthJson(app, month), ";", "--")}, {"month", month}}, "wendleDat");
    const std::string previous = getPrevMonth(month);
    if (qv::textOr(qv::member(app.lobal, "sentMonth"), "") != previous && qv::member(app.BB.didata, previous)) {
        comm.QVhttpPOST({{"data", replaceAll(monthJson(app, previous), ";", "--")}, {"month", previous}}, "wendleDat");
        app.lobal["sentMonth"] = previous;
    }
}

bool sendDataToWebnDB(App& app) {
    app.BB.MONTH = app.currentMonth();
    try {
        wendleCorrectKeys(app);
    } catch (const std::exception& e) {
        app.QV.log.line(std::string("normalising the month before the backup failed: ") + e.what());
    }
    // Month data leave the machine only from a developer's journal, and only to a set server.
    if (developerMode(app)) postMonthData(app);
    if (!qv::isSet(app.lobal, "useDropBox")) {
        qv::spinner(app.QV, false);
        qv::alert(app.QV, "Need Dropbox", "You have to enable Dropbox before you can upload files to it.");
        return true;
    }
    if (!app.network || !app.network->DB) {
        qv::spinner(app.QV, false);
        qv::alert(app.QV, "Dropbox", "The backup cannot start: this build of the journal has no Dropbox app key.");
        return true;
    }
    Network& net = *app.network;
    net.backupRetryAtMs.reset();  // this backup is the retry
    if (net.backup) {
        qv::spinner(app.QV, false);
        qv::alert(app.QV, "Dropbox", "A backup is already running. Another alert will tell you when it is finished.");
        return true;
    }
    auto run = std::make_shared<BackupRun>();
    net.backup = run;
    run->month = app.BB.MONTH;
    run->archiveBase = backupArchiveBase(run->month, app.today());
    inBackground(app, [&app, run, record = recordOf(app, run->month)]() -> std::function<void()> {
        std::optional<std::vector<std::string>> files = archiveFiles(app.engine().files(), run->month, record);
        return [&app, run, files = std::move(files)] {
            if (!app.network || app.network->backup != run) return;
            if (!files) return fail(app, run, "the month could not be written to the temporary folder");
            startArchive(app, run, *files);
        };
    });
    app.after(kFirstUploadMs, [&app, run] {
        run->chainDue = true;
        startChain(app, run);
    });
    return true;
}

void saveOn30(App& app) {
    if (app.network && app.network->backupRetryAtMs) {
        // Until the retry is due each showing of the home screen looks again; then it runs.
        if (app.engine().clock().nowMs() < *app.network->backupRetryAtMs) return;
        app.network->backupRetryAtMs.reset();
        app.BB.isSaving = true;
        if (qv::isSet(app.lobal, "useDropBox") && !app.network->backup) app.after(200, [&app] { sendDataToWebnDB(app); });
        return;
    }
    app.BB.isSaving = true;
    const std::string month = app.currentMonth();
    const int day = app.today();
    if (app.QV.DEBUG) app.QV.console("DAY: " + std::to_string(day) + ":" + std::to_string(app.BB.monthMax[month]));
    const bool lastDay = isLastDayOfMonth(app.BB, month, day);
    if (lastDay && qv::isSet(app.lobal, "useDropBox") && !qv::isSet(app.lobal, "saved30")) {
        // A journal with nothing in it yet (a new machine before its restore) would send empty
        // months over the copy on Dropbox; the check comes again when the home screen shows.
        if (!journalHoldsEntries(app)) {
            app.QV.log.line("the month-end backup waits: nothing is recorded yet, so the copy on Dropbox stays");
            app.BB.isSaving = false;
            return;
        }
        app.after(50, [&app] {
            engine::GroupPtr shown = qv::alert(
                app.QV, "Saving data",
                "\nSaving data to dropbox, automatic at the end of the month. Do not close app until it is finished."
                "\n\n(You can close this alert and use the app. \n\nAnother alert will tell you when the save is "
                "finished.)");
            if (app.network && shown) app.network->savingAlert = shown;
        });
        app.after(200, [&app] { sendDataToWebnDB(app); });
    } else if (!lastDay) {
        app.lobal["saved30"] = false;
        if (app.QV.DEBUG) app.QV.console("not saving today");
    }
}

}  // namespace app
