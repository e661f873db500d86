/*
 * Starts helper programs with fork and exec and turns what happens into a LaunchResult; the
 * logging variant only writes down what would have run. Both ways of running go through spawn,
 * which finds the program, opens a pipe and forks; they differ in the child routine and in how the
 * parent waits. The pipe carries the errno of a failed exec and closes on a successful one, so
 * reading nothing from it means no exec error was reported. launch forks twice and leaves no child
 * to reap, while runToEnd keeps the program as a direct child so that its exit status can be read.
 */
#include "engine/services/launcher.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

extern char** environ;

namespace engine {
namespace {

// Each argument gets its own brackets so that spaces inside one stay visible: {"xdg-email",
// "--subject", "Hi there"} gives "[xdg-email] [--subject] [Hi there]".
std::string describe(const std::vector<std::string>& argv) {
    std::string out;
    for (const auto& arg : argv) out += (out.empty() ? "" : " ") + ("[" + arg + "]");
    return out;
}

// Runs in the forked child: exec with stdin from /dev/null; a failed exec writes its errno to the
// pipe (closed unseen by a successful exec).
[[noreturn]] void childExec(const char* path, char* const* args, int errorPipe) {
    ::setsid();
    const int devNull = ::open("/dev/null", O_RDONLY);
    if (devNull >= 0) ::dup2(devNull, STDIN_FILENO);
    ::execve(path, args, environ);
    // Saved first, because write may change errno itself.
    const int error = errno;
    [[maybe_unused]] ssize_t n = ::write(errorPipe, &error, sizeof error);
    ::_exit(127);
}

// Runs in the forked child, where only async-signal-safe calls are allowed: a second fork so the
// program is adopted by init (no zombie, no waiting), then exec.
[[noreturn]] void childRun(const char* path, char* const* args, int errorPipe) {
    ::setsid();
    const pid_t grandchild = ::fork();
    // The middle process ends at once, so waitForStart can reap it without delay. 127 tells it
    // that the second fork failed, a case in which nothing is written to the pipe.
    if (grandchild != 0) ::_exit(grandchild < 0 ? 127 : 0);
    childExec(path, args, errorPipe);
}

// What xdg-utils' exit statuses mean.
std::string exitMeaning(int status) {
    switch (status) {
        case 1: return " (it did not understand its arguments)";
        case 2: return " (a file it was given is not there)";
        case 3: return " (no program was found to do it)";
        case 4: return " (the program it started failed)";
        case 5: return " (it may not read a file it was given)";
        default: return "";
    }
}

class ProcessLauncher final : public Launcher {
public:
    explicit ProcessLauncher(Log& log) : log_(log) {}

    bool available(const std::string& program) const override { return !findOnPath(program).empty(); }

    LaunchResult launch(const std::vector<std::string>& argv) override {
        return spawn(argv, childRun, "started",
                     [&](pid_t child, int errorPipe) { return waitForStart(child, errorPipe, argv[0]); });
    }

    LaunchResult runToEnd(const std::vector<std::string>& argv, int64_t waitMs) override {
        return spawn(argv, childExec, "done",
                     [&](pid_t child, int errorPipe) { return waitForEnd(child, errorPipe, argv[0], waitMs); });
    }

private:
    // Forks argv[0] found on PATH; the child runs childMain, the parent waits as wait says and
    // logs the outcome with doneWord.
    template <typename Wait>
    LaunchResult spawn(const std::vector<std::string>& argv, void (*childMain)(const char*, char* const*, int),
                       const char* doneWord, Wait wait) {
        if (argv.empty()) return {false, "nothing to run"};
        const std::string path = findOnPath(argv[0]);
        if (path.empty()) return {false, argv[0] + " is not installed"};
        // Everything the child needs is built before fork: it may not allocate.
        std::vector<char*> args;
        // The pointers refer to argv's own strings, so argv must stay unchanged until the fork.
        // execve wants char* but does not write through them.
        for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        int pipeFds[2];
        if (::pipe2(pipeFds, O_CLOEXEC) != 0) return {false, std::string("cannot start ") + argv[0] + ": " + std::strerror(errno)};
        const pid_t child = ::fork();
        if (child == 0) childMain(path.c_str(), args.data(), pipeFds[1]);
        ::close(pipeFds[1]);
        // The parent's write end has to be closed by now: while it is open, a read in wait would
        // not see the end of the pipe and would hang after a successful exec. A failed fork also
        // comes here, as child -1, and wait reports it.
        LaunchResult result = wait(child, pipeFds[0]);
        ::close(pipeFds[0]);
        log_.line("launcher: " + argv[0] + (result.ok ? std::string(" ") + doneWord : " failed: " + result.error));
        return result;
    }

