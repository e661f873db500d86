#pragma once
// Small display operations every screen uses: hiding, removing, colour midpoints, press
// feedback and the busy indicator.
#include "engine/engine.h"
#include "engine/scene/display.h"
#include "engine/scene/geometry.h"
#include "toolkit/screen_engine.h"

namespace qv {

class Toolkit;

// Hides sprite when direction is true (the default), shows it when false; nullptr is ignored.
void hide(engine::DisplayObject* sprite, bool direction = true);
inline void hide(const engine::ObjectPtr& sprite, bool direction = true) { hide(sprite.get(), direction); }

// Takes item off the screen for good; nullptr or an item already removed is ignored. Callers
// clear their own reference.
void remove(engine::DisplayObject* item);
inline void remove(const engine::ObjectPtr& item) { remove(item.get()); }

// The component-wise midpoint of two RGB colours (opacity of the first kept).
engine::Color getAntiAlias(const engine::Color& color1, const engine::Color& colorb);

// Press feedback, given only when a click style (BUTCLICK) is configured: unless noflash, the
// target's opacity blinks between 1 and 0.3 three times at 250 ms and ends at 1. Returns true.
bool pressButton(Toolkit& tk, const engine::ObjectPtr& targ, bool noflash = false);

// Shows (true) or hides (false) the busy indicator. On a desktop Windows build a touch cover
// with "loading..." stands in for it.
void spinner(Toolkit& tk, bool onoff);

}  // namespace qv
