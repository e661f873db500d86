#pragma once
// The engine's config on a test's own clocks, folders and log; the rest left at its defaults.
#include "engine/engine.h"

namespace testsupport {

inline engine::EngineConfig engineConfig(const engine::Clock& ticks, const engine::WallClock& wall, engine::Files& files,
                                         engine::Log& log) {
    engine::EngineConfig config;
    config.ticks = &ticks;
    config.wall = &wall;
    config.files = &files;
    config.log = &log;
    return config;
}

}  // namespace testsupport