    static LaunchResult waitForEnd(pid_t child, int errorPipe, const std::string& program, int64_t waitMs) {
        if (child < 0) return {false, "cannot start " + program + ": " + std::strerror(errno)};
        int status = 0;
        pid_t ended = 0;
        // Polls in 20 ms steps, since waitpid has no timeout. With waitMs 50 it sleeps at 0, 20
        // and 40, about 60 ms in all; with 0 it checks once and does not sleep.
        for (int64_t waited = 0; (ended = ::waitpid(child, &status, WNOHANG)) == 0 && waited < waitMs; waited += 20)
            ::usleep(20000);
        if (ended == 0) {
            // Still running (it stays open with what it opened): it is reaped when it ends.
            std::thread([child] {
                int ignored = 0;
                while (::waitpid(child, &ignored, 0) < 0 && errno == EINTR) {
                }
            }).detach();
            return {true, {}};
        }
        int execError = 0;
        ssize_t n;
        while ((n = ::read(errorPipe, &execError, sizeof execError)) < 0 && errno == EINTR) {
        }
        // A failed exec also ends the child with status 127, so the pipe is looked at before the
        // status: it holds the real reason.
        if (n == sizeof execError) return {false, "cannot start " + program + ": " + std::strerror(execError)};
        if (WIFSIGNALED(status)) return {false, program + " was stopped by signal " + std::to_string(WTERMSIG(status))};
        if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
            return {false, program + " ended with status " + std::to_string(WEXITSTATUS(status)) + exitMeaning(WEXITSTATUS(status))};
        return {true, {}};
    }

    static LaunchResult waitForStart(pid_t child, int errorPipe, const std::string& program) {
        if (child < 0) return {false, "cannot start " + program + ": " + std::strerror(errno)};
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        int execError = 0;
        ssize_t n;
        // Blocks until the grandchild has either passed exec or sent its errno; the middle
        // process's exit alone does not tell which.
        while ((n = ::read(errorPipe, &execError, sizeof execError)) < 0 && errno == EINTR) {
        }
        if (n == sizeof execError) return {false, "cannot start " + program + ": " + std::strerror(execError)};
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {false, "cannot start " + program};
        return {true, {}};
    }

    Log& log_;
};

class LoggingLauncher final : public Launcher {
public:
    explicit LoggingLauncher(Log& log) : log_(log) {}
    // Says yes without looking at PATH, so callers go on to launch. runToEnd is not overridden
    // here, so it ends in launch too and returns without waiting.
    bool available(const std::string&) const override { return true; }
    LaunchResult launch(const std::vector<std::string>& argv) override {
        if (argv.empty()) return {false, "nothing to run"};
        log_.line("headless: would run " + describe(argv));
        return {true, {}};
    }

private:
    Log& log_;
};

}  // namespace

std::string findOnPath(const std::string& program) {
    if (program.empty()) return {};
    // A name with a slash is already a path: it is checked as given and PATH is not searched.
    if (program.find('/') != std::string::npos) return ::access(program.c_str(), X_OK) == 0 ? program : std::string();
    const char* pathVariable = std::getenv("PATH");
    std::string_view rest = pathVariable ? pathVariable : "/usr/local/bin:/usr/bin:/bin";
    // Takes one folder per round: for "/opt/bin:/usr/bin" it tries "/opt/bin", drops the text up
    // to and including the colon, then tries "/usr/bin" and stops as no colon is left. Empty
    // entries are passed over, not read as the current folder.
    while (true) {
        const size_t colon = rest.find(':');
        const std::string folder(rest.substr(0, colon));
        if (!folder.empty()) {
            const std::string candidate = folder + "/" + program;
            std::error_code ec;
            // Folders usually have the execute bit too, so access alone would accept a directory
            // of that name. The error_code form reports a failed lookup as false instead of
            // throwing.
            if (std::filesystem::is_regular_file(candidate, ec) && ::access(candidate.c_str(), X_OK) == 0) return candidate;
        }
        if (colon == std::string_view::npos) return {};
        rest.remove_prefix(colon + 1);
    }
}

std::unique_ptr<Launcher> makeProcessLauncher(Log& log) { return std::make_unique<ProcessLauncher>(log); }
std::unique_ptr<Launcher> makeLoggingLauncher(Log& log) { return std::make_unique<LoggingLauncher>(log); }

}  // namespace engine
