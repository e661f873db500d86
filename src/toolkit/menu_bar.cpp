/*
 * Builds a menu group from a column, a logo and buttons, then slides that same group in and out by
 * moving its x. The menu's cover is shared state in tk.overlays.menuMask: bringing the menu back
 * replaces it and hiding the menu clears it. Button taps go to routines held in tk.dialogs or
 * passed in the parameters. The listeners keep a reference to the toolkit, so it must outlive the
 * menu and its mask.
 */
#include "toolkit/menu_bar.h"

#include "toolkit/display_ops.h"
#include "toolkit/toolkit.h"
#include "toolkit/touch_cover.h"

namespace qv {
namespace {

constexpr double kButtonSize = 130;

// x of the menu when slid in, and when slid away.
double slidInX(const engine::ScreenMetrics& m) { return -m.WEXTRA - 14; }
// The column spans 0 to MENUWID inside the group, so this leaves it far off screen. With MENUWID
// 200 and WEXTRA 50, x is -1650 and the column's right edge lies at -1450.
double slidOutX(const engine::ScreenMetrics& m) { return -(8 * m.MENUWID + m.WEXTRA); }

// A move still running is cancelled first; otherwise a quick hide after a show would leave two
// transitions setting the same x.
void slideTo(Toolkit& tk, const engine::GroupPtr& menu, double x, int64_t timeMs) {
    engineOf(tk).transitions().cancelAll(menu.get());
    engine::TransitionParams move;
    move.timeMs = timeMs;
    move.x = x;
    engineOf(tk).transitions().to(menu, move);
}

void callSettings(Toolkit& tk, const MenuBarParams& params) {
    const DialogSettings& d = tk.dialogs;
    // The flag case has to return here, because std::get below throws when the variant holds a
    // bool.
    if (const bool* flag = std::get_if<bool>(&params.settings)) {
        if (*flag && d.APPshowSettings) d.APPshowSettings();
        return;
    }
    if (d.settingsFunction)
        d.settingsFunction();
    else if (const auto& routine = std::get<std::function<void()>>(params.settings))
        routine();
}

// A routine counts as a wish for the button even when it is empty; the tap then relies on
// settingsFunction.
bool wantsSettings(const MenuBarParams& params) {
    if (const bool* flag = std::get_if<bool>(&params.settings)) return *flag;
    return true;
}

}  // namespace

double menuSlotY(Toolkit& tk, int slot) { return engineOf(tk).metrics().TOPEDGE + 110 + 170 * slot; }

engine::ObjectPtr addMenuButton(Toolkit& tk, engine::Group& menu, int slot, const std::string& asset,
                                std::function<void()> action, const std::string& name) {
    const double x = engineOf(tk).metrics().MENUWID / 2;
    auto button = menu.newImage(asset, x, menuSlotY(tk, slot), kButtonSize, kButtonSize);
    button->name = name;
    // Returning true ends the tap at the button, with or without an action, so it does not go on
    // to the mask as the column's taps do.
    button->addTapListener([action = std::move(action)](engine::TapEvent&) {
        if (action) action();
        return true;
    });
    return button;
}

engine::GroupPtr addMenuBar(Toolkit& tk, const MenuBarParams& params) {
    const engine::ScreenMetrics& m = engineOf(tk).metrics();
    engine::GroupPtr menu = defaultParent(tk).newGroup();
    menu->name = "menuBar";
    menu->x = slidInX(m);
    // Centred between the edges and 1.3 screens high, so with a FULLHGT of 1000 it reaches 150
    // units past each end.
    auto column = menu->newRect(m.MENUWID / 2, (m.TOPEDGE + m.BOTEDGE) / 2, m.MENUWID, 1.3 * m.FULLHGT);
    column->name = "menuColumn";
    column->fill = engine::Color{1, 1, 1, 1};
    // Presses on the column never reach the scene beneath; its taps fall through to the mask.
    column->addTouchListener([](engine::TouchEvent&) { return true; });
    auto logo = menu->newImage("common/pics/logo.png", m.MENUWID / 2, menuSlotY(tk, 0), 150, 150);
    logo->name = "logo";

    const DialogSettings& d = tk.dialogs;
    if (!d.QVnavigationIcon.empty())
        addMenuButton(tk, *menu, 1, d.QVnavigationIcon, d.navigationFunction, "navigation");
    // The help routine is looked up at each tap, so customHelp may be set after the menu is built;
    // the navigation icon and routine are taken now.
    addMenuButton(tk, *menu, 2, "common/pics/help_icon.png", [&tk] {
        if (tk.dialogs.customHelp) tk.dialogs.customHelp();
        else engineOf(tk).log().line("menu bar: no help routine is set (set customHelp)");
    }, "help");
    if (wantsSettings(params))
        addMenuButton(tk, *menu, 3, "common/pics/settings_icon2.png", [&tk, params] { callSettings(tk, params); },
                      "settings");
    return menu;
}

bool hideMenuBar(Toolkit& tk, const engine::GroupPtr& menu) {
    // The mask goes before the menu is checked, so the cover is taken away even when the menu no
    // longer exists.
    remove(tk.overlays.menuMask);
    tk.overlays.menuMask.reset();
    if (!menu || menu->removed()) return true;
    slideTo(tk, menu, slidOutX(engineOf(tk).metrics()), 500);
    return true;
}

bool bringBackMenu(Toolkit& tk, const engine::GroupPtr& menu, bool noinsert) {
    if (!menu || menu->removed()) return true;
    slideTo(tk, menu, slidInX(engineOf(tk).metrics()), 300);
    // Drops the cover of an earlier call; overwriting the slot alone would leave that mask with
    // nothing to remove it.
    remove(tk.overlays.menuMask);
    engine::GroupPtr mask = maskTouch(tk, 0.01, "", true);
    mask->name = "menuMask";
    // A weak link, so the mask's listeners do not keep a removed menu alive; once it is gone,
    // lock() gives null and hideMenuBar only clears the mask.
    std::weak_ptr<engine::Group> menuLink = menu;
    mask->addTapListener([&tk, menuLink](engine::TapEvent&) {
        hideMenuBar(tk, menuLink.lock());
        return true;
    });
    tk.overlays.menuMask = mask;
    tk.overlays.setCloser(mask, [&tk, menuLink] { hideMenuBar(tk, menuLink.lock()); });
    engine::Group& scene = defaultParent(tk);
    scene.insert(mask);
    if (!noinsert) scene.insert(menu);
    return true;
}

}  // namespace qv
