#pragma once
// A launcher that keeps what it was asked to run, for tests of its callers.
#include <string>
#include <vector>

#include "engine/services/launcher.h"

class RecordingLauncher : public engine::Launcher {
public:
    bool installed = true;
    std::vector<std::vector<std::string>> launched;
    bool available(const std::string&) const override { return installed; }
    engine::LaunchResult launch(const std::vector<std::string>& argv) override {
        launched.push_back(argv);
        if (!installed) return {false, argv[0] + " is not installed"};
        return {true, {}};
    }
};
