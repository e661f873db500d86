#pragma once
// A bare engine on a virtual clock (no journal) and a renderer, for running scripts through the
// headless runner; and a keyboard target that records what reaches it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "desktop/script_runner.h"
#include "engine/engine.h"
#include "engine/render/renderer.h"
#include "support/engine_config.h"

namespace testsupport {

// Records what reaches the field that has the keyboard.
struct RecordingField : engine::KeyboardTarget {
    std::vector<std::string> calls;
    void typeText(const std::string& utf8) override { calls.push_back("type:" + utf8); }
    void clearAll() override { calls.push_back("clear"); }
    void submit() override { calls.push_back("submit"); }
    void editKey(const std::string& key) override { calls.push_back("key:" + key); }
};

class ScriptFixture : public ::testing::Test {
protected:
    // folder_ is named after the test, so a failed run leaves nothing in another test's way.
    explicit ScriptFixture(const std::string& prefix)
        : folder_(std::filesystem::temp_directory_path() /
                  (prefix + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name())),
          files_(folder_ / "documents", folder_ / "temp"),
          wall_(clock_, engine::LocalDateTime{2024, 3, 1, 8, 30, 0}),
          engine_((log_.setEcho(false), engineConfig(clock_, wall_, files_, log_))),
          renderer_(engine_.config().assetsFolder, log_) {}
    ~ScriptFixture() override {
        std::error_code code;
        std::filesystem::remove_all(folder_, code);
    }

    // Runs the script, its pictures (when withShots) going to shots(); errors_ holds what it said.
    int run(const std::string& script, bool withShots = true) {
        const desktop::ParsedScript parsed = desktop::parseScript(script);
        EXPECT_FALSE(parsed.error) << parsed.error->message;
        errors_.str("");
        desktop::ScriptRunner runner(
            {engine_, clock_, wall_, renderer_, withShots ? std::optional(shots()) : std::nullopt, errors_});
        return runner.run(parsed.commands);
    }

    std::filesystem::path shots() const { return folder_ / "shots"; }

    std::filesystem::path folder_;
    engine::VirtualClock clock_;
    engine::Files files_;
    engine::SetWallClock wall_;
    engine::Log log_;
    engine::Engine engine_;
    engine::Renderer renderer_;
    std::ostringstream errors_;
};

}  // namespace testsupport
