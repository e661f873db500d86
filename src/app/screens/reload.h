#pragma once
// The rows of the home screen (module reload): for the day, month and division shown, one page
// of indicator rows with their value controls (slider and value text, or dash and check mark)
// and, on the last page, the day's note. Values are stored through the journal's store.
#include <optional>
#include <string>

#include "engine/scene/display.h"
#include "toolkit/json.h"

namespace app {

class App;
using qv::Json;

// Builds the rows group of page pg (PAGENUM when nothing); the home screen puts it into its view.
engine::GroupPtr reloadData(App& app, std::optional<int> pg = {});

}  // namespace app
