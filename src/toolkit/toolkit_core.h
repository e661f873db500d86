#pragma once
// The toolkit's side that needs no screen: the debug console, the device flags, the settings
// record lobal with its defaults globalist, the random generator, and the record of files that
// could not be read or written (told to the user, and kept aside before anything replaces them). The
// journal's data run on it alone (model tests, the fuzz target); Toolkit adds the screen.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/log.h"
#include "engine/scene/clock.h"
#include "engine/scene/screen_metrics.h"
#include "engine/services/files/files.h"
#include "toolkit/device_flags.h"
#include "toolkit/json.h"

namespace engine {
class Engine;
}

namespace qv {

// What the toolkit needs from the platform. The data logic uses only files, log and wall clock,
// so it runs without a screen (model tests, the fuzz target).
struct Platform {
    engine::Files& files;
    engine::Log& log;
    const engine::WallClock& wall;
    DeviceInfo device;
    engine::ScreenMetrics metrics;
    engine::Engine* engine = nullptr;  // nullptr where there is no screen
};

class ToolkitCore {
public:
    explicit ToolkitCore(const Platform& platform);
    ToolkitCore(const ToolkitCore&) = delete;
    ToolkitCore& operator=(const ToolkitCore&) = delete;

    engine::Files& files;
    engine::Log& log;
    const engine::WallClock& wall;

    DeviceInfo deviceInfo;
    DeviceFlags device;

    // Debug flag: console output and diagnostic lines depend on it.
    bool DEBUG = true;
    // The most recent console output, at most 5001 characters; sent with error reports.
    std::string consoleLog;

    // The settings record and its defaults (filled by the journal before the settings load).
    Json lobal = Json::object();
    Json globalist = Json::object();
    const std::string prefsFile = "Defaults.json";
    // The app name reported by the platform, used in error reports.
    std::string appName;

    // Connected to the toolkit's alert dialog when there is a screen (connectAlerts in
    // dialogs.h); while empty an alert is only logged.
    struct Hooks {
        std::function<void(const std::string& head, const std::string& message)> alert;
        // Writes the named file again from the record in memory it holds (the journal connects
        // it); true when written. Without it a failed file waits for its owner's next save.
        std::function<bool(engine::Folder folder, const std::string& name)> resave;
        // Runs fn once the present event is done (a screen's loop); while empty, at once.
        std::function<void(std::function<void()> fn)> afterEvent;
        // Whether an alert is on screen now; while empty, none is.
        std::function<bool()> alertShowing;
        // Writes what the journal keeps beside the settings file, each time the settings are
        // written (the lock's own file); true when written.
        std::function<bool()> saveBesideSettings;
    } hooks;

    // Writes to the log and keeps the text in consoleLog, only while DEBUG is on, in the
    // simulator or in a browser build. Any value is written in its text form.
    void console(const Json& message);
    bool db() const { return DEBUG; }
    // An alert through the dialogs when they are connected, else a log line.
    void alert(const std::string& head, const std::string& message);

    void seedRandom(uint64_t seed);
    // Uniformly 1..max (max below 1 counts as 1).
    int random(int max);
    // prefix + seconds since the epoch + random(999), e.g. "FF17741234567" + "42".
    std::string fetchUID(const std::string& prefix);

    // A file that exists but could not be used (undecodable, or of a shape the journal cannot
    // read): a copy is kept beside it at once (name + ".damaged-" + local time; an identical
    // earlier copy serves), and the next tellFileProblems() names the file and its copy. With
    // repairedText, the file was read with its bytes of broken UTF-8 read as U+FFFD, and the
    // alert says so.
    void noteDamaged(engine::Folder folder, const std::string& name, const std::string& why, bool repairedText = false);
    // A readable file that the next write replaces with other content (the start-up rescue of a
    // month file, the year check): that write keeps it aside under the label "replaced".
    void noteReplaced(engine::Folder folder, const std::string& name, const std::string& why);
    void noteReadable(engine::Folder folder, const std::string& name);
    bool isNotedDamaged(engine::Folder folder, const std::string& name) const;
    // What a write over name must keep of the file there: nothing, a replaced copy, or a damaged
    // copy that could not be kept when it was found. False when the write must not happen: the
    // file could not be read at all.
    bool mayReplace(engine::Folder folder, const std::string& name, std::optional<engine::KeepAside>& keep);
    // After a write over name through mayReplace's keep: the file holds what the journal wrote;
    // keptAs is where the file it replaced went ("" when nowhere).
    void replaced(engine::Folder folder, const std::string& name, const std::string& keptAs);
    // The keeping of a replaced file, stamped with the local time now.
    engine::KeepAside keepReplaced() const;

