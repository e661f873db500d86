// The whole program started headless on a journal's files, to the home screen and out again
// (the exit save included), paired in every iteration with a program that only reads and parses
// the same files with the same JSON library. Reported: the medians of both and their ratio.
// Run under load, the ratio still holds: each iteration runs the two back to back. A third
// program shows the floor: the same reading and parsing after loading the drawing libraries and
// setting up the system's fonts, as any program that draws text with them must (floor_ms,
// floor_ratio to the yardstick, app_to_floor).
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

void BM_WholeStartUpAgainstReadAndParse(benchmark::State& state) {
    Journal journal(static_cast<int>(state.range(0)));
    // ROZAZED_STARTUP_BINARY runs another build of the program (an earlier one, to compare).
    const char* const other = std::getenv("ROZAZED_STARTUP_BINARY");
    const std::vector<std::string> app = {other ? other : ROZAZED_BINARY, "--headless", "--documents", journal.folders.documents().string(),
                                          "--temp", journal.folders.temporary().string(), "--clock", "2027-03-15 10:00",
                                          "--script", journal.script};
    const std::vector<std::string> yardstick = {READ_AND_PARSE_BINARY, journal.folders.documents().string()};
    const std::vector<std::string> floor = {FONTS_READ_AND_PARSE_BINARY, journal.folders.documents().string()};
    if (run(app).wall < 0 || run(yardstick).wall < 0 || run(floor).wall < 0) {  // the first start settles the files
        state.SkipWithError("the program or a yardstick failed");
        return;
    }
    std::vector<double> apps, yardsticks, floors, appsCpu, yardsticksCpu;
    for (auto _ : state) {
        const Took a = run(app), y = run(yardstick), f = run(floor);
        if (a.wall < 0 || y.wall < 0 || f.wall < 0) {
            state.SkipWithError("the program or a yardstick failed");
            return;
        }
        apps.push_back(a.wall);
        yardsticks.push_back(y.wall);
        floors.push_back(f.wall);
        appsCpu.push_back(a.cpu);
        yardsticksCpu.push_back(y.cpu);
        state.SetIterationTime(a.wall);
    }
    state.counters["app_ms"] = median(apps) * 1e3;
    state.counters["yardstick_ms"] = median(yardsticks) * 1e3;
    state.counters["ratio"] = median(apps) / median(yardsticks);
    state.counters["floor_ms"] = median(floors) * 1e3;
    state.counters["floor_ratio"] = median(floors) / median(yardsticks);
    state.counters["app_to_floor"] = median(apps) / median(floors);
    // CPU time: steadier than the clock on a busy machine, blind to what runs side by side.
    state.counters["app_cpu_ms"] = median(appsCpu) * 1e3;
    state.counters["cpu_ratio"] = median(appsCpu) / median(yardsticksCpu);
    state.counters["files_MB"] = static_cast<double>(journal.bytes) / 1e6;
}
BENCHMARK(BM_WholeStartUpAgainstReadAndParse)->ArgName("months")->Arg(1)->Arg(12)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
