// The menu bar's slots and slides, the back key's three cases, and the small display operations.
#include <string>
#include <vector>

#include "toolkit/back_button.h"
#include "toolkit/editor_panels.h"
#include "toolkit/dialogs.h"
#include "toolkit/display_ops.h"
#include "toolkit/menu_bar.h"
#include "support/widget_fixture.h"

namespace qv::testing {
namespace {

using MenuTest = WidgetTest;

// A slot's centre is TOPEDGE + 110 + 170 * slot: the logo is in slot 0, help in 2 and settings in
// 3, that is 110, 450 and 620 below the top edge. Slots are fixed, so a button that was not asked
// for does not move the others.
TEST_F(MenuTest, MenuBarHasItsButtonsInTheFixedSlots) {
    std::vector<std::string> calls;
    tk.dialogs.customHelp = [&] { calls.push_back("help"); };
    tk.dialogs.APPshowSettings = [&] { calls.push_back("APPshowSettings"); };
    engine::GroupPtr menu = addMenuBar(tk, {.settings = true});
    const double top = metrics().TOPEDGE;
    EXPECT_NEAR(find("logo")->contentBounds().center().y, top + 110, 1e-9);
    EXPECT_NEAR(find("help")->contentBounds().center().y, top + 110 + 170 * 2, 1e-9);
    EXPECT_NEAR(find("settings")->contentBounds().center().y, top + 110 + 170 * 3, 1e-9);
    EXPECT_FALSE(shown("navigation"));
    EXPECT_NEAR(find("menuColumn")->contentBounds().width(), 220, 1e-9);
    EXPECT_NEAR(find("menuColumn")->contentBounds().height(), 1.3 * metrics().FULLHGT, 1e-9);
    EXPECT_NEAR(menu->x, -metrics().WEXTRA - 14, 1e-9) << "created slid in";
    tap(*find("help"));
    tap(*find("settings"));
    EXPECT_EQ(calls, (std::vector<std::string>{"help", "APPshowSettings"}));

    // A button can be added to a finished bar in a slot far from the used ones; slot 8 lies 110 +
    // 1360 = 1470 below the top edge.
    addMenuButton(tk, *menu, 8, "common/pics/email.png", [&] { calls.push_back("email"); }, "email");
    EXPECT_NEAR(find("email")->contentBounds().center().y, top + 110 + 170 * 8, 1e-9);
}

// The button picks its routine when it is tapped, not when the bar is built: settingsFunction is
// set after the first tap and still wins at the second.
TEST_F(MenuTest, SettingsButtonPrefersSettingsFunctionOverThePassedRoutine) {
    std::vector<std::string> calls;
    addMenuBar(tk, {.settings = std::function<void()>([&] { calls.push_back("passed"); })});
    tap(*find("settings"));
    tk.dialogs.settingsFunction = [&] { calls.push_back("settingsFunction"); };
    tap(*find("settings"));
    EXPECT_EQ(calls, (std::vector<std::string>{"passed", "settingsFunction"}));
    // The old bar has to go first, or its settings button would still be found by name in the
    // check on the new one.
    find("menuBar")->removeSelf();
    addMenuBar(tk);
    EXPECT_FALSE(shown("settings")) << "no settings button unless asked for";
}

TEST_F(MenuTest, MenuSlidesOutOverAMaskWhoseTapSlidesItAway) {
    int sceneTaps = 0;
    auto background = sceneView().newRect(540, 960, 3000, 3000);
    // Counts the taps that get through to the scene; returning true claims the tap.
    background->addTapListener([&](engine::TapEvent&) { return ++sceneTaps, true; });
    engine::GroupPtr menu = addMenuBar(tk);
    hideMenuBar(tk, menu);
    wait(600);
    // Away means 8 column widths of 220, so 1760, plus WEXTRA to the left.
    EXPECT_NEAR(menu->x, -(8 * 220 + metrics().WEXTRA), 1e-9);
    EXPECT_FALSE(tk.overlays.menuMask);

    bringBackMenu(tk, menu);
    wait(150);
    EXPECT_LT(menu->x, -14) << "still sliding at 150 of 300 ms";
    // 350 ms have now passed, more than the slide's 300, so the bar must be at its resting place.
    wait(200);
    EXPECT_NEAR(menu->x, -metrics().WEXTRA - 14, 1e-9);
    ASSERT_TRUE(tk.overlays.menuMask);
    const auto& kids = sceneView().children();
    // Must stop the test here: with fewer than two children the index size() - 2 below would wrap
    // round to a huge number.
    ASSERT_GE(kids.size(), 2u);
    EXPECT_EQ(kids.back(), menu) << "the menu lies on top";
    EXPECT_EQ(kids[kids.size() - 2], tk.overlays.menuMask) << "the mask right under it";

    // The mask takes the tap, so the scene's count stays 0, and it is gone at once, before the bar
    // has finished sliding.
    tap(800, 960);  // beside the menu, on the mask
    EXPECT_EQ(sceneTaps, 0);
    EXPECT_FALSE(tk.overlays.menuMask);
    wait(600);
    EXPECT_NEAR(menu->x, -(8 * 220 + metrics().WEXTRA), 1e-9);
    tap(800, 960);
    EXPECT_EQ(sceneTaps, 1) << "with the menu away the scene hears taps again";
}

// The back scene is asked for through a callback at the time of need, so a test may change
// backScene after the key is installed.
class BackKeyTest : public WidgetTest {
protected:
    BackKeyTest() { installBackKey(tk, [this] { return backScene; }); }
    std::string backScene = "indicators";
};

TEST_F(BackKeyTest, ClosesEveryOpenPanelFirstAndThenExitsFromTheHomeScene) {
    alert(tk, "Alert", "text");
    // Slots are filled by hand with empty groups, and the scene is shifted as a lifted editor
    // would leave it. One press has to empty all of them and put the scene back to 0.
    tk.overlays.APPsettingsGroup = sceneView().newGroup();
    tk.overlays.cleanup = sceneView().newGroup();
    sceneView().y = -300;
    pressBack();
    EXPECT_FALSE(tk.overlays.anyPanelOpen());
    EXPECT_EQ(sceneView().y, 0);
    EXPECT_FALSE(engine.exitRequested()) << "closing panels is all the first press does";
    EXPECT_EQ(countTexts("Alert"), 0);
    pressBack();
    EXPECT_TRUE(engine.exitRequested());
}

// From another scene, back leads to the scene the callback names and shows it exactly once. A
// scene called "home" also counts as a place to exit from, although the callback still answers
// "indicators".
TEST_F(BackKeyTest, ElsewhereGoesToTheBackSceneAndFromAHomeSceneExits) {
    engine.scenes().gotoScene("other");
    wait(50);
    const int shows = sceneShows;
    pressBack();
    EXPECT_EQ(engine.scenes().currentName(), "indicators");
    EXPECT_EQ(sceneShows, shows + 1);
    EXPECT_FALSE(engine.exitRequested());

    engine.scenes().add("home", {});
    engine.scenes().gotoScene("home");
    wait(50);
    pressBack();
    EXPECT_TRUE(engine.exitRequested());
}

// In a key event true means pressed and false released, and the result tells whether the key was
// claimed. The press of the back key is claimed too, although only the release acts.
TEST_F(BackKeyTest, OnlyTheBackKeysReleaseActsAndOtherKeysPassOn) {
    alert(tk, "Alert", "text");
    EXPECT_TRUE(engine.key({"back", true}));
    EXPECT_TRUE(OverlaySlots::holds(tk.overlays.alertGroup)) << "the press alone does nothing";
    EXPECT_TRUE(engine.key({"back", false}));
    EXPECT_FALSE(OverlaySlots::holds(tk.overlays.alertGroup));
    EXPECT_FALSE(engine.key({"left", false})) << "outside the simulator the left arrow is not the back key";
    EXPECT_FALSE(engine.key({"a", false}));
    // The alert is closed and the home scene is showing, so the left arrow, now standing for back,
    // goes straight on to the exit.
    tk.device.isSimulator = true;
    EXPECT_TRUE(engine.key({"left", false}));
    EXPECT_TRUE(engine.exitRequested());
}

// The desktop's Escape takes back one thing at a time, the one on top, as its own exit would.
TEST_F(BackKeyTest, EscapeClosesOnlyThePanelOnTopAndOnTheHomeSceneNothing) {
    const auto escape = [&] {
        engine.key({"escape", true});
        engine.key({"escape", false});
        engine.step();
    };
    auto settings = sceneView().newGroup();
    settings->newRect(540, 960, 1080, 1920);
    tk.overlays.APPsettingsGroup = settings;
    int settingsClosed = 0;
    // With a closer set, Escape leaves the closing to it, so the closer must empty the slot
    // itself; otherwise the panel would still count as open at the next Escape.
    tk.overlays.setCloser(settings, [&] {
        ++settingsClosed;
        OverlaySlots::close(tk.overlays.APPsettingsGroup);
    });
    TextEditor header = textEditor(tk, "Header", "old", nullptr);  // drawn over the settings
    auto menu = addMenuBar(tk, {});
    // Bringing the bar back lays the mask under it, and the open mask is what the first Escape has
    // to take away. The stack is now settings, editor, menu, from bottom to top.
    bringBackMenu(tk, menu);  // over both
    wait(400);

    escape();
    EXPECT_FALSE(tk.overlays.menuMask) << "first the menu slides away";
    EXPECT_TRUE(OverlaySlots::holds(tk.overlays.APPeditGroup) && OverlaySlots::holds(tk.overlays.APPsettingsGroup));
    escape();
    EXPECT_FALSE(OverlaySlots::holds(tk.overlays.APPeditGroup)) << "then the header editor";
    EXPECT_TRUE(OverlaySlots::holds(tk.overlays.APPsettingsGroup));
    EXPECT_EQ(sceneView().y, 0) << "the editor's lift goes with it";
    escape();
    EXPECT_FALSE(OverlaySlots::holds(tk.overlays.APPsettingsGroup));
    EXPECT_EQ(settingsClosed, 1) << "the settings close through their own closer";
    escape();
    EXPECT_FALSE(engine.exitRequested()) << "Escape on the home scene does nothing";
    EXPECT_EQ(engine.scenes().currentName(), "indicators");

    engine.scenes().gotoScene("other");
    wait(50);
    escape();
    EXPECT_EQ(engine.scenes().currentName(), "indicators") << "elsewhere it goes back to the home scene";
    EXPECT_FALSE(engine.exitRequested());

    // A group in the curtain slot stands for the lock. The cleanup panel is created after it and
    // lies higher, yet Escape must not close it.
    tk.overlays.curtain = sceneView().newGroup();
    tk.overlays.cleanup = sceneView().newGroup();
    escape();
    EXPECT_TRUE(OverlaySlots::holds(tk.overlays.cleanup)) << "under the lock Escape leaves everything";
}

// The platform is set before installing. The result 0 means that no listener was added, so the
// back key goes unclaimed.
TEST_F(MenuTest, BackKeyIsNotInstalledOnApple) {
    tk.device.isApple = true;
    EXPECT_EQ(installBackKey(tk, [] { return std::string("indicators"); }), 0u);
    EXPECT_FALSE(engine.key({"back", false}));
    EXPECT_FALSE(engine.exitRequested());
}

// hide() hides unless told false, and both helpers accept null; remove() may also be repeated on
// the same object. getAntiAlias() averages each channel: for red, 41 / 255 = 0.161 and 0.2 give
// 0.180.
TEST_F(MenuTest, HideRemoveAndMidpointColours) {
    auto rect = sceneView().newRect(10, 10, 10, 10);
    hide(rect);
    EXPECT_FALSE(rect->isVisible);
    hide(rect, false);
    EXPECT_TRUE(rect->isVisible);
    hide(rect, true);
    EXPECT_FALSE(rect->isVisible);
    hide(nullptr);
    remove(rect);
    EXPECT_TRUE(rect->removed());
    remove(rect);
    remove(nullptr);
    const engine::Color mid = getAntiAlias(engine::Color::rgb255(41, 171, 226), engine::Color::grey(0.2));
    EXPECT_NEAR(mid.r, (41 / 255.0 + 0.2) / 2, 1e-12);
    EXPECT_NEAR(mid.g, (171 / 255.0 + 0.2) / 2, 1e-12);
    EXPECT_NEAR(mid.b, (226 / 255.0 + 0.2) / 2, 1e-12);
}

TEST_F(MenuTest, PressButtonFlashesOnlyWithAClickStyle) {
    auto button = sceneView().newRect(10, 10, 10, 10);
    EXPECT_TRUE(pressButton(tk, button));
    EXPECT_EQ(button->alpha, 1.0);
    // No pending timer shows that no flash was even scheduled, not merely that none has begun.
    EXPECT_EQ(engine.timers().pending(), 0u) << "the journal sets no click style: nothing happens";

    tk.dialogs.BUTCLICK = "tick";
    EXPECT_TRUE(pressButton(tk, button));
    // The first sample is taken before any wait, as the button must dim at once. It then changes
    // every 250 ms, which makes three flashes ending at full alpha.
    std::vector<double> seen{button->alpha};
    for (int k = 0; k < 5; ++k) {
        wait(250);
        seen.push_back(button->alpha);
    }
    EXPECT_EQ(seen, (std::vector<double>{0.3, 1, 0.3, 1, 0.3, 1}));
    // The last argument suppresses the flash even though a click style is set.
    EXPECT_TRUE(pressButton(tk, button, true));
    EXPECT_EQ(button->alpha, 1.0);
}

}  // namespace
}  // namespace qv::testing
