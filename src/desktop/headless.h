#pragma once
// The journal without a window: a virtual clock, driven by a script or left to run until exit.
#include <nlohmann/json.hpp>

#include "desktop/options.h"

namespace desktop {

// Returns the process exit status.
int runHeadless(const Options& options, const nlohmann::json& buildSettings);

}  // namespace desktop
