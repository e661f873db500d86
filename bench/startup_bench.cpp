// The whole program started headless on a journal's files, to the home screen and out again
// (the exit save included), paired in every iteration with a program that only reads and parses
// the same files with the same JSON library (ratio). A third program is the floor: the same
// reading and parsing after loading the drawing libraries and setting up the system's fonts, as
// any program that draws text with them must, and the exit's writes (floor_ms, app_to_floor); a
// fourth, that floor as the program set its fonts up and wrote at exit before (floor_before_ms).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/journal_year.h"
#include "support/temp_folders.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// months: the March file alone (1) or the whole year (12), each with every indicator.
struct Journal {
    testsupport::TempFolders folders;
    std::string script = (folders.temporary().parent_path() / "exit.script").string();
    size_t bytes = 0;

    explicit Journal(int months) {
        auto put = [&](const std::string& name, const std::string& text) {
            testsupport::TempFolders::put(folders.documents() / name, text);
            bytes += text.size();
        };
        put("Defaults.json", R"({"UID":"FF17741234567","shortTitle":true,"patchedJune":true})");
        put("indicators_data.json", qv::encodeIndented(testsupport::yearIndicators()));
        for (int m = months == 12 ? 0 : 2; m < (months == 12 ? 12 : 3); ++m)
            put(std::string("wendleDat_") + testsupport::kYearMonths[m] + ".json",
                qv::encodeIndented(testsupport::yearMonth(testsupport::yearMonthDays(m), testsupport::yearMonthYear(m))));
        testsupport::TempFolders::put(script, "expect \"Indicator 1\"\nevent exit\n");
    }
};

struct Took {
    double wall = -1, cpu = 0;  // seconds; wall < 0 when the process failed
};

// The time the process took, on the clock and in CPU (user and system) time.
Took run(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = Clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return {};
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return {std::chrono::duration<double>(Clock::now() - start).count(), seconds(usage.ru_utime) + seconds(usage.ru_stime)};
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The medians of one program's runs, on the clock and in CPU time.
struct Runs {
    std::vector<double> wall, cpu;
    void add(const Took& t) {
        wall.push_back(t.wall);
        cpu.push_back(t.cpu);
    }
};

// Each iteration runs the program and the four yardsticks back to back, so a busy machine slows
// all alike. The goals: a year's start-up at most 1.5x the bare read and parse (ratio), a
// month's at most 1.25x the floor (app_to_floor), and the floor lower than the floor as the
// program started before (floor_to_before).
void BM_WholeStartUpAgainstReadAndParse(benchmark::State& state) {
    const int months = static_cast<int>(state.range(0));
    Journal journal(months);
    const std::string documents = journal.folders.documents().string();
    // ROZAZED_STARTUP_BINARY runs another build of the program instead; ROZAZED_STARTUP_BEFORE runs
    // an earlier build beside it in every iteration (before_ms, app_to_before).
    const char* const other = std::getenv("ROZAZED_STARTUP_BINARY");
    const char* const before = std::getenv("ROZAZED_STARTUP_BEFORE");
    const auto startUp = [&](const std::string& binary) {
        return std::vector<std::string>{binary, "--headless", "--documents", documents, "--temp", journal.folders.temporary().string(),
                                        "--clock", "2027-03-15 10:00", "--script", journal.script};
    };
    const std::vector<std::string> app = startUp(other ? other : ROZAZED_BINARY), earlier = startUp(before ? before : "");
    const std::vector<std::string> yardstick = {READ_AND_PARSE_BINARY, documents};
    const std::vector<std::string> plainYardstick = {READ_AND_PARSE_BINARY, "--plain", documents};
    // The exit writes the indicator list and the months in memory of the current and the previous.
    std::vector<std::string> exitFiles = {"indicators_data.json", "wendleDat_Mar.json"};
    if (months == 12) exitFiles.push_back("wendleDat_Feb.json");
    std::vector<std::string> floor = {FONTS_READ_AND_PARSE_BINARY, documents}, floorBefore = {FONTS_READ_AND_PARSE_BINARY, "--as-before", documents};
    floor.insert(floor.end(), exitFiles.begin(), exitFiles.end());
    floorBefore.insert(floorBefore.end(), exitFiles.begin(), exitFiles.end());
    std::vector<const std::vector<std::string>*> programs = {&app, &yardstick, &floor, &floorBefore, &plainYardstick};
    if (before) programs.push_back(&earlier);
    for (const auto* program : programs)  // the first start settles the files
        if (run(*program).wall < 0) {
            state.SkipWithError(("the program or a yardstick failed: " + program->front()).c_str());
            return;
        }
    Runs runs[6];
    for (auto _ : state) {
        Took took[6];
        for (size_t i = 0; i < programs.size(); ++i) took[i] = run(*programs[i]);
        for (size_t i = 0; i < programs.size(); ++i)
            if (took[i].wall < 0) {
                state.SkipWithError(("the program or a yardstick failed: " + programs[i]->front()).c_str());
                return;
            }
        for (size_t i = 0; i < programs.size(); ++i) runs[i].add(took[i]);
        state.SetIterationTime(took[0].wall);
    }
    const Runs &apps = runs[0], &yardsticks = runs[1], &floors = runs[2], &floorsBefore = runs[3], &plainYardsticks = runs[4];
    state.counters["app_ms"] = median(apps.wall) * 1e3;
    state.counters["yardstick_ms"] = median(yardsticks.wall) * 1e3;
    state.counters["ratio"] = median(apps.wall) / median(yardsticks.wall);
    // The same read and parse into the library's plain values, whose objects are maps.
    state.counters["plain_yardstick_ms"] = median(plainYardsticks.wall) * 1e3;
    state.counters["plain_ratio"] = median(apps.wall) / median(plainYardsticks.wall);
    state.counters["plain_cpu_ratio"] = median(apps.cpu) / median(plainYardsticks.cpu);
    state.counters["floor_ms"] = median(floors.wall) * 1e3;
    state.counters["floor_before_ms"] = median(floorsBefore.wall) * 1e3;
    state.counters["floor_to_before"] = median(floors.wall) / median(floorsBefore.wall);
    state.counters["app_to_floor"] = median(apps.wall) / median(floors.wall);
    // CPU time: steadier than the clock on a busy machine, blind to what runs side by side (and
    // to the waits for the disk).
    state.counters["app_cpu_ms"] = median(apps.cpu) * 1e3;
    state.counters["cpu_ratio"] = median(apps.cpu) / median(yardsticks.cpu);
    state.counters["floor_cpu_ms"] = median(floors.cpu) * 1e3;
    state.counters["floor_before_cpu_ms"] = median(floorsBefore.cpu) * 1e3;
    state.counters["cpu_app_to_floor"] = median(apps.cpu) / median(floors.cpu);
    if (before) {
        state.counters["before_ms"] = median(runs[5].wall) * 1e3;
        state.counters["app_to_before"] = median(apps.wall) / median(runs[5].wall);
        state.counters["before_cpu_ms"] = median(runs[5].cpu) * 1e3;
        state.counters["before_ratio"] = median(runs[5].wall) / median(yardsticks.wall);
        state.counters["before_to_floor_before"] = median(runs[5].wall) / median(floorsBefore.wall);
    }
    state.counters["files_MB"] = static_cast<double>(journal.bytes) / 1e6;
}
BENCHMARK(BM_WholeStartUpAgainstReadAndParse)->ArgName("months")->Arg(1)->Arg(12)->Iterations(25)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