    // A file that is there but could not be read (no permission, an I/O error): it is not
    // missing, so nothing writes over it for the rest of the run. consequence, when given, ends
    // its line in the alert.
    void noteUnreadable(engine::Folder folder, const std::string& name, const std::string& reason,
                        const std::string& consequence = "");
    bool isUnreadable(engine::Folder folder, const std::string& name) const;
    // One alert for the unreadable and damaged files noted since the last call: each one's
    // folder, its fault and where a damaged one was kept.
    void tellFileProblems();
    // Ends the line that alert gives a file with sentence. False when no line of it waits.
    bool addToFileProblem(engine::Folder folder, const std::string& name, const std::string& sentence);

    // Saves that did not reach the disk. The first failure (since everything was last saved)
    // tells the user, naming the folder and the reason; the file is written again from memory
    // after the next save that succeeds (retryFailedSaves) and at suspend.
    void noteSaveFailed(engine::Folder folder, const std::string& name, const std::string& reason);
    // While set, a failed save is for the caller to tell, in its own words of what was not done:
    // the general alert stays away until everything has been saved again.
    bool callerTellsSaveFailures = false;
    // Runs a save whose failure the caller tells in its own words, with callerTellsSaveFailures
    // set for its length. What save returns.
    bool saveToldByCaller(const std::function<bool()>& save);
    // For the caller's own words: which file of which folder its save could not write and why,
    // as a sentence ("Writing \"lock.json\" in the folder \"...\" failed: No space left on
    // device."); empty when nothing failed since saveToldByCaller began or everything was saved.
    const std::string& saveFailureSentence() const { return callerFailure_; }
    // The caller's own sentence, followed by saveFailureSentence when there is one.
    std::string withSaveFailure(const std::string& sentence) const {
        return callerFailure_.empty() ? sentence : sentence + " " + callerFailure_;
    }
    void noteSaved(engine::Folder folder, const std::string& name);
    // A save not even tried, to keep an unreadable or damaged file from being replaced.
    void noteSaveRefused();
    // Writes every failed file again through hooks.resave; true when none is left waiting.
    bool retryFailedSaves();
    bool savesWaiting() const { return !failedSaves_.empty(); }
    // Whether any save of this run failed (the headless runner's exit status).
    bool anySaveFailed() const { return saveFailures_ > 0; }

private:
    std::string folderText(engine::Folder folder) const;
    std::string stamp() const;
    std::mt19937_64 rng_;
    std::set<std::pair<engine::Folder, std::string>> unreadable_;
    struct UntoldLine {  // a line of the next alert, one per file
        engine::Folder folder;
        std::string name, text;
        bool toldOwnConsequence = false;  // its line says what its loss means; no entry waits for it
    };
    std::vector<UntoldLine> untoldUnreadable_;
    std::vector<UntoldLine> untoldDamaged_;
    std::set<std::pair<engine::Folder, std::string>> failedSaves_;
    std::string callerFailure_;
    int saveFailures_ = 0;
    bool saveFailureTold_ = false;
    bool retrying_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // for work the engine runs later
    // Noted files: a damaged one with its kept copy ("" while it could not be kept), or one a
    // write is to replace (label "replaced").
    struct Noted {
        std::string label;
        std::string keptAs;
    };
    std::map<std::pair<engine::Folder, std::string>, Noted> damaged_;
};

}  // namespace qv
