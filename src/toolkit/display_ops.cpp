/*
 * Small helpers for visibility, removal, colours, press feedback and the busy state. The feedback
 * runs on engine timers that hold their target weakly, while the busy state lives in the toolkit's
 * overlay slots, so repeated spinner calls reuse what is there.
 */
#include "toolkit/display_ops.h"

#include <memory>

#include "toolkit/toolkit.h"
#include "toolkit/touch_cover.h"

namespace qv {

void hide(engine::DisplayObject* sprite, bool direction) {
    if (sprite) sprite->isVisible = !direction;
}

void remove(engine::DisplayObject* item) {
    if (item && !item->removed()) item->removeSelf();
}

// Red values 0.2 and 0.8 give 0.5; the second colour's opacity is ignored.
engine::Color getAntiAlias(const engine::Color& color1, const engine::Color& colorb) {
    return {(color1.r + colorb.r) / 2, (color1.g + colorb.g) / 2, (color1.b + colorb.b) / 2, color1.a};
}

bool pressButton(Toolkit& tk, const engine::ObjectPtr& targ, bool noflash) {
    if (tk.dialogs.BUTCLICK.empty() || noflash || !targ) return true;
    // Six steps 250 ms apart: 0.3, 1, 0.3, 1, 0.3, 1. A target removed meanwhile is left alone.
    std::weak_ptr<engine::DisplayObject> weak = targ;
    targ->alpha = 0.3;
    // Odd steps restore full opacity, so the count must stay odd: the last one, at 1250 ms, leaves
    // the target at 1.
    for (int step = 1; step <= 5; ++step) {
        const double alpha = step % 2 == 1 ? 1.0 : 0.3;
        engineOf(tk).performWithDelay(250 * step, [weak, alpha] {
            if (auto target = weak.lock()) target->alpha = alpha;
        });
    }
    return true;
}

void spinner(Toolkit& tk, bool onoff) {
    OverlaySlots& slots = tk.overlays;
    if (tk.device.isWindows) {
        // A desktop Windows build has no busy indicator: a cover with a word stands in, one at most.
        if (onoff && !(slots.loadingCover && !slots.loadingCover->removed()))
            slots.loadingCover = maskTouch(tk, 0.4, "loading...");
        if (!onoff) {
            remove(slots.loadingCover);
            slots.loadingCover.reset();
        }
        return;
    }
    engine::BusyIndicator* busy = tk.dialogs.busyIndicator;
    if (!busy) {
        // Made on first use and kept, so a later call with false reaches the indicator that true
        // switched on.
        if (!slots.ownBusyIndicator) slots.ownBusyIndicator = std::make_unique<engine::BusyIndicator>(engineOf(tk));
        busy = slots.ownBusyIndicator.get();
    }
    busy->setActive(onoff);
}

}  // namespace qv
