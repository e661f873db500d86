#pragma once
// The one place where the shells start the journal on a ready engine.
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/engine.h"

namespace desktop {

// Starts the journal on engine with the build settings. The handle keeps the journal alive; the
// shell drops it before the engine. Empty while no journal is built in: the engine runs bare.
std::shared_ptr<void> startApplication(engine::Engine& engine, const nlohmann::json& buildSettings);

}  // namespace desktop
