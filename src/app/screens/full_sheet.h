#pragma once
// An opaque sheet over the whole screen in the settings slot, for the overlays that cover the
// home screen entirely (analysis results, the report).
#include <string>

#include "engine/scene/display.h"

namespace app {

class App;

// Hides the swipe band, closes what the settings slot held and places there a group named name
// holding the touch mask and a dark sheet that takes every touch. Returns the group to fill.
engine::GroupPtr openFullSheet(App& app, const std::string& name);

}  // namespace app
