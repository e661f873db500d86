#pragma once
// The month's export: its data as JSON and CSV in the temporary folder, pictures of every graph
// page of every division, the zip archive of them, and the mail that carries the archive. The
// mail export (emailData) and the Dropbox backup share the pictures and the archive.
#include <functional>
#include <string>
#include <vector>

namespace engine {
struct ZipResult;
}

namespace app {

class App;

// What a step of the export made: the plain names of the files it wrote in the temporary folder,
// or why it could not (a message for the user; the names then hold what was written before).
struct ExportFiles {
    std::vector<std::string> names;
    std::string error;
    bool ok() const { return error.empty(); }
};

// Writes the current month's record as compact JSON ("wendleDat_" + Mon + ".json") and as a
// spreadsheet ("wendleDat_" + Mon + ".csv") into the temporary folder, after normalising the
// shown division's lists. Call with the current month in view.
ExportFiles writeMonthFiles(App& app);
// Writes every month the journal holds as one spreadsheet ("wendleDat_history.csv", oldest
// month first) into the temporary folder.
ExportFiles writeHistoryFile(App& app);

// Captures every graph page (1..NUMPAGES) of every division of orderedDivs, one each 100 ms from
// 100 ms on, as "wendleDat_" + Mon + DD + "_" + division name + page mark + ".png" in the
// temporary folder; each is painted over a few frames and encoded and written on the platform's
// background worker (at once without one). 50 ms after the last one is written the page, the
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

// The mail export: month files, the whole history's spreadsheet, pictures, the month's PDF report, archive "wendleDat_" + Mon + DD
// + ".zip", then the mail composer with subject "Health journal " + Mon + DD and the archive
// attached. Failures reach the user as an alert that says why; without a mail program the alert
// names the archive's full path. Returns true at once; the rest runs on timers and callbacks.
bool emailData(App& app);

// Registers emailData as the flow screen::email.
void registerEmailExport(App& app);

}  // namespace app
