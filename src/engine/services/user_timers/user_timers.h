#pragma once
// A daily timer of the user's own service manager (systemd --user): a service unit that runs a
// command and a timer unit that starts it at a time of day, written into the user's unit folder
// and enabled with `systemctl --user`, or disabled and removed. systemctl is run directly with
// its arguments, never through a shell, on a thread of its own; the outcome comes on the loop.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/scene/post_to_loop.h"

namespace engine {

struct DailyTimer {
    std::string unitName;              // "name": name.service and name.timer
    std::string description;
    std::vector<std::string> command;  // an absolute program path, then its arguments
    int hour = 20, minute = 0;
};

struct TimerResult {
    bool ok = false;
    bool noServiceManager = false;  // no systemd user instance (or no systemctl) to enable it with
    std::string error;              // why not, for the log
};

class UserTimers {
public:
    using Done = std::function<void(const TimerResult&)>;
    virtual ~UserTimers() = default;
    // Writes (atomically, replacing older ones) both units, then enables and starts the timer.
    virtual void install(const DailyTimer& timer, Done done) = 0;
    // Stops and disables the timer, then removes both units.
    virtual void remove(const std::string& unitName, Done done) = 0;
};

// $XDG_CONFIG_HOME/systemd/user, or ~/.config/systemd/user.
std::filesystem::path userUnitFolder();
// The units' text. Nothing when the command cannot be written as a unit's command line (a
// relative program, or a control character in an argument).
std::optional<std::string> serviceUnitText(const DailyTimer& timer);
std::string timerUnitText(const DailyTimer& timer);

// systemctl: the program run (a name on PATH or a path); tests give a stand-in. With runCommands
// false (headless) the units are written and removed but systemctl is only logged.
std::unique_ptr<UserTimers> makeSystemdUserTimers(Log& log, PostToLoop post, std::string systemctl = "systemctl",
                                                  bool runCommands = true);

}  // namespace engine
