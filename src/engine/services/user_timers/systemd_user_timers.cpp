/*
 * Writes or removes the two unit files of a daily timer and runs systemctl to match, away from the
 * caller's thread. install() and remove() only wrap their work in a job for queue(); a single
 * worker thread takes the jobs in order and hands each result to post_. Installing writes the
 * files before it enables the timer, while removing disables the timer before it deletes them.
 * runCommand() does the fork, the time limit and the collecting of error text. The job queue and
 * the stopping flag are shared between threads under mutex_.
 */
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/services/files/files.h"
#include "engine/services/user_timers/user_timers.h"

namespace engine {
namespace {

constexpr int kCommandTimeoutMs = 20000;
// The child exits with this when execvp fails; systemctl() then reports that there is no service
// manager.
constexpr int kExitNotStarted = 127;

// What a killed write of this unit's files left in the folder: only the writer's temporary names
// of these two files, since other programs keep their units there too.
void removeLeftoversOf(const std::filesystem::path& folder, const std::string& unitName) {
    // Gathered first and removed after the walk, because it is unspecified whether a directory
    // iterator notices entries deleted under it. A missing folder sets code, and the loop ends at
    // once.
    std::vector<std::filesystem::path> leftovers;
    std::error_code code;
    for (std::filesystem::directory_iterator it(folder, code), end; !code && it != end; it.increment(code)) {
        const std::string name = it->path().filename().string();
        for (const char* kind : {".service", ".timer"})
            if (name.starts_with("." + unitName + kind + ".tmp") && isLeftoverTemporaryName(name)) leftovers.push_back(it->path());
    }
    for (const std::filesystem::path& leftover : leftovers) std::filesystem::remove(leftover, code);
}

// One argument of a unit's command line: quoted, with what the service manager would read as
// an escape, a specifier or a variable written so it stays literal.
std::optional<std::string> unitArgument(const std::string& argument) {
    std::string out = "\"";
    for (const char c : argument) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return std::nullopt;
        // Each special character gets one more in front of it: 5% of $x is written as "5%% of
        // $$x", and a backslash or double quote gets a backslash.
        if (c == '\\' || c == '"') out += '\\';
        if (c == '%') out += '%';
        if (c == '$') out += '$';
        out += c;
    }
    return out + "\"";
}

struct CommandResult {
    int status = -1;  // the exit status; -1 killed or not waited for
    std::string errors;
};

// Runs argv without a shell and waits up to the timeout, keeping what it says on standard error.
CommandResult runCommand(const std::vector<std::string>& argv) {
    CommandResult result;
    int errors[2];
    if (::pipe2(errors, O_CLOEXEC) != 0) return {-1, "no pipe"};
    // The argument array is built before the fork, so the child allocates nothing between fork and
    // exec, where a lock held by another thread at the fork would never be released. The pointers
    // refer into argv, which outlives their use.
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(errors[1], 2);
        ::execvp(args[0], args.data());
        ::_exit(kExitNotStarted);
    }
    ::close(errors[1]);
    if (pid < 0) {
        ::close(errors[0]);
        return {-1, "cannot start " + argv[0]};
    }
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(kCommandTimeoutMs);
    pollfd readable{errors[0], POLLIN, 0};
    char buffer[512];
    while (std::chrono::steady_clock::now() < giveUp) {
        // Waiting in slices of 100 ms lets the loop check the deadline while the child is silent.
        // A closed pipe also wakes poll; read then gives 0 and the loop ends.
        if (::poll(&readable, 1, 100) > 0) {
            const ssize_t n = ::read(errors[0], buffer, sizeof buffer);
            if (n <= 0) break;
            // Output past the cap is still read but dropped, so a talkative child does not block
            // on a full pipe. The test comes before the append, so the text can reach 4095 + 512 =
            // 4607 bytes.
            if (result.errors.size() < 4096) result.errors.append(buffer, static_cast<size_t>(n));
        }
    }
    ::close(errors[0]);
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == 0) {
        // Still running after the pipe closed or the time ran out: give it the rest, then end it.
        while (std::chrono::steady_clock::now() < giveUp && ::waitpid(pid, &status, WNOHANG) == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (std::chrono::steady_clock::now() >= giveUp) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            // The result's status is still -1 here, so a command that ran out of time counts as
            // failed.
            result.errors += argv[0] + " did not finish in time";
            return result;
        }
    }
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    while (!result.errors.empty() && (result.errors.back() == '\n' || result.errors.back() == ' ')) result.errors.pop_back();
    return result;
}

class SystemdUserTimers final : public UserTimers {
public:
    SystemdUserTimers(Log& log, PostToLoop post, std::string systemctl, bool runCommands)
        : log_(log), post_(std::move(post)), systemctl_(std::move(systemctl)), runCommands_(runCommands),
          worker_([this] { work(); }) {}

    ~SystemdUserTimers() override {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        worker_.join();
    }

