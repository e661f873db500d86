#pragma once
// The hardware back key: closes open panels, else leaves for the back scene, else exits.
#include <functional>
#include <string>

#include "engine/scene/display.h"

namespace qv {

class Toolkit;

// Installs the back key's listener (not on Apple devices, which have no back key). backScene
// gives the scene the key returns to (BACKSCENE). On release of "back" (in the simulator also
// "left", unless a text field has the keyboard):
//  1. any overlay slot holds a panel: every panel is removed, every slot cleared, the keyboard
//     dismissed and the current scene's view put back to vertical position 0;
//  2. else on the back scene or a scene named "home": the app asks to exit;
//  3. else: go to the back scene.
// The desktop's "escape" closes one thing instead: the open panel drawn on top (through its
// closer when it has one), else the slid-in menu; with nothing open it leaves a scene other than
// the back scene for it, and on the back scene it does nothing. Under the lock it does nothing.
// The key counts as handled in all these cases; other keys pass on. Returns the listener, or 0.
engine::ListenerId installBackKey(Toolkit& tk, std::function<std::string()> backScene);

}  // namespace qv
