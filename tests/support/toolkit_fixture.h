/*
 * Bundles the folders, clocks, files and quiet log from which platform() builds a qv::Platform,
 * without starting an engine.
 */
#pragma once
// A toolkit's platform on fresh folders and a wall clock set to a chosen moment.
#include <memory>
#include <string>

#include "engine/scene/clock.h"
#include "engine/services/files/files.h"
#include "engine/log.h"
#include "support/temp_folders.h"
#include "toolkit/toolkit_core.h"

namespace testsupport {

struct PlatformParts {
    // The moment must be one that LocalDateTime::parse accepts, in the form of the default.
    explicit PlatformParts(const std::string& moment = "2027-03-15 10:00")
        : wall(ticks, *engine::LocalDateTime::parse(moment)), files(folders.documents(), folders.temporary()) {
        log.setEcho(false);
    }
    qv::Platform platform(const std::string& environment = "device") {
        qv::DeviceInfo device;
        device.environment = environment;
        return qv::Platform{files, log, wall, device, engine::ScreenMetrics{}};
    }
    void setClock(const std::string& moment) { wall.set(*engine::LocalDateTime::parse(moment)); }

    // Order matters: files is built from folders and wall from ticks, so those two are declared
    // first.
    TempFolders folders;
    engine::VirtualClock ticks;
    engine::SetWallClock wall;
    engine::Files files;
    engine::Log log;
};

}  // namespace testsupport
