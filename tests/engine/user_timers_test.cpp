// The reminder's systemd user units: written into $XDG_CONFIG_HOME/systemd/user, enabled and
// removed through a stand-in systemctl that records its arguments (the user's own service
// manager is never asked), checked with systemd-analyze verify where it is installed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "engine/services/user_timers/user_timers.h"
#include "service_loop.h"
#include "support/command_output.h"
#include "support/isolated_xdg.h"

namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Each test runs the real timer code against a shell script that stands in for systemctl. xdg is
// declared first, so the XDG variables already point at fresh folders when the other members are
// built, and the folders go last. SetUp only names the two paths; a test must call fakeSystemctl
// before it hands fake to the timers.
class UserTimersTest : public ::testing::Test {
protected:
    void SetUp() override {
        log.setEcho(false);
        calls = xdg.root() / "systemctl-calls";
        fake = xdg.root() / "systemctl";
    }
    // A systemctl that notes each call and exits with failStatus for daemon-reload.
    void fakeSystemctl(int failStatus = 0) {
        // "$*" joins the arguments with spaces, so every call adds one line to the calls file. The
        // subcommand is $2 because $1 is --user. The temporary stream closes at the end of this
        // statement, so the script is complete before it is made executable.
        std::ofstream(fake) << "#!/bin/sh\necho \"$*\" >> '" << calls.string() << "'\n"
                            << "[ \"$2\" = daemon-reload ] && exit " << failStatus << "\nexit 0\n";
        ::chmod(fake.c_str(), 0755);
    }
    // Turns the callback interface into a plain call: it starts the work, then runs the loop until
    // done has stored a result. After 30 seconds without one the test fails and a default result
    // is returned, so the caller can still go on.
    engine::TimerResult wait(std::unique_ptr<engine::UserTimers>& timers, bool install) {
        std::optional<engine::TimerResult> result;
        const auto done = [&](const engine::TimerResult& r) { result = r; };
        if (install) timers->install(timer, done);
        else timers->remove(timer.unitName, done);
        EXPECT_TRUE(loop.runUntil([&] { return result.has_value(); }, std::chrono::seconds(30)));
        return result.value_or(engine::TimerResult{});
    }

    testsupport::IsolatedXdg xdg;
    engine::Log log;
    ServiceLoop loop;
    fs::path calls, fake;
    // The last argument holds a space, quotes, a percent sign, a dollar and a backslash, all
    // characters with a meaning in a unit's command line. The time 7, 5 must come out padded, as
    // 07:05:00.
    engine::DailyTimer timer{"rozazed-reminder", "Orvane Rozazed daily reminder to record",
                             {"/bin/true", "--remind", "--documents", "/tmp/my \"journal\" 100% $HOME\\x"}, 7, 5};
};

