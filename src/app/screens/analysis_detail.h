#pragma once
// The detail of one analysis result, laid over the result list: the scatter of its pairs of
// days, the days it rests on, r with its 95% interval, its stars and, for a yes/no indicator, the
// other's mean on "yes" days against "no" days.
#include <string>

#include "engine/scene/display.h"

namespace app {

class App;

// The detail of other in the analysis of selected in direction ("backwards" or "forwards") at
// offset days, over the result list in APPdetailsGroup, where the back key and its exit button
// close it. Returns the panel, or nothing when the analysis has no such result.
engine::GroupPtr openResultDetail(App& app, const std::string& selected, const std::string& direction,
                                  const std::string& other, int offset);

// Makes the detail reachable by the navigator as screen::resultDetail with
// {selected, direction, other, offset}.
void registerResultDetail(App& app);

}  // namespace app
