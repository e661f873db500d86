#pragma once
// The journal's colours per division: lobal.colors[role][division] holds six hex digits. A
// division without an entry takes the starter colour of the role, which is written back so the
// colour screen shows what is in use.
#include <string>

#include "engine/scene/geometry.h"

namespace app {

class App;

// The role's colour text for the division, filling in (and storing) the starter colour.
std::string divisionColor(App& app, const std::string& role, const std::string& division);
// The same as a colour to draw with.
engine::Color divisionRgb(App& app, const std::string& role, const std::string& division);
// White or black, whichever stands out more against the role's colour of the division (for a
// text drawn over a colour the user chose).
engine::Color textColorOverRole(App& app, const std::string& role, const std::string& division);

}  // namespace app
