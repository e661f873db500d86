#pragma once
// The slide-in menu bar: a white column at the left edge with the logo and buttons in fixed
// slots, slid in over a nearly clear mask whose tap slides it out again.
#include <functional>
#include <string>
#include <variant>

#include "engine/scene/display.h"

namespace qv {

class Toolkit;

struct MenuBarParams {
    // false: no settings button; true: it calls APPshowSettings; a routine: it calls
    // settingsFunction when that is set, else this routine.
    std::variant<bool, std::function<void()>> settings = false;
};

// Builds the menu in its slid-in position in the current scene's view and returns it. Slot 1
// holds the navigation button when QVnavigationIcon is set, slot 2 the help button ("help"),
// slot 3 the settings button ("settings") when asked for.
engine::GroupPtr addMenuBar(Toolkit& tk, const MenuBarParams& params = {});

// Height of slot k's centre on the canvas: 110 + 170 x k units below the top of the screen.
double menuSlotY(Toolkit& tk, int slot);
// Adds a button (an icon 130 units square, named name) centred in slot k of the menu.
engine::ObjectPtr addMenuButton(Toolkit& tk, engine::Group& menu, int slot, const std::string& asset,
                                std::function<void()> action, const std::string& name);

// Removes the menu mask and slides the menu off to the left in 500 ms. Returns true.
bool hideMenuBar(Toolkit& tk, const engine::GroupPtr& menu);
// Slides the menu in (300 ms) over a fresh menu mask laid on top of the current scene, then
// puts the menu above the mask unless noinsert. A tap on the mask hides the menu. Returns true.
bool bringBackMenu(Toolkit& tk, const engine::GroupPtr& menu, bool noinsert = false);

}  // namespace qv
