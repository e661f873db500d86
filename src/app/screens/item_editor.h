#pragma once
// The item editor (questionDetails of app_utils): the full-screen panel that creates, changes or
// deletes one indicator definition. Held in APPsettingsGroup while open.
#include <optional>
#include <string>

#include "engine/scene/display.h"
#include "toolkit/json.h"

namespace app {

class App;
using qv::Json;

// Opens the editor for the first indicator whose name is labelName (a tap on a row's name).
engine::GroupPtr questionDetails(App& app, const std::string& labelName);
// Opens the editor for a new indicator with this record (the menu's add button passes
// {"name": "?", "itype": "numeric", "round": true, "max": 10}).
engine::GroupPtr questionDetailsNew(App& app, Json record);

// The record the menu's add button opens.
Json newIndicatorRecord();

}  // namespace app
