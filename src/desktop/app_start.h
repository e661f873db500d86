#pragma once
// The one place where the shells start the journal on a ready engine.
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/services/native_services.h"

namespace desktop {

// Starts the journal on engine with the build settings and the shell's native services, which
// must outlive it. The handle keeps the journal alive; the shell drops it before the services and
// the engine. Empty while no journal is built in: the engine runs bare.
std::shared_ptr<void> startApplication(engine::Engine& engine, const nlohmann::json& buildSettings,
                                       engine::NativeServices& services);
// Drops the journal at the end of the process (its files are saved by then); memory the system
// takes back anyway is left to it.
void endApplication(std::shared_ptr<void>& app);

// Whether a save of the journal behind the handle failed (or was refused) during the run.
bool anySaveFailed(const std::shared_ptr<void>& application);

}  // namespace desktop
