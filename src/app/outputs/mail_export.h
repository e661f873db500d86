#pragma once
// The month's export: its data as JSON and CSV in the temporary folder, pictures of every graph
// page of every division, the zip archive of them, and the mail that carries the archive. The
// mail export (emailData) and the Dropbox backup share the pictures and the archive.
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/clock.h"
#include "toolkit/json.h"

namespace engine {
class Files;
struct ZipResult;
}

namespace app {

using qv::Json;
class App;

// What a step of the export made: the plain names of the files it wrote in the temporary folder,
// or why it could not (a message for the user; the names then hold what was written before).
struct ExportFiles {
    std::vector<std::string> names;
    std::string error;
    bool ok() const { return error.empty(); }
};

// What the month's files and the whole history's table are made from: a copy taken on the event
// loop (after normalising the shown division's lists), so that they can be composed and written
// beside it while the journal goes on. Take it with the current month in view.
struct ExportData {
    std::string month;
    Json monthRecord, didata, indicators;
    std::vector<std::string> divisions;  // in the journal's order
    engine::LocalDateTime now;
};
ExportData exportDataOf(App& app);
// Writes the month's record as compact JSON ("wendleDat_" + Mon + ".json") and as a spreadsheet
// ("wendleDat_" + Mon + ".csv"), then every month held as one spreadsheet ("wendleDat_history.csv",
// oldest month first), into the temporary folder; stops at the first that cannot be written. Any
// thread: it reads nothing but data.
ExportFiles writeExportData(const ExportData& data, engine::Files& files);

// Captures every graph page (1..NUMPAGES) of every division of orderedDivs, one each 100 ms from
// 100 ms on, as "wendleDat_" + Mon + DD + "_" + division name + page mark + ".png" in the
// temporary folder; each page is built off the screen (it takes the touches but is not drawn),
// painted over a few frames and encoded and written on the platform's background worker (at once
// without one). Every page shows the journal as it stood when this was called (one copy of it),
// whatever is recorded while the captures run. 50 ms after the last one is written the page, the
// division, the day and the month in view are as before, and in the next frame onDone gets the
// pictures' names in order. A picture that cannot be written ends the captures there; onDone
// then gets the error. onDone runs exactly once.
void makeDataImages(App& app, std::function<void(const ExportFiles& pictures)> onDone);

// Archives the named files of the temporary folder as name with blanks turned into "_" and ".zip"
// added (an older archive of that name is deleted first), on the zip service; returns the
// archive's file name at once. onDone runs once on the event loop, also when there is no zip
// service (then with ok false and the reason).
std::string zipDataSet(App& app, const std::vector<std::string>& files, const std::string& name,
                       std::function<void(const engine::ZipResult&)> onDone);

// The mail export: month files and the whole history's spreadsheet (written on the background
// worker when there is one), then the pictures, then the month's PDF report, archive "wendleDat_"
// + Mon + DD + ".zip", then the mail composer with subject "Health journal " + Mon + DD and the
// archive attached. Failures reach the user as an alert that says why; without a mail program
// the alert names the archive's full path. Returns true at once; the rest runs on timers and
// callbacks.
bool emailData(App& app);

// Registers emailData as the flow screen::email.
void registerEmailExport(App& app);

}  // namespace app
