#pragma once
// The journal in an SDL2 window of phone proportions, on the real clocks.
#include <nlohmann/json.hpp>

#include "desktop/options.h"

namespace desktop {

// Returns the process exit status: 1 (with a message naming --headless) when there is no display.
int runWindow(const Options& options, const nlohmann::json& buildSettings);

}  // namespace desktop
