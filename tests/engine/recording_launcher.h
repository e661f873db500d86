#pragma once
// A launcher that keeps what it was asked to run, for tests of its callers. A program run to its
// end ends with exitStatus.
#include <string>
#include <vector>

#include "engine/services/launcher.h"

class RecordingLauncher : public engine::Launcher {
public:
    bool installed = true;
    int exitStatus = 0;
    std::vector<std::vector<std::string>> launched;
    bool available(const std::string&) const override { return installed; }
    engine::LaunchResult launch(const std::vector<std::string>& argv) override {
        launched.push_back(argv);
        if (!installed) return {false, argv[0] + " is not installed"};
        return {true, {}};
    }
    engine::LaunchResult runToEnd(const std::vector<std::string>& argv, int64_t) override {
        engine::LaunchResult result = launch(argv);
        if (result.ok && exitStatus != 0) return {false, argv[0] + " ended with status " + std::to_string(exitStatus)};
        return result;
    }
};
