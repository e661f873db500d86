// Engine loop and file costs: timers on a virtual clock, and the atomic replace of a data file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/engine.h"
#include "support/engine_config.h"
#include "support/temp_folders.h"

namespace {

// 10,000 one-shot timers spread over one second, scheduled and then run by advancing the clock.
void BM_TenThousandTimers(benchmark::State& state) {
    testsupport::TempFolders folders;
    engine::VirtualClock clock;
    engine::SetWallClock wall(clock, *engine::LocalDateTime::parse("2024-03-01 09:00"));
    engine::Log log;
    log.setEcho(false);
    engine::Files files(folders.documents(), folders.temporary());
    engine::Engine engine(testsupport::engineConfig(clock, wall, files, log));

    int64_t ran = 0;
    for (auto _ : state) {
        for (int i = 0; i < 10'000; ++i) engine.performWithDelay(i % 1000, [&ran] { ++ran; });
        engine.advance(clock, 1000);
    }
    benchmark::DoNotOptimize(ran);
    state.SetItemsProcessed(ran);
}
BENCHMARK(BM_TenThousandTimers)->Unit(benchmark::kMillisecond);

// Replacing a 50 KB month file: temporary file, fsync, rename, fsync of the folder.
void BM_AtomicReplace50KB(benchmark::State& state) {
    testsupport::TempFolders folders;
    engine::Files files(folders.documents(), folders.temporary());
    const std::string bytes(50 * 1024, 'x');
    for (auto _ : state) {
        if (!files.write(engine::Folder::Documents, "wendleDat_Mar.json", bytes)) state.SkipWithError("write failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_AtomicReplace50KB)->Unit(benchmark::kMillisecond);

}  // namespace
