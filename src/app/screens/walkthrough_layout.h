#pragma once
// Where the walkthrough's text box and corner icons go: where they leave uncovered the controls
// the step talks about and, for the icons, every control on the screen beneath the tour.
#include <vector>

#include "engine/scene/display.h"
#include "engine/scene/screen_metrics.h"

namespace app::wt {

// What a person may tap or read beneath the tour: every shown object with a touch or tap
// listener, and every text, outside `own`; covers, sheets, bands and columns (wider than most of
// the screen or taller than half of it) are backgrounds, not controls.
std::vector<engine::Bounds> screenControls(const engine::Group& root, const engine::Group* own,
                                           const engine::ScreenMetrics& m);

bool overlapsAny(const engine::Bounds& box, const std::vector<engine::Bounds>& others);

// The centre of a square icon of this size: preferred when it covers none of the obstacles, else
// the nearest clear place along the bottom edge, then along the top edge; preferred when none is.
engine::Point clearIconPlace(engine::Point preferred, double size, const std::vector<engine::Bounds>& obstacles,
                             const engine::ScreenMetrics& m);

struct BoxPlace {
    double centreY = 0, height = 0;
};
// The text box (width wide, centred across the screen): at preferredY and height when that covers
// none of the controls nor the others, else the nearest clear height on the screen, else the
// same with the box shrunk to smallestHeight, else clear of the controls alone; where nothing is
// clear, the place that covers the least of the controls.
BoxPlace clearBoxPlace(double preferredY, double height, double smallestHeight, double width,
                       const std::vector<engine::Bounds>& controls, const std::vector<engine::Bounds>& others,
                       const engine::ScreenMetrics& m);

}  // namespace app::wt
