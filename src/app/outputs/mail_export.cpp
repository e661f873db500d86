// The month's export: data files, graph pictures, the archive and the mail.
#include "app/outputs/mail_export.h"

#include <filesystem>
#include <memory>

#include "app/app.h"
#include "app/journal/export_rules.h"
#include "app/journal/month_data.h"
#include "app/journal/time_slots.h"
#include "app/lifecycle/exit_and_restart.h"
#include "app/outputs/pdf_report.h"
#include "app/screens/graph_page.h"
#include "engine/engine.h"
#include "engine/render/renderer.h"
#include "engine/services/background_work.h"
#include "engine/services/mail/mail_composer.h"
#include "engine/services/native_services.h"
#include "engine/services/zip/zip_service.h"
#include "toolkit/dialogs.h"
#include "toolkit/display_ops.h"
#include "toolkit/json_codec.h"
#include "toolkit/text_utils.h"

namespace app {
namespace {

// Runs a month's export as a chain of timers and callbacks: data files first, then one picture per
// division and page, then the report, the archive and the mail. Two shared records carry the
// state, CaptureRun for the pictures and EmailFlow for the whole export, and the pending callbacks
// hold them alive. Pictures are built and painted on the event loop and encoded by the worker,
// whose results come back as functions that update the record. Both records keep a ViewState,
// because building pages changes the page, day, month and division in view, which must be put back
// on success and on failure.
constexpr int64_t kFirstCaptureMs = 100, kCapturePitchMs = 100, kAfterLastCaptureMs = 50;
// The first wait counts from the start of the export, the second from the moment the archive is
// asked for, not from its completion.
constexpr int64_t kArchiveNotBeforeMs = 1000, kReturnAfterArchiveMs = 100;

// Falls back to the bare name when the folder gives no path for it, so a message to the user still
// names the file.
std::string fullTemporaryPath(App& app, const std::string& name) {
    const auto path = app.engine().files().pathOf(engine::Folder::Temporary, name);
    return path ? std::filesystem::absolute(*path).string() : name;
}

// "… could not be written as NAME in FOLDER: REASON." for the user.
std::string notWritten(const engine::Files& files, const std::string& what, const std::string& name,
                       const std::string& why) {
    const std::string folder = std::filesystem::absolute(files.folder(engine::Folder::Temporary)).string();
    return what + " could not be written as " + name + " in " + folder + ": " + (why.empty() ? "no reason given" : why) + ".";
}

std::string notWritten(App& app, const std::string& what, const std::string& name, const std::string& why) {
    return notWritten(app.engine().files(), what, name, why);
}

// Null without platform services or without a worker among them; callers then do the same work at
// once on the calling thread.
engine::BackgroundWork* backgroundOf(App& app) { return app.services ? app.services->background.get() : nullptr; }

void exportFailed(App& app, const std::string& why) {
    qv::spinner(app.QV, false);
    app.QV.log.line("export: " + why);
    qv::alert(app.QV, "Export failed", "The export could not be made. " + why);
}

// What the captures change, to put back when they are done.
struct ViewState {
    // The defaults matter only for a ViewState not yet taken; restoring such a one would set page
    // 1, day 1 and empty names, so of() has to come before restore().
    int page = 1, day = 1;
    std::string month, division, graphDivision;
    bool graphing = false;
    // The values are matched to the fields by position, so a field added or moved above needs the
    // same change here and in restore().
    static ViewState of(const App& app) {
        return {app.PAGENUM, app.NUMDAY, app.BB.MONTH, app.BB.DIV, app.BB.graphTD, app.GRAPHING};
    }
    void restore(App& app) const {
        app.PAGENUM = page;
        app.NUMDAY = day;
        app.BB.MONTH = month;
        app.BB.DIV = division;
        app.BB.graphTD = graphDivision;
        app.GRAPHING = graphing;
    }
};

// A capture is spread over frames: the page is built in one, painted a band per frame, and
// its PNG is encoded and written on the background worker, so that no frame waits for a whole
// picture.
constexpr int kPaintBands = 3;
constexpr int64_t kNextFrameMs = 1;

// One round of captures, from makeDataImages to onDone. The worker's part uses just the picture
// and its path; the counters and names change in the function it returns, so they need no lock as
// long as that function runs on the event loop.
struct CaptureRun {
    explicit CaptureRun(App& a) : app(a) {}
    App& app;
    std::unique_ptr<engine::Renderer> renderer;
    ViewState saved;
    struct Job {
        std::string division;
        int page;
        std::string fileName;
    };
    std::vector<Job> jobs;
    std::unique_ptr<const GraphPagesCopy> data;  // what every page's rows are drawn from
    // Advanced as soon as a job is taken, so while a page is being painted its job is at next - 1.
    size_t next = 0;         // the next job to build
    size_t writing = 0;      // pictures with the worker, not yet written
    bool stopped = false;    // a picture failed: no further one is started
    bool finishing = false;
    engine::GroupPtr page;   // the page being painted, and its picture
    std::unique_ptr<engine::CapturedPicture> picture;
    int band = 0;
    int64_t builtAtMs = 0;
    ExportFiles pictures;
    std::function<void(const ExportFiles&)> onDone;
};

// Closes the page and restores the view before onDone is scheduled, so the next step of the export
// starts from the view the captures found.
void finishCaptures(const std::shared_ptr<CaptureRun>& run) {
    App& app = run->app;
    Navigator::close(app.QV.overlays.cleanup);
    run->saved.restore(app);
    app.engine().markDirty();
    // The caller's next step gets a frame of its own, apart from the closing of the page.
    app.after(kNextFrameMs, [run] {
        // The names or the error stay in the run, which this callback holds until onDone has
        // returned.
        if (run->onDone) run->onDone(run->pictures);
    });
}

void finishWhenIdle(const std::shared_ptr<CaptureRun>& run) {
    // next reaches the end of the list when the last page is built, not when it is painted; the
    // picture still held by the run tells the two apart. With 4 jobs, next is 4 during the fourth
    // painting, and picture is null only after writePicture has taken it. After a failure no
    // further job counts, but pictures still with the worker are waited for.
    const bool allStarted = run->stopped || (run->next >= run->jobs.size() && !run->picture);
    if (run->finishing || run->writing > 0 || !allStarted) return;
    // Several paths can arrive here for the same run, for example a written picture and then the
    // painter itself; this flag lets one of them through, so onDone is called once.
    run->finishing = true;
    run->app.after(kAfterLastCaptureMs, [run] { finishCaptures(run); });
}

void pictureFailed(const std::shared_ptr<CaptureRun>& run, const std::string& fileName, const std::string& why) {
    // Keeps the first reason; pictures already with the worker may fail later and must not replace
    // it.
    if (run->pictures.error.empty()) run->pictures.error = notWritten(run->app, "A graph picture", fileName, why);
    run->stopped = true;
}

void pictureWritten(const std::shared_ptr<CaptureRun>& run, const std::string& fileName, bool ok, const std::string& why) {
    // Counted down before finishWhenIdle looks at it; otherwise the last picture would still seem
    // to be in work and the run would never end.
    --run->writing;
    if (!ok) pictureFailed(run, fileName, why);
    else if (!run->stopped) run->pictures.names.push_back(fileName);
    finishWhenIdle(run);
}

void writePicture(const std::shared_ptr<CaptureRun>& run, const CaptureRun::Job& job) {
    App& app = run->app;
    const auto path = app.engine().files().pathToWrite(engine::Folder::Temporary, job.fileName);
    // Taking the picture out of the run marks the painting as over for finishWhenIdle. It is held
    // by a shared pointer because the worker's function may have to be copyable, which a unique
    // pointer would prevent.
    std::shared_ptr<engine::CapturedPicture> picture = std::move(run->picture);
    // Returns without ending the run: paintBand sees stopped right after this call and goes to
    // finishWhenIdle itself.
    if (!path) return pictureFailed(run, job.fileName, "that is not a file name");
    // Raised before either way of writing, since pictureWritten lowers it in both.
    ++run->writing;
    engine::BackgroundWork* background = backgroundOf(app);
    if (!background) {
        std::string why;
        const bool ok = picture->writePng(path->string(), &why);
        return pictureWritten(run, job.fileName, ok, why);
    }
    background->run([run, picture, file = path->string(), name = job.fileName]() -> std::function<void()> {
        std::string why;
        // Encoding and writing happen here, beside the event loop; the run is touched only in the
        // function returned below.
        const bool ok = picture->writePng(file, &why);
        return [run, name, ok, why] { pictureWritten(run, name, ok, why); };
    });
}

void captureNext(const std::shared_ptr<CaptureRun>& run);

void paintBand(const std::shared_ptr<CaptureRun>& run) {
    App& app = run->app;
    if (run->stopped) {
        // A picture failed while this one was being painted. The half-painted one is dropped.
        run->picture.reset();
        return finishWhenIdle(run);
    }
    // Something closed the page between two bands (the back key): it is built again.
    if (run->page->removed()) {
        run->picture.reset();
        // Gives the job back, so captureNext takes the same one again: with jobs[2] in work next
        // is 3, goes back to 2 here and is 3 again after the rebuild.
        --run->next;
        return captureNext(run);
    }
    // The bands go out as 0, 1 and 2; after the last one band is 3, the test below fails and the
    // picture is written.
    run->renderer->paintCaptureBand(*run->picture, *run->page, run->band++, kPaintBands);
    if (run->band < kPaintBands) return app.after(kNextFrameMs, [run] { paintBand(run); });
    writePicture(run, run->jobs[run->next - 1]);
    run->page.reset();
    if (run->stopped || run->next >= run->jobs.size()) return finishWhenIdle(run);
    // The pitch runs from the building of one page to the next, so painting time is taken off the
    // wait: after 30 ms spent the next page comes in 70 ms, after 140 ms in the minimum of 1 ms.
    const int64_t spent = app.engine().clock().nowMs() - run->builtAtMs;
    app.after(std::max(kNextFrameMs, kCapturePitchMs - spent), [run] { captureNext(run); });
}

void captureNext(const std::shared_ptr<CaptureRun>& run) {
    App& app = run->app;
    if (run->stopped) return finishWhenIdle(run);
    // Needs a job left in the list: paintBand checks this before scheduling, and makeDataImages
    // makes at least one. The reference holds because the list is not changed once the captures
    // run.
    const CaptureRun::Job& job = run->jobs[run->next++];
    app.PAGENUM = job.page;
    run->builtAtMs = app.engine().clock().nowMs();
    run->page = showGraphs(app, *run->data, job.division);
    // The page is made for its picture only. Drawn on the screen as well, it would cost every
    // frame of the captures a second painting of it; kept off the screen, it still takes the
    // touches meant for what lies beneath, as a shown page would.
    if (run->page) {
        run->page->isVisible = false;
        run->page->isHitTestable = true;
    }
    const engine::ScreenMetrics& m = app.engine().metrics();
    // The page covers the whole screen, so a picture of it is the picture of the scene.
    run->picture = run->page ? run->renderer->startCapture(*run->page, m.scale,
                                                           {m.LEFTEDGE, m.TOPEDGE, m.RIGHTEDGE, m.BOTEDGE})
                             : nullptr;
    // Null both when there is no page and when the capture could not be started; either ends the
    // captures with an error.
    if (!run->picture) {
        pictureFailed(run, job.fileName, "the page could not be drawn");
        return finishWhenIdle(run);
    }
    run->band = 0;
    app.after(kNextFrameMs, [run] { paintBand(run); });
}

// The state of one mail export, shared by its callbacks from the data files to the mail composer.
struct EmailFlow {
    std::vector<std::string> files;  // what the archive takes, in its order
    int64_t startedMs = 0;
    std::string month, archive;
    int day = 1;
    ViewState before;
};

void composeMail(App& app, const std::shared_ptr<EmailFlow>& flow) {
    engine::MailComposer* mail = app.services ? app.services->mail.get() : nullptr;
    // The archive exists by now, so each failure below tells the user where to find it instead of
    // losing the work.
    const std::string path = fullTemporaryPath(app, flow->archive);
    const std::string byHand = "The archive is saved as\n" + path + "\nAttach it to a mail by hand.";
    if (!mail || !mail->available()) {
        qv::alert(app.QV, "No mail program", "There is no mail program on this device to send the export. " + byHand);
        return;
    }
    engine::MailRequest request;
    request.subject = mailSubject(flow->month, flow->day);
    request.htmlBody = mailBody(app.now());
    request.attachments = {flow->archive};
    mail->compose(request, [&app, byHand](const engine::MailResult& result) {
        if (!result.composed)
            qv::alert(app.QV, "Export failed", "The mail could not be written: " + result.error + ". " + byHand);
        else if (!result.handedOver)
            qv::alert(app.QV, "Not mailed", "The mail program did not take the archive: " + result.error + ". " + byHand);
        else if (app.QV.DEBUG)
            app.QV.console("sent");
    });
}

void archiveAndMail(App& app, const std::shared_ptr<EmailFlow>& flow) {
    // composeMail reads flow->archive, which is set when zipDataSet returns, so the callback must
    // not run before that. zipDataSet keeps to this for its own failures by reporting them through
    // a timer.
    flow->archive = zipDataSet(app, flow->files, exportArchiveBase(flow->month, flow->day),
                               [&app, flow](const engine::ZipResult& result) {
                                   if (!result.ok) {
                                       if (app.QV.DEBUG) app.QV.console("Error! " + result.error);
                                       return exportFailed(app, "The archive could not be made: " + result.error);
                                   }
                                   composeMail(app, flow);
                               });
    // Does not wait for the zip service: the view returns 100 ms after the request, and the
    // archive's result may come before or after it.
    app.after(kReturnAfterArchiveMs, [&app, flow] {
        flow->before.restore(app);
        justExit(app);
    });
}

// Each part's end: the first failure ends the export; otherwise the archive of everything.
void exportStopped(App& app, const std::shared_ptr<EmailFlow>& flow, const std::string& why) {
    // The captures restored the view they found, which already had the current month put in by
    // emailData; this brings back the month shown before the export.
    flow->before.restore(app);
    justExit(app);
    exportFailed(app, why);
}

void allPartsMade(App& app, const std::shared_ptr<EmailFlow>& flow) {
    // Tops the export up to one second: 400 ms after the start it waits 600 ms more, after 1500 ms
    // it goes on with a wait of 0.
    const int64_t elapsed = app.engine().clock().nowMs() - flow->startedMs;
    app.after(std::max<int64_t>(0, kArchiveNotBeforeMs - elapsed), [&app, flow] { archiveAndMail(app, flow); });
}

// The pictures, then the month's report: each made in small steps between frames, one after the
// other, so that no frame holds a step of both.
void makePicturesAndReport(App& app, const std::shared_ptr<EmailFlow>& flow) {
    makeDataImages(app, [&app, flow](const ExportFiles& pictures) {
        if (!pictures.ok()) return exportStopped(app, flow, pictures.error);
        // Appended after the data files, and the report after the pictures, which gives the
        // archive its order.
        flow->files.insert(flow->files.end(), pictures.names.begin(), pictures.names.end());
        makeReport(app, ReportPeriod::Month, [&app, flow](const ReportResult& report) {
            if (!report.ok) return exportStopped(app, flow, report.error);
            flow->files.push_back(report.fileName);
            allPartsMade(app, flow);
        });
    });
}

void registerEmailExportPanel(App& app) {
    app.nav.addPanel(screen::email, [&app](const Json&) { emailData(app); });
}

}  // namespace

ExportData exportDataOf(App& app) {
    ExportData data;
    data.month = app.currentMonth();
    // Comes before the record is looked up, because it may change the journal's data and the
    // pointer below leads into that data.
    wendleCorrectKeys(app);
    const Json* record = qv::member(app.BB.didata, data.month);
    // A month with no record, or one that is not an object, is exported as an empty object.
    data.monthRecord = record && record->is_object() ? *record : Json::object();
    data.didata = app.BB.didata;
    data.indicators = app.dailyIndicators;
    data.divisions = orderedDivisions(app.lobal);
    data.now = app.now();
    return data;
}

ExportFiles writeExportData(const ExportData& data, engine::Files& files) {
    ExportFiles out;
    // Worked out once and used by both tables below.
    const RecordedDays recorded(data.didata, data.indicators, data.now);
    const std::string monthCsvText = monthCsv(data.monthRecord, data.indicators, data.divisions, data.now.year,
                                              monthNumberOf(data.month), data.now.day, recorded);
    // All three texts are composed before the first is written; the names gathered in out are
    // those of the files written so far when one fails.
    const struct {
        const char* what;
        std::string name, bytes;
    } parts[] = {
        {"The month's data", exportJsonName(data.month), qv::encodeCompact(data.monthRecord)},
        {"The month's table", exportCsvName(data.month), monthCsvText},
        {"The whole history's table", historyCsvName(),
         historyCsv(data.didata, data.indicators, data.divisions, data.now, recorded)},
    };
    for (const auto& part : parts) {
        std::string why;
        if (!files.write(engine::Folder::Temporary, part.name, part.bytes, &why)) {
            out.error = notWritten(files, part.what, part.name, why);
            return out;
        }
        out.names.push_back(part.name);
    }
    return out;
}

void makeDataImages(App& app, std::function<void(const ExportFiles& pictures)> onDone) {
    auto run = std::make_shared<CaptureRun>(app);
    run->onDone = std::move(onDone);
    // Taken before the first page is built, as captureNext changes the page in view.
    run->saved = ViewState::of(app);
    engine::Engine& engine = app.engine();
    run->renderer = std::make_unique<engine::Renderer>(engine.config().assetsFolder, engine.log());
    const std::string month = app.currentMonth();
    const int day = app.today();
    std::vector<std::string> divisions = orderedDivisions(app.lobal);
    // Without divisions one is put in, so there is a job to run; captureNext relies on that for
    // its first call.
    if (divisions.empty()) divisions = {"R"};
    const Json* record = qv::member(app.BB.didata, month);
    // Runs parallel to divisions: names[d] is the file name part for divisions[d].
    const std::vector<std::string> names = pictureDivisionNames(divisions, record ? *record : Json::object());
    // Goes through the pages of one division before the next: 2 divisions of 3 pages give 6 jobs.
    // A page count of 0 still gives one page each.
    for (size_t d = 0; d < divisions.size(); ++d)
        for (int page = 1; page <= std::max(app.NUMPAGES, 1); ++page)
            run->jobs.push_back({divisions[d], page, pictureName(month, day, names[d], page)});
    run->data = GraphPagesCopy::take(app, divisions);
    app.after(kFirstCaptureMs, [run] { captureNext(run); });
}

std::string zipDataSet(App& app, const std::vector<std::string>& files, const std::string& name,
                       std::function<void(const engine::ZipResult&)> onDone) {
    const std::string archive = archiveFileName(name);
    engine::Files& folder = app.engine().files();
    engine::ZipService* zip = app.services ? app.services->zip.get() : nullptr;
    // The checks stop at the first problem. The name is tested before anything is deleted under
    // it, and an old archive is removed before the service is looked for, so it can be gone even
    // when no new one is made.
    std::string problem;
    if (!folder.pathOf(engine::Folder::Temporary, archive))
        problem = "the archive's name \"" + archive + "\" is not a file name";
    else if (!folder.remove(engine::Folder::Temporary, archive))
        problem = "an older " + archive + " could not be deleted";
    else if (!zip)
        problem = "this device has no zip service";
    if (!problem.empty()) {
        engine::ZipResult result{false, archive, problem};
        // Reported from a timer, not at once, so the caller has the archive's name before onDone
        // runs.
        app.after(0, [onDone = std::move(onDone), result] {
            if (onDone) onDone(result);
        });
        return archive;
    }
    zip->compress(files, archive, std::move(onDone));
    return archive;
}

bool emailData(App& app) {
    auto flow = std::make_shared<EmailFlow>();
    // Has to be taken before BB.MONTH is set below, or the month the user was looking at would be
    // lost.
    flow->before = ViewState::of(app);
    flow->startedMs = app.engine().clock().nowMs();
    flow->month = app.currentMonth();
    flow->day = app.today();
    // exportDataOf needs the current month in view.
    app.BB.MONTH = flow->month;
    if (!qv::isSet(app.lobal, "realuser"))
        app.QV.console("Event: EMAIL:" + flow->month + ":" + qv::str(app.lobal.value("UID", Json(""))) +
                       ":NUMINDIC:" + std::to_string(app.dailyIndicators.size()));
    // Composing the tables of a year and syncing the files takes longer than a frame: the worker
    // does it from a copy, and the pictures and the report follow once the files are there.
    auto written = [&app, flow](const ExportFiles& data) {
        // A failure at this stage needs no justExit, as no graph page has been built yet.
        if (!data.ok()) {
            flow->before.restore(app);
            return exportFailed(app, data.error);
        }
        flow->files = data.names;
        makePicturesAndReport(app, flow);
    };
    engine::Files& files = app.engine().files();
    engine::BackgroundWork* background = backgroundOf(app);
    if (!background) {
        written(writeExportData(exportDataOf(app), files));
        return true;
    }
    // The copy is made while this capture list is evaluated, on the calling thread, so the worker
    // never reads the App. The files object is held by reference and must outlive the work.
    background->run([data = exportDataOf(app), &files, written]() -> std::function<void()> {
        // writeExportData runs while the returned function is being made, still on the worker;
        // just the call to written is left for later.
        return [result = writeExportData(data, files), written] { written(result); };
    });
    // Says that the export was started, not that it succeeded; later failures reach the user as
    // alerts.
    return true;
}

void registerEmailExport(App& app) { registerEmailExportPanel(app); }

}  // namespace app
