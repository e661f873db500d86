#include "toolkit/toolkit_core.h"

#include <cstdio>
#include <memory>

#include "toolkit/text_utils.h"

namespace qv {
namespace {

constexpr size_t kConsoleKeep = 5001;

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
      rng_(static_cast<uint64_t>(platform.wall.epochSeconds())) {}

void ToolkitCore::console(const Json& message) {
    if (!(DEBUG || device.isSimulator || device.isHTML5)) return;
    const std::string text = str(message);
    log.line(text);
    consoleLog += '\n';
    consoleLog += text;
    keepLastCharacters(consoleLog, kConsoleKeep);
}

void ToolkitCore::alert(const std::string& head, const std::string& message) {
    if (hooks.alert)
        hooks.alert(head, message);
    else
        log.line("alert: " + head + ": " + message);
}

void ToolkitCore::seedRandom(uint64_t seed) { rng_.seed(seed); }

int ToolkitCore::random(int max) {
    if (max < 1) max = 1;
    return std::uniform_int_distribution<int>(1, max)(rng_);
}

std::string ToolkitCore::fetchUID(const std::string& prefix) {
    return prefix + std::to_string(wall.epochSeconds()) + std::to_string(random(999));
}

void ToolkitCore::noteDamaged(engine::Folder folder, const std::string& name, const std::string& why) {
    if (damaged_.insert({{folder, name}, "damaged"}).second)
        log.line("cannot read " + name + " (" + why + "): it is kept as it is until it is replaced");
}

void ToolkitCore::noteReplaced(engine::Folder folder, const std::string& name, const std::string& why) {
    damaged_[{folder, name}] = "replaced";
    log.line(name + " is about to be replaced (" + why + "): the present file is kept aside");
}

void ToolkitCore::noteReadable(engine::Folder folder, const std::string& name) { damaged_.erase({folder, name}); }

bool ToolkitCore::isNotedDamaged(engine::Folder folder, const std::string& name) const {
    return damaged_.count({folder, name}) > 0;
}

bool ToolkitCore::setAsideIfDamaged(engine::Folder folder, const std::string& name) {
    if (isUnreadable(folder, name)) {
        log.line(name + " could not be read: it is not written over in this run");
        return false;
    }
    if (!isNotedDamaged(folder, name)) return true;
    if (!files.exists(folder, name)) {
        noteReadable(folder, name);
        return true;
    }
    if (std::optional<std::string> aside = moveAside(files, folder, name, asideBase(name, damaged_.at({folder, name})))) {
        log.line("file " + name + " kept as " + *aside);
        noteReadable(folder, name);
        return true;
    }
    log.line("damaged file " + name + " could not be moved aside: it is not replaced");
    return false;
}

std::string ToolkitCore::asideBase(const std::string& name, const std::string& label) const {
    return name + "." + label + "-" + compactStamp(wall.now());
}

std::optional<std::string> moveAside(engine::Files& files, engine::Folder folder, const std::string& name,
                                     const std::string& base) {
    for (int n = 1; n <= 1000; ++n) {
        const std::string aside = n == 1 ? base : base + "-" + std::to_string(n);
        if (files.exists(folder, aside)) continue;
        if (files.renameNoReplace(folder, name, aside)) return aside;
        if (!files.exists(folder, aside)) break;  // not a race for the name: the folder refuses
    }
    return std::nullopt;
}

}  // namespace qv

namespace qv {

std::string ToolkitCore::folderText(engine::Folder folder) const {
    return "\"" + files.folder(folder).string() + "\"";
}

void ToolkitCore::noteUnreadable(engine::Folder folder, const std::string& name, const std::string& reason) {
    if (!unreadable_.insert({folder, name}).second) return;
    log.line("cannot read " + name + " (" + reason + "): it is kept as it is and not written over");
    untold_.push_back("\"" + name + "\" in the folder " + folderText(folder) + ": " + reason + ".");
}

bool ToolkitCore::isUnreadable(engine::Folder folder, const std::string& name) const {
    return unreadable_.count({folder, name}) > 0;
}

void ToolkitCore::tellUnreadable() {
    if (untold_.empty()) return;
    std::string message = untold_.size() == 1 ? "This file exists but cannot be read:\n" : "These files exist but cannot be read:\n";
    for (const std::string& line : untold_) message += line + "\n";
    message += "The journal leaves them as they are and does not write over them. What you enter now is kept "
               "in memory only until the journal is started again with the files readable.";
    untold_.clear();
    alert("Cannot read your data", message);
}

void ToolkitCore::noteSaveFailed(engine::Folder folder, const std::string& name, const std::string& reason) {
    ++saveFailures_;
    failedSaves_.insert({folder, name});
    log.line("could not write " + name + " (" + reason + ")");
    if (callerTellsSaveFailures) saveFailureTold_ = true;  // the caller's own alert tells the user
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
    hooks.afterEvent([this, alive, message] {
        if (alive.expired() || saveFailureTold_ || failedSaves_.empty() || (hooks.alertShowing && hooks.alertShowing()))
            return;
        saveFailureTold_ = true;
        alert("Cannot save", message);
    });
}

void ToolkitCore::noteSaveRefused() { ++saveFailures_; }

void ToolkitCore::noteSaved(engine::Folder folder, const std::string& name) {
    if (failedSaves_.erase({folder, name}) && failedSaves_.empty()) {
        log.line("everything that could not be saved is saved now");
        saveFailureTold_ = false;
    }
}

bool ToolkitCore::retryFailedSaves() {
    if (retrying_ || failedSaves_.empty() || !hooks.resave) return failedSaves_.empty();
    retrying_ = true;
    const auto waiting = failedSaves_;
    for (const auto& [folder, name] : waiting)
        if (!hooks.resave(folder, name)) break;  // the folder still refuses: wait for the next try
    retrying_ = false;
    return failedSaves_.empty();
}

}  // namespace qv
