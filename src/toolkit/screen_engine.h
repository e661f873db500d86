#pragma once
// Where the widgets of a toolkit with a screen find the engine and their default parent.
#include "engine/engine.h"

namespace qv {

class Toolkit;

// The engine of a toolkit that has a screen; the widgets are only used where there is one.
engine::Engine& engineOf(Toolkit& tk);

// Where a widget goes when its caller has not placed it: the current scene's view, or the stage
// before any scene is shown.
engine::Group& defaultParent(Toolkit& tk);

}  // namespace qv
