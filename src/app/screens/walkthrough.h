#pragma once
// The walkthrough: a guided tour laid over the live screens, one step at a time, each with a
// short text and arrows pointing at the controls it names. Opened by name (screen::walkthrough)
// with {"scope": the scene to go to at its end}.
#include <vector>

#include "engine/render/pango_layouts.h"
#include "engine/scene/display.h"

namespace app {

class App;

// Where the arrow picture's point is, as a fraction of its height above its centre.
inline constexpr double kArrowTip = 0.40;

// The point of a walkthrough arrow on the content canvas.
engine::Point arrowTip(const engine::DisplayObject& arrow);

void registerWalkthrough(App& app);

// The faces the tour's first step lays out at full size: its text (fitted smaller only when too
// long for its box) and its buttons' labels.
std::vector<engine::FontFace> walkthroughFaces(const App& app);

}  // namespace app
