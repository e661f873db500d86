/*
 * Translates SDL mouse positions and key presses into the engine's content units, field actions
 * and key names. The functions keep no state; the window shell decides which of them a key goes
 * through, depending on whether a field has the keyboard.
 */
#include "desktop/window_input.h"

#include <cctype>

namespace desktop {

// With scale 2 and LEFTEDGE -10, pixel 100 becomes 100 / 2 - 10 = 40.
engine::Point contentPoint(double pixelX, double pixelY, const engine::ScreenMetrics& metrics) {
    return {pixelX / metrics.scale + metrics.LEFTEDGE, pixelY / metrics.scale + metrics.TOPEDGE};
}

FieldKey fieldKeyFor(const SDL_Keysym& key) {
    const bool control = (key.mod & KMOD_CTRL) != 0;
    const bool shift = (key.mod & KMOD_SHIFT) != 0;
    // These combinations are tested before the switch, which looks at the key alone. The KMOD
    // masks cover the left and the right modifier key.
    if (control && key.sym == SDLK_v) return {FieldKeyAction::Paste, {}};
    if (shift && key.sym == SDLK_INSERT) return {FieldKeyAction::Paste, {}};
    if (control && key.sym == SDLK_a) return {FieldKeyAction::EditKey, "selectall"};
    if ((control && key.sym == SDLK_c) || (control && key.sym == SDLK_INSERT)) return {FieldKeyAction::EditKey, "copy"};
    if (control && key.sym == SDLK_x) return {FieldKeyAction::EditKey, "cut"};
    // Shift with a cursor key extends the selection.
    const auto move = [shift](const char* name) { return FieldKey{FieldKeyAction::EditKey, (shift ? "shift+" : "") + std::string(name)}; };
    switch (key.sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return {FieldKeyAction::Submit, {}};
        case SDLK_BACKSPACE: return {FieldKeyAction::EditKey, "backspace"};
        case SDLK_DELETE: return move("delete");  // Shift+Delete cuts a selection
        // Ctrl goes by words, as on other desktops.
        case SDLK_LEFT: return move(control ? "wordleft" : "left");
        // Both modifiers combine: Ctrl+Shift+Right gives "shift+wordright".
        case SDLK_RIGHT: return move(control ? "wordright" : "right");
        case SDLK_UP: return move("up");
        case SDLK_DOWN: return move("down");
        case SDLK_HOME: return move("home");
        case SDLK_END: return move("end");
        // No action: letters reach the field as text input events instead.
        default: return {};
    }
}

bool quitKey(const SDL_Keysym& key) { return (key.mod & KMOD_CTRL) != 0 && key.sym == SDLK_q; }

bool repeatsWithoutField(SDL_Keycode key) {
    return key == SDLK_PAGEUP || key == SDLK_PAGEDOWN || key == SDLK_UP || key == SDLK_DOWN;
}

std::string keyEventName(SDL_Keycode key) {
    // Return, keypad Enter and the back key need their own cases, as SDL's names for them differ
    // from the engine's.
    switch (key) {
        case SDLK_ESCAPE: return "escape";
        case SDLK_AC_BACK: return "back";
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return "enter";
        case SDLK_LEFT: return "left";
        case SDLK_RIGHT: return "right";
        case SDLK_UP: return "up";
        case SDLK_DOWN: return "down";
        default: break;
    }
    // A key SDL has no name for gives an empty string, and the shell then sends no key event.
    std::string name = SDL_GetKeyName(key);
    // The cast matters because tolower is undefined for negative char values, which bytes of
    // non-ASCII names can be.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

}  // namespace desktop
