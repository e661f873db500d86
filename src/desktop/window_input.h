#pragma once
// How the window's mouse and keys become the engine's fingers, keys and typing.
#include <optional>
#include <string>

#include <SDL.h>

#include "engine/scene/geometry.h"
#include "engine/scene/screen_metrics.h"

namespace desktop {

// A pixel of the canvas (the screen the engine was given) to content units.
engine::Point contentPoint(double pixelX, double pixelY, const engine::ScreenMetrics& metrics);

// What a key does to the text field that has the keyboard.
enum class FieldKeyAction { None, EditKey, Submit, Paste };
struct FieldKey {
    FieldKeyAction action = FieldKeyAction::None;
    // For EditKey: "backspace", "delete", "left", "right", "home", "end", "up", "down",
    // "wordleft", "wordright" (the moves and delete with "shift+" in front while Shift is held),
    // "selectall", "copy", "cut".
    std::string editKey;
};
FieldKey fieldKeyFor(const SDL_Keysym& key);

// The engine's name of a key pressed while no field has the keyboard: "escape" for Escape (the
// phone's back key, where a keyboard has one, is "back"), "enter" for Return, "left" ... for the arrows, else the lower-case SDL name ("a", "f5"); empty for none.
std::string keyEventName(SDL_Keycode key);

// Ctrl+Q: quit as closing the window does.
bool quitKey(const SDL_Keysym& key);
// Keys that keep acting while held when no field has the keyboard (page and arrow keys scroll).
bool repeatsWithoutField(SDL_Keycode key);

}  // namespace desktop
