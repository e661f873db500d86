#pragma once
// The rows of the home screen (module reload): for the day, month and division shown, one page
// of indicator rows with their value controls (slider and value text, or dash and check mark)
// and, on the last page, the day's note. Values are stored through the journal's store.
#include <optional>
#include <string>
#include <vector>

#include "engine/render/pango_layouts.h"
#include "engine/scene/display.h"
#include "engine/scene/screen_metrics.h"
#include "toolkit/json.h"

namespace app {

class App;
using qv::Json;

// Builds the rows group of page pg (PAGENUM when nothing); the home screen puts it into its view.
// The rows keep clear of the title and division rows above and of the swipe band (or the
// screen's bottom) below.
engine::GroupPtr reloadData(App& app, std::optional<int> pg = {});

// The faces page `page` lays out at its full sizes: its rows' labels and values, and on the last
// page the note's header and the day's note when it holds text.
std::vector<engine::FontFace> pageFaces(const App& app, int page);

// The home screen's title row (title, day arrows, menu button: 110 units tall) and, this far
// below it, the division row (name and arrows: 80 units tall), in content units.
double homeTitleY(const engine::ScreenMetrics& m);
inline constexpr double kDivisionRowDrop = 115;

}  // namespace app
