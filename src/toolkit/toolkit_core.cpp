/*
 * Tracks which data files could not be read, were damaged or could not be written, and lets that
 * record decide what may be replaced and what the user is told. Read problems are logged when
 * noted, and their lines wait until tellFileProblems joins them in one alert. A write asks
 * mayReplace beforehand and reports afterwards through replaced, noteSaved or noteSaveFailed;
 * retryFailedSaves goes through what is still waiting. The records are keyed by folder and name
 * together.
 */
#include "toolkit/toolkit_core.h"

#include <cstdio>
#include <memory>

#include "toolkit/text_utils.h"

namespace qv {
namespace {

constexpr size_t kConsoleKeep = 5001;

// Fixed-width fields make the stamps sort by time: 7 March 2024, 09:05:02 gives "20240307T090502".
std::string compactStamp(const engine::LocalDateTime& t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d%02d%02dT%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
    return buf;
}

}  // namespace

ToolkitCore::ToolkitCore(const Platform& platform)
    : files(platform.files),
      log(platform.log),
      wall(platform.wall),
      deviceInfo(platform.device),
      device(deviceFlagsFrom(platform.device)),
      appName(platform.device.appName),
      rng_(static_cast<uint64_t>(platform.wall.epochSeconds())) {
    if (!deviceInfo.saltUnreadable.empty())
        noteUnreadable(engine::Folder::Documents, ".device_salt", deviceInfo.saltUnreadable,
                       "Until it can be read, the journal gives this device another identifier each time it starts.");
}

void ToolkitCore::console(const Json& message) {
    if (!(DEBUG || device.isSimulator || device.isHTML5)) return;
    const std::string text = str(message);
    log.line(text);
    consoleLog += '\n';
    consoleLog += text;
    // Trimming after each message bounds the memory used; the oldest characters go first, even
    // midway through a line.
    keepLastCharacters(consoleLog, kConsoleKeep);
}

void ToolkitCore::alert(const std::string& head, const std::string& message) {
    if (hooks.alert)
        hooks.alert(head, message);
    else
        log.line("alert: " + head + ": " + message);
}

void ToolkitCore::seedRandom(uint64_t seed) { rng_.seed(seed); }

// Gives 1 to max, both included. A max below 1 counts as 1, since the distribution needs an upper
// bound no lower than its lower one.
int ToolkitCore::random(int max) {
    if (max < 1) max = 1;
    return std::uniform_int_distribution<int>(1, max)(rng_);
}

std::string ToolkitCore::fetchUID(const std::string& prefix) {
    return prefix + std::to_string(wall.epochSeconds()) + std::to_string(random(999));
}

std::string ToolkitCore::stamp() const { return compactStamp(wall.now()); }

engine::KeepAside ToolkitCore::keepReplaced() const { return engine::keepReplaced(stamp()); }

void ToolkitCore::noteDamaged(engine::Folder folder, const std::string& name, const std::string& why, bool repairedText) {
    // A second report of the same damage stops here, so one file gets one copy and one line for
    // the user. A note left by noteReplaced does not stop it and is overwritten.
    if (damaged_.count({folder, name}) && damaged_.at({folder, name}).label == engine::kDamagedLabel) return;
    std::string error;
    const std::optional<std::string> kept = files.keepCopy(folder, name, engine::keepDamaged(stamp()), &error);
    // An empty keptAs records that no copy could be made; mayReplace then asks the write to keep
    // the file first.
    damaged_[{folder, name}] = {engine::kDamagedLabel, kept.value_or("")};
    std::string line = "\"" + name + "\" in the folder " + folderText(folder) + ": " + why + ".";
    line += repairedText ? " Each byte that is not valid text was read as \"\xEF\xBF\xBD\"; everything else was read as it was."
                         : " What the journal could not read in it is not shown.";
    if (kept) {
        log.line("cannot read " + name + " as it should be (" + why + "): kept as " + *kept);
        line += " The file as it was is kept as \"" + *kept + "\".";
    } else {
        log.line("cannot read " + name + " as it should be (" + why + "), nor keep a copy (" + error +
                 "): it is not written over");
        line += " A copy could not be kept (" + error + "), so the journal does not write over it.";
    }
    untoldDamaged_.push_back({folder, name, line});
}

// Overwrites an earlier note on the file and queues nothing for the user. The label makes the next
// mayReplace ask for the present file to be kept.
void ToolkitCore::noteReplaced(engine::Folder folder, const std::string& name, const std::string& why) {
    damaged_[{folder, name}] = {engine::kReplacedLabel, ""};
    log.line(name + " is about to be replaced (" + why + "): the present file is kept aside");
}

void ToolkitCore::noteReadable(engine::Folder folder, const std::string& name) { damaged_.erase({folder, name}); }

bool ToolkitCore::isNotedDamaged(engine::Folder folder, const std::string& name) const {
    return damaged_.count({folder, name}) > 0;
}

// There are three outcomes: false forbids the write, true with keep empty lets it replace the file
// outright, and true with keep set asks for the old file to be put aside first. A damaged file
// that noteDamaged already copied takes the second, so it is not copied twice.
bool ToolkitCore::mayReplace(engine::Folder folder, const std::string& name, std::optional<engine::KeepAside>& keep) {
    keep.reset();
    if (isUnreadable(folder, name)) {
        log.line(name + " could not be read: it is not written over in this run");
        return false;
    }
    const auto noted = damaged_.find({folder, name});
    if (noted == damaged_.end()) return true;
    if (noted->second.label == engine::kReplacedLabel)
        keep = keepReplaced();
    else if (noted->second.keptAs.empty())
        keep = engine::keepDamaged(stamp());  // it could not be kept when found: the write keeps it first
    return true;
}

// Dropping the note after the write keeps the next save from setting the newly written file aside
// as well.
void ToolkitCore::replaced(engine::Folder folder, const std::string& name, const std::string& keptAs) {
    if (!keptAs.empty()) log.line("file " + name + " kept as " + keptAs);
    noteReadable(folder, name);
}

}  // namespace qv

