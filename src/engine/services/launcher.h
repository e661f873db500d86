#pragma once
// Starting the desktop's helper programs (the mail client hand-over, the browser). A program is
// run directly with its arguments, never through a shell, and detached so the app never waits
// for it. Headless, the launcher only logs what it would run.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/log.h"

namespace engine {

struct LaunchResult {
    bool ok = false;
    std::string error;  // why not, for the caller; empty on success
};

class Launcher {
public:
    virtual ~Launcher() = default;
    // Whether program (a name looked up on PATH) can be started.
    virtual bool available(const std::string& program) const = 0;
    // Starts argv[0] with the rest as its arguments. ok once the program has started.
    virtual LaunchResult launch(const std::vector<std::string>& argv) = 0;
    // Starts argv[0] and waits, at most waitMs, for it to end: ok when it ended with status 0 or
    // is still running then (a helper that stays open with what it opened). Blocks: call it
    // beside the event loop. This default only starts it.
    virtual LaunchResult runToEnd(const std::vector<std::string>& argv, int64_t waitMs) {
        (void)waitMs;
        return launch(argv);
    }
};

// fork/exec of programs found on PATH.
std::unique_ptr<Launcher> makeProcessLauncher(Log& log);
// Runs nothing: logs each launch ("headless: would run ...") and reports success.
std::unique_ptr<Launcher> makeLoggingLauncher(Log& log);

// The full path of program on PATH, or empty.
std::string findOnPath(const std::string& program);

}  // namespace engine
