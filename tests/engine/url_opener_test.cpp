/*
 * Checks how a web address is vetted and passed to `xdg-open`, and how programs are started and
 * their failures reported. The opener tests use a launcher that records argument lists, so no
 * browser starts. The process launcher tests run real programs and look at files, exit statuses
 * and elapsed time.
 */
#include "engine/services/browser/url_opener.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "recording_launcher.h"
#include "temp_folder.h"

namespace {

TEST(UrlOpener, PassesTheAddressAsOneArgument) {
    engine::Log log;
    log.setEcho(false);
    RecordingLauncher launcher;
    auto opener = engine::makeUrlOpener(launcher, log);
    // The `&`, `?` and `%` must arrive unchanged: a shell would cut the address at the first `&`,
    // and a second round of encoding would alter the `%3A`.
    const std::string address =
        "https://auth.example.org/oauth2/authorize?response_type=token&client_id=abc123&"
        "redirect_uri=zizerovevozad%3A%2F%2Forg.example.app%2F&state=f00d";
    const auto result = opener->open(address);
    EXPECT_TRUE(result.ok) << result.error;
    // An assertion that stops the test, because the next line reads element 0.
    ASSERT_EQ(launcher.launched.size(), 1u);
    EXPECT_EQ(launcher.launched[0], (std::vector<std::string>{"xdg-open", address}));
}

TEST(UrlOpener, RefusesAddressesThatAreNotPlainWebAddresses) {
    engine::Log log;
    log.setEcho(false);
    RecordingLauncher launcher;
    auto opener = engine::makeUrlOpener(launcher, log);
    // Pairs an address with a fragment its error must contain. The order of checks shows in some:
    // the one with both a quote and blanks has to be reported for the quote. "--help" would
    // otherwise reach the program as an option.
    const std::pair<std::string, std::string> cases[] = {
        {"", "empty"},
        {"https://example.org/a form", "blank"},
        {"https://example.org/\"; rm -rf ~; \"", "quote"},
        {"https://example.org/it's", "quote"},
        {"https://example.org/`id`", "percent-encoded"},
        {"https://example.org/\nsecond line", "percent-encoded"},
        {"https://example.org/<script>", "percent-encoded"},
        {"https://example.org/100%", "two hexadecimal digits"},
        {"--help", "only http and https"},
        {"file:///etc/passwd", "only http and https"},
        {"javascript:alert(1)", "only http and https"},
        {"https://", "no host"},
        {"https:///path", "no host"},
    };
    for (const auto& [address, errorPart] : cases) {
        const auto result = opener->open(address);
        EXPECT_FALSE(result.ok) << address;
        EXPECT_NE(result.error.find(errorPart), std::string::npos) << address << ": " << result.error;
    }
    // One check after the loop covers every case, since the launcher keeps all calls: a refusal
    // has to come before anything is started.
    EXPECT_TRUE(launcher.launched.empty());
}

TEST(ProcessLauncher, RunsTheProgramWithItsArgumentsVerbatim) {
    TempFolder folder;
    engine::Log log;
    log.setEcho(false);
    const auto script = folder / "show-args";
    const auto out = folder / "args.txt";
    // The script writes to a second file and renames it when done, so once `args.txt` exists its
    // content is complete. The temporary stream closes at the end of this statement, before the
    // script is run.
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << (folder / "args.part").string() << "'\nmv '"
                          << (folder / "args.part").string() << "' '" << out.string() << "'\n";
    ::chmod(script.c_str(), 0755);
    auto launcher = engine::makeProcessLauncher(log);
    // The first element is the program, so the script prints the other three. Had a shell expanded
    // the second argument, a file named `injected` would appear.
    const std::vector<std::string> argv = {script.string(), "two words", "$(touch injected)", "'; echo quoted"};
    ASSERT_TRUE(launcher->launch(argv).ok);

    // The program runs detached; wait for its output (the limit only guards a broken build).
    for (int i = 0; i < 5000 && !std::filesystem::exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // If the wait ran out, the file doesn't open, `lines` stays empty and the comparison fails.
    std::ifstream in(out);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"two words", "$(touch injected)", "'; echo quoted"}));
    // The name is relative, so both the script's folder and the current directory are searched.
    EXPECT_FALSE(std::filesystem::exists(folder / "injected"));
    EXPECT_FALSE(std::filesystem::exists("injected"));
}

TEST(ProcessLauncher, AMissingProgramIsAClearError) {
    engine::Log log;
    log.setEcho(false);
    auto launcher = engine::makeProcessLauncher(log);
    EXPECT_FALSE(launcher->available("rozazed-no-such-program"));
    const auto result = launcher->launch({"rozazed-no-such-program", "x"});
    // The missing program is reported by `launch` itself, although a program that does exist runs
    // detached.
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "rozazed-no-such-program is not installed");
}

// Run to its end: status 0 is success, any other status is told with what it means, and a
// program still running when the wait is over counts as started.
TEST(ProcessLauncher, RunToItsEndTellsTheExitStatus) {
    engine::Log log;
    log.setEcho(false);
    auto launcher = engine::makeProcessLauncher(log);
    EXPECT_TRUE(launcher->runToEnd({"sh", "-c", "exit 0"}, 5000).ok);
    // The limit of 5000 ms is far more than `sh` needs, so the result comes from the exit status
    // and not from the wait running out.
    const engine::LaunchResult three = launcher->runToEnd({"sh", "-c", "exit 3"}, 5000);
    EXPECT_FALSE(three.ok);
    EXPECT_EQ(three.error, "sh ended with status 3 (no program was found to do it)");
    const auto begin = std::chrono::steady_clock::now();
    // The program sleeps 2000 ms against a limit of 200. Returning within 1500 proves that the
    // call didn't wait for the end, with room for a slow machine.
    EXPECT_TRUE(launcher->runToEnd({"sh", "-c", "sleep 2"}, 200).ok);
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(1500)) << "it waited past its limit";
    // Not being found is an error even here, and isn't mistaken for a program that is still
    // running.
    EXPECT_EQ(launcher->runToEnd({"rozazed-no-such-program"}, 200).error, "rozazed-no-such-program is not installed");
}

}  // namespace
