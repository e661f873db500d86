#pragma once
// The journal's start-up: reading the settings, the indicator list and the month files, the
// one-time repairs of files from older releases, the first start of an installation, and the hand
// over to the home scene "indicators".
#include <memory>

#include <nlohmann/json.hpp>

#include "app/app.h"

namespace engine {
struct NativeServices;
}

namespace app {

// Builds the journal on a ready engine and runs its start-up. buildSettings is the build's
// settings file (an object, or null for none). services, when given, are the shell's: their
// device receives the requests to hide the status bar and the home indicator, and their busy
// indicator is the one the spinner shows; they must outlive the App. The App lives as long as
// the returned handle; drop it before the services and the engine.
std::shared_ptr<App> startJournal(engine::Engine& engine, const nlohmann::json& buildSettings,
                                  engine::NativeServices* services = nullptr);

// The start-up steps, once per process, on an App that has just been made. Without an engine
// (tests and benchmarks) the steps that need a screen or the loop are left out.
void runStartup(App& app);

// Connects the journal's other modules (screens, services) to a new App; called by startJournal
// before the start-up steps, so the scenes exist when start-up goes to the home scene.
void connectModules(App& app);

}  // namespace app
