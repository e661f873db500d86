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
    // A detail panel lies over the panel it was opened from: back returns to that one.
    if (OverlaySlots::holds(tk.overlays.APPdetailsGroup) && OverlaySlots::holds(tk.overlays.APPsettingsGroup) &&
        !OverlaySlots::holds(tk.overlays.alertGroup)) {
        OverlaySlots::close(tk.overlays.APPdetailsGroup);
        return;
    }
    if (tk.overlays.anyPanelOpen()) {
        tk.overlays.closeAllPanels();
        engineOf(tk).setKeyboardTarget(nullptr);
        if (engine::Group* view = scenes.currentView()) view->y = 0;
        if (tk.overlays.afterKeyClosed) tk.overlays.afterKeyClosed();
        return;
    }
    const std::string& current = scenes.currentName();
    if (current == backScene || current == "home")
        engineOf(tk).requestExit();
    else if (!backScene.empty())
        scenes.gotoScene(backScene);
}

// The open panel drawn on top of the others, or the slid-in menu's cover when that is; nothing
// when neither is shown.
const engine::DisplayObject* topmostOpen(Toolkit& tk, engine::GroupPtr*& slot) {
    std::vector<engine::GroupPtr*> open = tk.overlays.openPanelSlots();
    const engine::DisplayObject* menuCover = tk.overlays.menuMask.get();
    const engine::DisplayObject* top = nullptr;
    engine::forEachInDrawingOrder(engineOf(tk).root(), [&](const engine::DisplayObject& object) {
        if (&object == menuCover && object.isShown()) {
            top = &object;
            slot = nullptr;
        }
        for (engine::GroupPtr* candidate : open)
            if (candidate->get() == &object && object.isShown()) {
                top = &object;
                slot = candidate;
            }
    });
    return top;
}

// The desktop's Escape takes back one thing: the panel on top (as its own exit does), else the
// slid-in menu, else the scene for the back scene. On the back scene itself it does nothing:
// leaving is Ctrl+Q or closing the window. Under the lock it leaves everything as it is.
void onEscapeReleased(Toolkit& tk, const std::string& backScene) {
    if (OverlaySlots::holds(tk.overlays.curtain)) return;
    engine::GroupPtr* slot = nullptr;
    if (const engine::DisplayObject* top = topmostOpen(tk, slot)) {
        if (auto closer = tk.overlays.closerOf(top)) closer();
        else if (slot) OverlaySlots::close(*slot);
        if (tk.overlays.afterKeyClosed) tk.overlays.afterKeyClosed();
        engineOf(tk).markDirty();
        return;
    }
    engine::SceneManager& scenes = engineOf(tk).scenes();
    const std::string& current = scenes.currentName();
    if (current != backScene && current != "home" && !backScene.empty()) scenes.gotoScene(backScene);
}

}  // namespace

engine::ListenerId installBackKey(Toolkit& tk, std::function<std::string()> backScene) {
    if (tk.device.isApple) return 0;
    return engineOf(tk).addKeyListener([&tk, backScene = std::move(backScene)](const engine::KeyEvent& event) {
        const bool escape = event.keyName == "escape";
        if (!escape && !isBackKey(tk, event)) return false;
        if (event.down) return true;
        const std::string scene = backScene ? backScene() : std::string();
        if (escape) onEscapeReleased(tk, scene);
        else onBackReleased(tk, scene);
        return true;
    });
}

}  // namespace qv
