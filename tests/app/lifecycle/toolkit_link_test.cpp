// The journal's back key and menu settings button, connected to a running App.
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/lifecycle/toolkit_link.h"
#include "support/widget_fixture.h"
#include "toolkit/dialogs.h"

namespace {

class ToolkitLinkTest : public qv::testing::WidgetTest {
protected:
    // The base class has made the engine and the member below has made the App before this body
    // runs, so both exist when they are connected.
    ToolkitLinkTest() { connectToolkitWidgets(*journal); }
    std::unique_ptr<app::App> journal = std::make_unique<app::App>(engine, app::BuildSettings{});
};

TEST_F(ToolkitLinkTest, BackKeyClosesTheJournalsPanelsReturnsToBacksceneAndExitsFromIt) {
    journal->BACKSCENE = "indicators";
    engine.scenes().gotoScene("other");
    wait(50);
    // The alert lies over a scene that is not BACKSCENE, so three presses take three different
    // paths: close the alert, go to BACKSCENE, and, once there, ask to exit.
    qv::alert(journal->QV, "Saved", "Your data are safe");
    pressBack();
    EXPECT_EQ(countTexts("Saved"), 0);
    EXPECT_EQ(engine.scenes().currentName(), "other") << "closing the alert is all the first press does";
    pressBack();
    EXPECT_EQ(engine.scenes().currentName(), "indicators");
    EXPECT_FALSE(engine.exitRequested());
    pressBack();
    EXPECT_TRUE(engine.exitRequested());
}

TEST_F(ToolkitLinkTest, SettingsRoutinesReachTheJournalsAndTheKeyIsFreedWithTheApp) {
    int shown = 0;
    journal->nav.addPanel(app::screen::settings, [&](const qv::Json&) { ++shown; });
    journal->QV.dialogs.APPshowSettings();
    journal->QV.dialogs.settingsFunction();
    EXPECT_EQ(shown, 2) << "both of the toolkit's settings routines open the journal's settings panel";

    // Ending the App must take its key listener with it; false means that nobody handled the key.
    journal.reset();
    EXPECT_FALSE(engine.key({"back", false})) << "no listener outlives the App";
}

}  // namespace
