#pragma once
// Runs parsed script commands against an engine on a virtual clock, as a person would act on the
// screen: touches in content units, typing into the field that has the keyboard, pictures and
// dumps of what is visible.
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "desktop/script.h"
#include "engine/engine.h"
#include "engine/render/renderer.h"
#include "engine/services/notifications/notifier.h"

namespace desktop {

struct RunnerSetup {
    engine::Engine& engine;
    engine::VirtualClock& clock;   // the engine's monotonic clock
    engine::SetWallClock& wall;    // the engine's wall clock
    engine::Renderer& renderer;
    std::optional<std::filesystem::path> shots;  // where shot and dump write; none: they fail
    std::ostream& errors;                        // messages for a person, one a line
    // Polled between commands and loop turns: the number of a signal that asks the run to end
    // cleanly (the exit event is raised first), or 0.
    std::function<int()> pendingSignal = [] { return 0; };
    // The notifications the journal sent, listed at the end of each dump; none: not listed.
    const engine::Notifier* notifier = nullptr;
};

// Virtual time between the down and the up of a tap, and between the moves of a drag.
inline constexpr int64_t kTapHoldMs = 50;
inline constexpr int64_t kFrameMs = 33;
// How long "url @FILE" waits (real time, the loop running) for FILE to appear.
inline constexpr int64_t kUrlFileWaitMs = 15000;

class ScriptRunner {
public:
    explicit ScriptRunner(RunnerSetup setup) : s_(std::move(setup)) {}

    // Runs every command in order. Returns the exit status: 0 when all ran (or the app asked to
    // exit, after the exit event), 1 when an expectation or a tap target failed, 2 when a command
    // could not run (no keyboard, no --shots, a write failed), 128 + n after signal n.
    int run(const std::vector<ScriptCommand>& commands);

    // No script: lets the app run on virtual time until it asks to exit or has nothing left to
    // wait for; then raises the exit event. Returns 0 (128 + n after signal n).
    int runUntilExit();

private:
    struct Failure {
        int status;
        std::string message;
    };
    using Result = std::optional<Failure>;

    Result execute(const ScriptCommand& c);
    Result tapAt(engine::Point p);
    Result tapFound(const ScriptCommand& c);
    Result drag(const ScriptCommand& c);
    Result touch(int finger, engine::TouchPhase phase, double x, double y);
    Result type(const std::string& text);
    Result withKeyboard(const char* command, const std::function<void(engine::KeyboardTarget&)>& act);
    Result shot(const std::string& name);
    Result dump(const std::string& name);
    Result expectText(const std::string& text, bool wanted);
    std::optional<std::filesystem::path> shotPath(const std::string& name, const char* extension, Result& failure);
    void advance(int64_t ms);
    void idle(int64_t ms);
    Result openUrl(const std::string& address);
    void raise(engine::AppEvent event);
    int finishWithExit();

    RunnerSetup s_;
};

}  // namespace desktop