TEST_F(UserTimersTest, InstallWritesBothUnitsAndEnablesTheTimerRemoveTakesThemAway) {
    fakeSystemctl();
    auto timers = engine::makeSystemdUserTimers(log, loop.poster(), fake.string());
    const fs::path folder = xdg.root() / "config" / "systemd" / "user";
    EXPECT_EQ(engine::userUnitFolder(), folder);
    // What killed writes of the units left goes with the next install or removal; another
    // program's files in the shared folder stay.
    const auto plantLeftovers = [&folder] {
        fs::create_directories(folder);
        for (const char* name : {".rozazed-reminder.timer.tmp123", ".rozazed-reminder.service.tmp9", ".other.timer.tmp5"})
            std::ofstream(folder / name) << "[Timer]\n";
    };
    const auto leftoversLeft = [&folder] {
        return fs::exists(folder / ".rozazed-reminder.timer.tmp123") || fs::exists(folder / ".rozazed-reminder.service.tmp9");
    };
    plantLeftovers();
    ASSERT_TRUE(wait(timers, true).ok);
    EXPECT_FALSE(leftoversLeft());
    EXPECT_TRUE(fs::exists(folder / ".other.timer.tmp5"));
    const std::string service = readAll(folder / "rozazed-reminder.service");
    const std::string timerText = readAll(folder / "rozazed-reminder.timer");
    // Every argument is quoted on its own. Inside, a quote or backslash gains a backslash, %
    // becomes %% and $ becomes $$, since systemd would otherwise expand them as a specifier or a
    // variable.
    EXPECT_NE(service.find("ExecStart=\"/bin/true\" \"--remind\" \"--documents\" "
                           "\"/tmp/my \\\"journal\\\" 100%% $$HOME\\\\x\"\n"),
              std::string::npos)
        << service;
    EXPECT_NE(timerText.find("OnCalendar=*-*-* 07:05:00\n"), std::string::npos) << timerText;
    EXPECT_NE(timerText.find("WantedBy=timers.target"), std::string::npos);
    // The whole text is compared, so order counts too: the manager must reload its units before it
    // is asked to enable the new one.
    EXPECT_EQ(readAll(calls), "--user daemon-reload\n--user enable --now rozazed-reminder.timer\n");
    if (!testsupport::commandOutput("command -v systemd-analyze").empty()) {
        // commandOutput returns standard output alone, so the messages on standard error are
        // merged in and the exit status is printed as a last line, rc=0 on success.
        const std::string verify = testsupport::commandOutput("systemd-analyze verify '" + (folder / "rozazed-reminder.service").string() +
                                                              "' '" + (folder / "rozazed-reminder.timer").string() + "' 2>&1; echo rc=$?");
        EXPECT_NE(verify.find("rc=0"), std::string::npos) << verify;
        EXPECT_EQ(verify.find("deprecated"), std::string::npos) << verify;
    }

    // Planted again because the install above cleared them; this time the removal has to do it.
    plantLeftovers();
    ASSERT_TRUE(wait(timers, false).ok);
    EXPECT_FALSE(leftoversLeft());
    EXPECT_FALSE(fs::exists(folder / "rozazed-reminder.service"));
    EXPECT_FALSE(fs::exists(folder / "rozazed-reminder.timer"));
    // The calls file still holds the install's two lines, so the disable call is searched for, not
    // compared with the whole.
    EXPECT_NE(readAll(calls).find("--user disable --now rozazed-reminder.timer\n"), std::string::npos);
}

TEST_F(UserTimersTest, NoServiceManagerIsToldAndTheFilesStillGoWhenRemoved) {
    fakeSystemctl(1);
    auto timers = engine::makeSystemdUserTimers(log, loop.poster(), fake.string());
    engine::TimerResult installed = wait(timers, true);
    EXPECT_FALSE(installed.ok);
    EXPECT_TRUE(installed.noServiceManager);
    EXPECT_TRUE(log.contains("reminder timer:"));
    // The first case had a systemctl that ran and failed; here there is no program at that path at
    // all. Both must end in noServiceManager.
    auto missing = engine::makeSystemdUserTimers(log, loop.poster(), (xdg.root() / "no-such-systemctl").string());
    EXPECT_TRUE(wait(missing, true).noServiceManager);
    // The result is ignored on purpose: what matters is that the timer file is gone even when
    // systemctl cannot be run.
    wait(missing, false);
    EXPECT_FALSE(fs::exists(engine::userUnitFolder() / "rozazed-reminder.timer"));
}

TEST_F(UserTimersTest, ACommandThatCannotBeAUnitLineIsRefused) {
    EXPECT_FALSE(engine::serviceUnitText({"x", "", {"relative/rozazed"}, 1, 0}));
    // A line break inside an argument would end the ExecStart line early, so no text is given,
    // just as for a program without an absolute path above.
    EXPECT_FALSE(engine::serviceUnitText({"x", "", {"/bin/true", "two\nlines"}, 1, 0}));
    EXPECT_TRUE(engine::serviceUnitText({"x", "", {"/bin/true"}, 1, 0}));
}

}  // namespace