    void install(const DailyTimer& timer, Done done) override {
        // The timer is copied into the job, since the caller's reference may be gone when the
        // worker gets to it.
        queue([this, timer] { return installNow(timer); }, std::move(done));
    }
    void remove(const std::string& unitName, Done done) override {
        queue([this, unitName] { return removeNow(unitName); }, std::move(done));
    }

private:
    void queue(std::function<TimerResult()> job, Done done) {
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back([this, job = std::move(job), done = std::move(done)] {
                const TimerResult result = job();
                if (!result.ok) log_.line("reminder timer: " + result.error);
                if (done) post_([done, result] { done(result); });
            });
        }
        wake_.notify_all();
    }

    // In order, one at a time: switching on and off quickly ends as the user left it.
    void work() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
                // The thread leaves only when the queue is empty, so jobs queued before
                // destruction still run and the destructor waits for them.
                if (jobs_.empty()) return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            // Run without the lock, so more jobs can be queued while systemctl is busy.
            job();
        }
    }

    // systemctl --user ARGS. A systemctl that cannot start, or a manager it cannot reach, is
    // told as no service manager.
    TimerResult systemctl(std::vector<std::string> args, bool managerCheck) {
        args.insert(args.begin(), {systemctl_, "--user"});
        std::string line;
        for (const std::string& a : args) line += (line.empty() ? "" : " ") + a;
        if (!runCommands_) {
            log_.line("headless: would run " + line);
            return {true, false, ""};
        }
        const CommandResult run = runCommand(args);
        if (run.status == 0) return {true, false, ""};
        TimerResult failed;
        // With managerCheck any failure is put down to the manager; without it only exit status
        // 127 is. A failed enable with status 1 is thus an ordinary error, as the reload before it
        // has already reached the manager.
        failed.noServiceManager = managerCheck || run.status == kExitNotStarted;
        failed.error = line + " failed" + (run.errors.empty() ? "" : ": " + run.errors);
        return failed;
    }

    TimerResult installNow(const DailyTimer& timer) {
        // The text is built before the disk is touched, so a refused command leaves installed
        // units as they were.
        const std::optional<std::string> service = serviceUnitText(timer);
        if (!service) return {false, false, "the command cannot be written into a unit"};
        const std::filesystem::path folder = userUnitFolder();
        std::error_code code;
        std::filesystem::create_directories(folder, code);
        removeLeftoversOf(folder, timer.unitName);
        if (!atomicWriteFile(folder / (timer.unitName + ".service"), *service) ||
            !atomicWriteFile(folder / (timer.unitName + ".timer"), timerUnitText(timer)))
            return {false, false, "cannot write the units in " + folder.string()};
        // The manager has to reread the folder before it can know the new timer. This first call
        // also shows whether there is a manager to talk to.
        if (TimerResult reload = systemctl({"daemon-reload"}, true); !reload.ok) return reload;
        return systemctl({"enable", "--now", timer.unitName + ".timer"}, false);
    }

    TimerResult removeNow(const std::string& unitName) {
        const std::filesystem::path folder = userUnitFolder();
        removeLeftoversOf(folder, unitName);
        std::error_code code;
        if (!std::filesystem::exists(folder / (unitName + ".timer"), code) &&
            !std::filesystem::exists(folder / (unitName + ".service"), code))
            return {true, false, ""};
        // Disabled first, so no link is left pointing at a removed unit; a manager that cannot be
        // reached still has the files taken away.
        const TimerResult disabled = systemctl({"disable", "--now", unitName + ".timer"}, true);
        bool removed = true;
        for (const char* kind : {".timer", ".service"}) {
            std::filesystem::remove(folder / (unitName + kind), code);
            // Removing a file that is already gone sets no error code, so a unit with just one of
            // its two files still counts as removed.
            removed = removed && !code;
        }
        if (!removed) return {false, false, "cannot remove the units in " + folder.string()};
        if (disabled.ok) systemctl({"daemon-reload"}, true);
        // The outcome of disabling is what the caller gets, so this can be a failure although both
        // files are gone.
        return disabled;
    }

    Log& log_;
    PostToLoop post_;
    std::string systemctl_;
    bool runCommands_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    // Last, so the thread starts after the queue, mutex and flag it uses exist.
    std::thread worker_;
};

}  // namespace

std::filesystem::path userUnitFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // An empty or relative value is passed over in favour of HOME.
    if (config && config[0] == '/') return std::filesystem::path(config) / "systemd" / "user";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home ? home : "") / ".config" / "systemd" / "user";
}

std::optional<std::string> serviceUnitText(const DailyTimer& timer) {
    if (timer.command.empty() || !std::filesystem::path(timer.command[0]).is_absolute()) return std::nullopt;
    std::string line;
    for (const std::string& argument : timer.command) {
        const std::optional<std::string> quoted = unitArgument(argument);
        if (!quoted) return std::nullopt;
        // The command /usr/bin/app with the argument --show gives ExecStart="/usr/bin/app"
        // "--show".
        line += (line.empty() ? "" : " ") + *quoted;
    }
    return "[Unit]\nDescription=" + timer.description + "\n\n[Service]\nType=oneshot\nExecStart=" + line + "\n";
}

std::string timerUnitText(const DailyTimer& timer) {
    char at[16];
    // Hour 7 and minute 5 give 07:05:00, and the calendar line *-*-* 07:05:00 means that time
    // every day.
    std::snprintf(at, sizeof at, "%02d:%02d:00", timer.hour, timer.minute);
    return "[Unit]\nDescription=" + timer.description + "\n\n[Timer]\nOnCalendar=*-*-* " + at + "\nUnit=" +
           timer.unitName + ".service\n\n[Install]\nWantedBy=timers.target\n";
}

std::unique_ptr<UserTimers> makeSystemdUserTimers(Log& log, PostToLoop post, std::string systemctl, bool runCommands) {
    return std::make_unique<SystemdUserTimers>(log, std::move(post), std::move(systemctl), runCommands);
}

}  // namespace engine
