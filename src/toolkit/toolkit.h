#pragma once
// The shared toolkit QV: its core without a screen (toolkit_core.h: console, device flags, the
// settings record, the record of damaged and unsaved files) plus the screen metrics and fonts, the
// overlay slots and the dialogs' settings. One Toolkit per running journal; tests make a fresh
// one on temporary folders and a set clock.
#include <string>

#include "engine/scene/screen_metrics.h"
#include "toolkit/dialog_settings.h"
#include "toolkit/overlay_slots.h"
#include "toolkit/toolkit_core.h"

namespace engine {
class Engine;
}

namespace qv {

// The platform of a running engine.
Platform platformOf(engine::Engine& engine);

// The screen metrics (content units) and the fonts of the toolkit's screens.
struct ScreenVars : engine::ScreenMetrics {
    std::string labelFontR = "Roboto-Regular";
    std::string labelFontB = "Roboto-Bold";
    std::string altFontR = "Sans";       // the system's regular family
    std::string altFontB = "Sans Bold";  // the system's bold family
    // Only set with the OpenSans switch; empty means the system's default font.
    std::string newFontR, newFontB, newFontI;
};

// openSans switches the label fonts to the OpenSans family (the journal leaves it off).
ScreenVars screenVarsFrom(const engine::ScreenMetrics& metrics, bool openSans);

class Toolkit : public ToolkitCore {
public:
    explicit Toolkit(const Platform& platform);

    engine::Engine* const engine;  // nullptr without a screen
    ScreenVars QVvars;

    // The open panels, the touch cover and the menu mask (closed by the back key).
    OverlaySlots overlays;
    // What the app configures for the dialogs, the menu bar and press feedback.
    DialogSettings dialogs;
};

}  // namespace qv
