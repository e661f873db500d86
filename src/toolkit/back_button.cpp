/*
 * Turns key events into the back action: a press is only swallowed, and the release closes panels,
 * exits or changes scene, in that order of preference.
 */
#include "toolkit/back_button.h"

#include "toolkit/display_ops.h"
#include "toolkit/toolkit.h"

namespace qv {
namespace {

bool isBackKey(Toolkit& tk, const engine::KeyEvent& event) {
    if (event.keyName == "back") return true;
    // The simulator's left arrow doubles as the back key, but not while it moves a caret.
    return event.keyName == "left" && tk.device.isSimulator && !engineOf(tk).keyboardTarget();
}

void onBackReleased(Toolkit& tk, const std::string& backScene) {
    engine::SceneManager& scenes = engineOf(tk).scenes();
    if (tk.overlays.anyPanelOpen()) {
        tk.overlays.closeAllPanels();
        engineOf(tk).setKeyboardTarget(nullptr);
        if (engine::Group* view = scenes.currentView()) view->y = 0;
        return;
    }
    // With no back scene given, the key does nothing outside "home", though it still counts as
    // handled.
    const std::string& current = scenes.currentName();
    if (current == backScene || current == "home")
        engineOf(tk).requestExit();
    else if (!backScene.empty())
        scenes.gotoScene(backScene);
}

}  // namespace

engine::ListenerId installBackKey(Toolkit& tk, std::function<std::string()> backScene) {
    if (tk.device.isApple) return 0;
    // tk is captured by reference, so it must outlive the listener. backScene is called at each
    // release, so its answer may change as the app runs.
    return engineOf(tk).addKeyListener([&tk, backScene = std::move(backScene)](const engine::KeyEvent& event) {
        if (!isBackKey(tk, event)) return false;
        if (!event.down) onBackReleased(tk, backScene ? backScene() : std::string());
        return true;
    });
}

}  // namespace qv
