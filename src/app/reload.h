#pragma once
// The rows of the home screen (module reload): for the day, month and division shown, one page
// of indicator rows with their value controls (slider and value text, or dash and check mark)
// and, on the last page, the day's note. Every stored value rewrites the shown month's file.
#include <optional>
#include <string>

#include "engine/display.h"
#include "toolkit/json.h"

namespace app {

class App;
using qv::Json;

// Builds the rows group of page pg (PAGENUM when nothing); the home screen puts it into its view.
engine::GroupPtr reloadData(App& app, std::optional<int> pg = {});

// Writes didata[MONTH] with all its divisions as the shown month's file. True when written.
bool saveShownMonth(App& app);
// Stores value as day NUMDAY of name in the shown month and division, then writes the month file.
bool storeDayValue(App& app, const std::string& name, const Json& value);

// The text a numeric row shows for a value ("5", "36.5").
std::string valueText(double value);

}  // namespace app
