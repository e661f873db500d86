#pragma once
// The overlay slots: each holds the display group of one open panel, or nothing. Opening a panel
// fills its slot; closing it removes the group and clears the slot. The phone's back key closes
// them all; the desktop's Escape closes the one on top.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/widgets/busy_indicator.h"
#include "engine/scene/display.h"

namespace qv {

struct OverlaySlots {
    engine::GroupPtr alertGroup;        // the alert on screen (alert, alertBig)
    engine::GroupPtr pauseGroup;        // the last message panel that is not a help panel
    engine::GroupPtr helpGroup;         // the credits panel
    engine::GroupPtr QVpauseGroup;      // the confirmation dialog (areYouSure)
    engine::GroupPtr APPeditGroup;      // the multi-line text editor (APPgetText)
    engine::GroupPtr APPsettingsGroup;  // the app's full-screen panel (one at a time)
    engine::GroupPtr APPdetailsGroup;   // a detail panel laid over a screen of the app
    engine::GroupPtr cleanup;           // any other panel a screen wants the back key to close
    // A full-screen panel above everything that the back key leaves alone (the app's lock).
    engine::GroupPtr curtain;

    // The cover under the slid-in menu bar; set only while the menu is out.
    engine::ObjectPtr menuMask;
    // The busy cover that stands in for the platform's indicator where there is none.
    engine::ObjectPtr loadingCover;
    // spinner's own busy indicator where the platform gave none.
    std::unique_ptr<engine::BusyIndicator> ownBusyIndicator;
    // textInput's stall: no call back until this moment of the monotonic clock (ms).
    std::optional<int64_t> inputStallUntilMs;

    // True when the slot holds a panel that is still on the tree.
    static bool holds(const engine::GroupPtr& slot) { return slot && !slot->removed(); }
    // Removes the slot's panel (if any) and clears the slot.
    static void close(engine::GroupPtr& slot) {
        if (slot) slot->removeSelf();
        slot.reset();
    }

    // Does any slot that the back key closes hold a panel?
    bool anyPanelOpen() const {
        for (const engine::GroupPtr* slot : backKeySlots())
            if (holds(*slot)) return true;
        return false;
    }
    // The slots that the back key closes and that hold a panel now.
    std::vector<engine::GroupPtr*> openPanelSlots() {
        std::vector<engine::GroupPtr*> open;
        for (engine::GroupPtr* slot : backKeySlots())
            if (holds(*slot)) open.push_back(slot);
        return open;
    }
    // Closes every panel the back key closes; those with a closer close through it, after the rest.
    void closeAllPanels() {
        std::vector<std::function<void()>> closers;
        for (engine::GroupPtr* slot : backKeySlots())
            if (holds(*slot))
                if (auto closer = closerOf(slot->get())) closers.push_back(std::move(closer));
        for (engine::GroupPtr* slot : backKeySlots()) close(*slot);
        for (const auto& closer : closers) closer();
    }

    // Called after the back key or Escape closed panels, so the app shows again what they hid.
    std::function<void()> afterKeyClosed;

    // How a panel (or the menu's cover) closes as its own exit closes it, showing again what it hid;
    // the back key and Escape close it so. A panel without one is only removed.
    void setCloser(const engine::ObjectPtr& panel, std::function<void()> closer) {
        std::erase_if(closers_, [](const auto& entry) { return entry.first.expired() || entry.first.lock()->removed(); });
        closers_.emplace_back(panel, std::move(closer));
    }
    std::function<void()> closerOf(const engine::DisplayObject* panel) const {
        for (const auto& [object, closer] : closers_)
            if (object.lock().get() == panel) return closer;
        return nullptr;
    }

private:
    std::vector<std::pair<std::weak_ptr<engine::DisplayObject>, std::function<void()>>> closers_;
    std::array<engine::GroupPtr*, 8> backKeySlots() {
        return {&alertGroup, &pauseGroup, &helpGroup, &QVpauseGroup,
                &APPeditGroup, &APPsettingsGroup, &APPdetailsGroup, &cleanup};
    }
    std::array<const engine::GroupPtr*, 8> backKeySlots() const {
        return {&alertGroup, &pauseGroup, &helpGroup, &QVpauseGroup,
                &APPeditGroup, &APPsettingsGroup, &APPdetailsGroup, &cleanup};
    }
};

}  // namespace qv
