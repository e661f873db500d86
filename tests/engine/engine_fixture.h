#pragma once
// A fresh engine on a virtual clock with its own temporary folders, for engine tests.
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/engine.h"

namespace engine::testing {

// A folder under the system's temporary directory, removed with everything in it at the end.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "rozazed-test-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

struct EngineFixture {
    TempFolder folder;
    VirtualClock clock;
    SetWallClock wall{clock, *LocalDateTime::parse("2024-03-01 09:00")};
    Log log;
    Files files{folder.path() / "documents", folder.path() / "temporary"};
    Engine engine{[this] {
        log.setEcho(false);
        EngineConfig config;
        config.ticks = &clock;
        config.wall = &wall;
        config.files = &files;
        config.log = &log;
        return config;
    }()};

    void tap(double x, double y) {
        engine.touch(1, TouchPhase::Began, x, y);
        engine.touch(1, TouchPhase::Ended, x, y);
    }
};

}  // namespace engine::testing
