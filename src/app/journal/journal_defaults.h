#pragma once
// The defaults of the settings record and the starter list of indicators.
#include <string>

#include "toolkit/json.h"

namespace app {

using qv::Json;

// The defaults record of the settings: orderedDivs, colors, useDropBox, DBsetup, uselock,
// KOValias, experience, curMonth, sound, forceSound, noTabBtns, divisions.
Json makeGlobalist(const Json& defaultColors, const std::string& currentMonth);

// The eight suggested indicators of a first start.
Json starterIndicators();

}  // namespace app
