#pragma once
// The walkthrough's steps (WTscenes): what each step says, where its text box sits, which
// controls its arrows point at, and what it opens so that those controls are on screen.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/display.h"
#include "engine/scene/screen_metrics.h"

namespace app {

class App;

namespace wt {

// An arrow's centre relative to the screen centre, as fractions of the full visible width and
// height, and its rotation in degrees clockwise (0 points up).
struct ArrowPlace {
    double x = 0, y = 0, rotation = 0;
};

struct Arrow {
    // The control pointed at: an object name, or a prefix ending in ':' for the first shown
    // object whose name starts with it ("label:" is the top-most row's name). The first entry
    // that is shown is taken.
    std::vector<std::string> controls;
    ArrowPlace place;
    // Screens more than twice, and more than 2.2 times, as tall as they are wide.
    std::optional<ArrowPlace> tall, taller;
    // Where a misplaced arrow aims instead: this point of the control's box (0,0 its top-left
    // corner, 1,1 its bottom-right), the arrow coming from outside the box at its rotation.
    engine::Point aim{0.5, 0.5};
    // The point itself is the arrow's point (a large control with room for the arrow inside).
    bool onPoint = false;
};

enum class ActionKind { None, Function, Menu };

struct Step {
    std::string text;
    // The text box's centre below the screen centre, as a fraction of the full visible height.
    double textOffset = 0;
    std::vector<Arrow> arrows;  // at most five
    ActionKind kind = ActionKind::None;
    // Function: runs when the step begins; what it returns is the step's layer, removed when
    // the step ends.
    std::function<engine::GroupPtr(App&)> action;
    std::string scene;  // Menu: the scene to go to
    // Runs when the step ends.
    std::function<void(App&)> leave;
    std::string background;  // an image under images/, behind the text; empty for none
};

// The fifteen steps.
const std::vector<Step>& scenes();

// The home screen's menu bar in the current scene's view, or nothing.
engine::GroupPtr homeMenu(App& app);

// The arrow place for a screen of these metrics (the tall alternatives where they apply).
ArrowPlace placeFor(const Arrow& arrow, const engine::ScreenMetrics& m);

}  // namespace wt
}  // namespace app