namespace qv {

std::string ToolkitCore::folderText(engine::Folder folder) const {
    return "\"" + files.folder(folder).string() + "\"";
}

void ToolkitCore::noteUnreadable(engine::Folder folder, const std::string& name, const std::string& reason,
                             const std::string& consequence) {
    // Only the first report counts; a later one for the same file, even with another reason, is
    // neither logged nor queued.
    if (!unreadable_.insert({folder, name}).second) return;
    log.line("cannot read " + name + " (" + reason + "): it is kept as it is and not written over");
    untoldUnreadable_.push_back({folder, name,
                                 "\"" + name + "\" in the folder " + folderText(folder) + ": " + reason + "." +
                                     (consequence.empty() ? "" : " " + consequence),
                                 !consequence.empty()});
}

bool ToolkitCore::isUnreadable(engine::Folder folder, const std::string& name) const {
    return unreadable_.count({folder, name}) > 0;
}

void ToolkitCore::tellFileProblems() {
    if (untoldUnreadable_.empty() && untoldDamaged_.empty()) return;
    std::string message;
    if (!untoldUnreadable_.empty()) {
        const bool one = untoldUnreadable_.size() == 1;
        message += one ? "This file exists but cannot be read:\n" : "These files exist but cannot be read:\n";
        bool entriesWait = false;
        for (const UntoldLine& line : untoldUnreadable_) {
            message += line.text + "\n";
            entriesWait = entriesWait || !line.toldOwnConsequence;
        }
        message += one ? "The journal leaves it as it is and does not write over it."
                       : "The journal leaves them as they are and does not write over them.";
        // A line that says what its own loss means (the salt, the lock file) holds no entries: only
        // the others keep what the user enters in memory.
        if (entriesWait)
            message += " What you enter now is kept in memory only until the journal is started again with the files "
                       "readable.";
    }
    if (!untoldDamaged_.empty()) {
        if (!message.empty()) message += "\n\n";
        message += untoldDamaged_.size() == 1 ? "This file is damaged:\n" : "These files are damaged:\n";
        for (const UntoldLine& line : untoldDamaged_) message += line.text + "\n";
        message += "The next save writes what the journal shows in their place; the kept copies stay as they are.";
    }
    // Taken before the lists are emptied, and they are emptied before the alert, so a hook that
    // leads back here cannot tell the same lines twice. With both kinds present, the title for
    // unreadable files wins.
    const bool unreadable = !untoldUnreadable_.empty();
    untoldUnreadable_.clear();
    untoldDamaged_.clear();
    alert(unreadable ? "Cannot read your data" : "Damaged data", message);
}

// Reaches only lines still waiting: once tellFileProblems has cleared them, this returns false and
// the sentence is not stored.
bool ToolkitCore::addToFileProblem(engine::Folder folder, const std::string& name, const std::string& sentence) {
    for (std::vector<UntoldLine>* lines : {&untoldUnreadable_, &untoldDamaged_})
        for (UntoldLine& line : *lines)
            if (line.folder == folder && line.name == name) {
                line.text += " " + sentence;
                return true;
            }
    return false;
}

// Every failure is counted and logged, but this method raises at most one alert until noteSaved
// sees the last waiting file written and resets saveFailureTold_.
void ToolkitCore::noteSaveFailed(engine::Folder folder, const std::string& name, const std::string& reason) {
    ++saveFailures_;
    failedSaves_.insert({folder, name});
    log.line("could not write " + name + " (" + reason + ")");
    if (callerTellsSaveFailures) {  // the caller's own alert tells the user, with this sentence
        saveFailureTold_ = true;
        if (callerFailure_.empty())
            callerFailure_ = "Writing \"" + name + "\" in the folder " + folderText(folder) + " failed: " + reason + ".";
    }
    if (saveFailureTold_) return;
    const std::string message = "Your entries cannot be written to the folder " + folderText(folder) + " (" + reason +
                                "). They are kept while the journal runs and saved as soon as the folder takes "
                                "them: the journal tries again at your next change and when it is put away.";
    if (!hooks.afterEvent) {
        saveFailureTold_ = true;
        alert("Cannot save", message);
        return;
    }
    // Told once the present event is done, so that an alert of the caller's own about the same
    // failure comes first; only one alert shows at a time, and with another one up the next
    // failure tells instead.
    std::weak_ptr<bool> alive = alive_;
    // The weak link is tested before any member, because the object may be gone when the hook runs
    // this. If several failures queued several calls, the first to alert sets the flag and the
    // others return; if everything was saved meanwhile, none alerts.
    hooks.afterEvent([this, alive, message] {
        if (alive.expired() || saveFailureTold_ || failedSaves_.empty() || (hooks.alertShowing && hooks.alertShowing()))
            return;
        saveFailureTold_ = true;
        alert("Cannot save", message);
    });
}

bool ToolkitCore::saveToldByCaller(const std::function<bool()>& save) {
    // The earlier value is put back at the end, so a call nested in another leaves the outer one
    // still telling its own failures.
    const bool before = callerTellsSaveFailures;
    callerTellsSaveFailures = true;
    callerFailure_.clear();
    const bool saved = save();
    callerTellsSaveFailures = before;
    return saved;
}

// Counts the refusal without adding to failedSaves_, so it causes neither a retry nor an alert.
void ToolkitCore::noteSaveRefused() { ++saveFailures_; }

void ToolkitCore::noteSaved(engine::Folder folder, const std::string& name) {
    // With two files waiting, the first success only shortens the set; the second empties it, and
    // resetting the flag lets a new failure alert again.
    if (failedSaves_.erase({folder, name}) && failedSaves_.empty()) {
        log.line("everything that could not be saved is saved now");
        saveFailureTold_ = false;
        callerFailure_.clear();
    }
}

bool ToolkitCore::retryFailedSaves() {
    // The retrying_ flag turns away a call made from inside the resave hook, which would otherwise
    // start the same round again.
    if (retrying_ || failedSaves_.empty() || !hooks.resave) return failedSaves_.empty();
    retrying_ = true;
    // The loop runs over a copy, because a resave that reports through noteSaved erases from
    // failedSaves_ and could invalidate the iterator in use.
    const auto waiting = failedSaves_;
    for (const auto& [folder, name] : waiting)
        if (!hooks.resave(folder, name)) break;  // the folder still refuses: wait for the next try
    retrying_ = false;
    // The set decides, not the hook's results: a resave counts only once noteSaved has removed its
    // file.
    return failedSaves_.empty();
}

}  // namespace qv
