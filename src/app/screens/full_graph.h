#pragma once
// The full graph: one indicator's whole stored history, one column per division of the day, time
// running down the screen from today at the top, with a tic at the end of every month.
#include <string>

#include "engine/scene/display.h"

namespace app {

class App;

// Opens the full graph of the indicator called item (the first indicator when none is called
// so) over the current scene, held in APPdetailsGroup so the back key closes it, as does its exit
// button. Returns true.
bool longGraph(App& app, const std::string& item);

}  // namespace app
