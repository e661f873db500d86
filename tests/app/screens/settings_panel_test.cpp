// The settings panel over the real home screen, driven by touches: the switches, the ways to
// other screens, the midline, the graph header, developer taps, deleting all data, closing.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/app.h"
#include "app/backup/dropbox_connection.h"
#include "app/screens/help_page.h"
#include "app/screens/lock.h"
#include "app/screens/settings.h"
#include "engine/widgets/text_field.h"
#include "support/home_fixture.h"
#include "toolkit/dialogs.h"
#include "toolkit/overlay_slots.h"

namespace {

using qv::Json;

class SettingsPanelTest : public testsupport::HomeTest {
protected:
    // The null list gives the journal its own eight indicators, Itch among them. prepare runs
    // after the screens are registered and may set hooks or settings before the home screen is
    // used. A second call within a test acts as a new start of the app.
    app::App& startWith(const std::function<void(app::App&)>& prepare = {}) {
        return start("2027-03-15 12:00", nullptr, [prepare](app::App& a) {
            app::registerSettingsPanel(a);
            app::registerLockScreen(a);
            if (prepare) prepare(a);
        });
    }
    // Goes the way a user does, through the menu, which gets 400 ms to open. A failed ASSERT in a
    // helper ends the helper and not the test that called it.
    void openSettings() {
        tap("menu");
        wait(400);
        tap("menu:settings");
        ASSERT_TRUE(shown("settings"));
    }
    void closeSettings() {
        tap("settings:exit");
        ASSERT_FALSE(shown("settings"));
    }
    // Taps on the developer area 66 ms apart: a quick series.
    void devTaps(int n) {
        for (int k = 0; k < n; ++k) tap("settings:dev-area");
    }
    // Where a new alert's exit icon will lie: an alert opened and closed again to see.
    engine::Bounds alertExitBounds() {
        qv::alert(app->QV, "Probe", "Where the exit icon lies.");
        // The bounds are copied while the alert is still up, since closing it takes the icon away.
        const engine::Bounds exit = find("exit")->contentBounds();
        qv::OverlaySlots::close(app->QV.overlays.alertGroup);
        return exit;
    }
    // Needs the settings panel to be open. The second tap, on the text box, makes it the keyboard
    // target; the old text is then cleared, so that exactly the given text is saved, be it empty.
    void setHeader(const std::string& text) {
        tap("settings:header");
        ASSERT_TRUE(shown("textBox"));
        tap("textBox");
        engine->keyboardTarget()->clearAll();
        engine->keyboardTarget()->typeText(text);
        tap("save");
    }
};

TEST_F(SettingsPanelTest, TheReloadGroupFollowsTheDropboxSwitchAndOnlyOnConnects) {
    int connects = 0;
    // The hook is replaced by a counter, so the switch can be tested without any connection being
    // tried.
    startWith([&](app::App& a) { a.hooks.connectDropBox = [&] { ++connects; }; });
    openSettings();
    EXPECT_FALSE(shown("swipeBand"));
    EXPECT_FALSE(shown("settings:reload"));
    EXPECT_FALSE(shown("settings:reload-help"));
    tap("settings:dropbox");
    EXPECT_EQ(app->lobal["useDropBox"], true);
    EXPECT_EQ(connects, 1);
    EXPECT_TRUE(shown("settings:reload"));
    EXPECT_TRUE(shown("settings:reload-help"));
    tap("settings:reload-help");
    EXPECT_EQ(countShownTexts("Reload\nTouching this button will erase your symptom list and reload your symptom "
                              "list and data from your Dropbox. \n\nThe typical use is if you have a new "
                              "installation of this app (eg, on a new phone) and want to load your current data "
                              "into a new copy of the app."), 1);
    tap("exit");
    tap("settings:reload");
    // The log line proves that the touch reached the reload button, though no scene opens for it.
    EXPECT_TRUE(log.contains("settings: reload is not built yet"));
    tap("settings:dropbox");
    EXPECT_EQ(app->lobal["useDropBox"], false);
    EXPECT_EQ(connects, 1) << "switching off connects nothing";
    EXPECT_FALSE(shown("settings:reload"));
}

// The back key and the desktop's Escape close the panel as its exit icon does, so the home
// screen is as it was before it (with two pages, the swipe band shows again); one Escape closes
// one thing, and on the home screen it does nothing. F1 opens the help there.
TEST_F(SettingsPanelTest, TheBackKeyAndEscapeCloseItAsItsExitDoesOneThingAtATime) {
    // Twenty rows do not fit on one page, which the swipe band needs in order to show at all.
    Json list = Json::array();
    for (int i = 1; i <= 20; ++i)
        list.push_back({{"name", "Item " + std::to_string(i)}, {"itype", "numeric"}, {"round", true}, {"max", 10}, {"baseVal", 0}});
    start("2027-03-15 12:00", list, [](app::App& a) {
        app::registerSettingsPanel(a);
        app::registerHelpScreen(a);
    });
    // Sends the key down and up, then waits 600 ms so that whatever it closes or opens has settled
    // before the checks.
    const auto press = [&](const std::string& key) {
        engine->key({key, true});
        engine->key({key, false});
        wait(600);
    };
    // If there were just one page, the checks on the swipe band below would prove nothing, so the
    // test stops here.
    ASSERT_GE(app->NUMPAGES, 2);
    ASSERT_TRUE(shown("APPswipeMask"));
    for (const std::string key : {"back", "escape"}) {
        SCOPED_TRACE(key);
        openSettings();
        EXPECT_FALSE(shown("APPswipeMask"));
        press(key);
        EXPECT_FALSE(shown("settings"));
        EXPECT_TRUE(shown("APPswipeMask")) << "the home screen is as it was before the panel";
        EXPECT_FALSE(engine->exitRequested());
    }

    // Two things are now open, the header dialog over the settings. Three presses of Escape
    // follow: the first takes the dialog, the second the settings, and the third finds nothing to
    // close and must not ask the app to quit.
    openSettings();
    tap("settings:header");
    ASSERT_TRUE(shown("textBox"));
    press("escape");
    EXPECT_FALSE(shown("textBox")) << "the header dialog on top goes";
    EXPECT_TRUE(shown("settings")) << "the settings under it stay";
    press("escape");
    EXPECT_FALSE(shown("settings"));
    press("escape");
    EXPECT_FALSE(engine->exitRequested()) << "Escape on the home screen does nothing";
    EXPECT_TRUE(shown("title"));

    press("f1");
    EXPECT_TRUE(shown("help:keys")) << "F1 opens the help, which lists the desktop keys";
    press("escape");
    EXPECT_FALSE(shown("help"));
    EXPECT_TRUE(shown("APPswipeMask"));
    EXPECT_FALSE(engine->exitRequested());
}

// The point of the object's box nearest to the middle of the exit icon.
engine::Point underExit(const engine::Bounds& object, const engine::Bounds& exit) {
    const engine::Point c = exit.center();
    return {std::clamp(c.x, object.left + 2, object.right - 2), std::clamp(c.y, object.top + 2, object.bottom - 2)};
}

// A failed connection (here: a build without an app key) turns "Use Dropbox:" back off, hides the
// reload row, and its alert stays up: the touch on the switch that raised it ends with it, also
// where the alert's exit icon lies over the switch.
TEST_F(SettingsPanelTest, AFailedConnectionTurnsTheSwitchBackOffAndItsAlertStays) {
    // The place of the alert over the panel depends on the screen, so two sizes of the same 9:16
    // shape and one taller screen are tried.
    for (const engine::ScreenSpec& size : {engine::ScreenSpec{1080, 1920}, engine::ScreenSpec{1080, 2340}, engine::ScreenSpec{720, 1280}}) {
        screen = size;
        // The real connection routine runs here, not a counter. The reference to the app is good
        // as long as the hook is, because the hook is kept in that same app.
        startWith([](app::App& a) { a.hooks.connectDropBox = [&a] { app::connectDropBox(a); }; });
        openSettings();
        const engine::Bounds exit = alertExitBounds();
        // The touch is put as near to the coming exit icon as the switch allows, which is where
        // the release could most easily be taken for a tap on the icon.
        const engine::Point at = underExit(find("settings:dropbox")->contentBounds(), exit);
        tap(at.x, at.y);
        const std::string where = std::to_string(size.widthPx) + "x" + std::to_string(size.heightPx);
        ASSERT_TRUE(qv::OverlaySlots::holds(app->QV.overlays.alertGroup)) << where << ": the alert was closed by the same touch";
        EXPECT_EQ(countShownTexts("No dropbox\nConnection to dropbox failed: this build of the journal has no Dropbox app key."
                                  "\n\n\"Use Dropbox:\" is off again; turn it on in the settings to try once more."),
                  1) << where;
        EXPECT_EQ(app->lobal["useDropBox"], false) << where;
        EXPECT_FALSE(shown("settings:reload")) << where;
        // The switch shows off: its knob is back on the green half (the left one).
        tap("exit");
        EXPECT_FALSE(qv::OverlaySlots::holds(app->QV.overlays.alertGroup));
        // The switch is off again, so a single tap tries once more. Had it stayed on, this tap
        // would have turned it off and no second alert would come.
        tap("settings:dropbox");
        EXPECT_EQ(app->lobal["useDropBox"], false) << where << ": one tap turns it on and the failure off again";
        EXPECT_TRUE(qv::OverlaySlots::holds(app->QV.overlays.alertGroup)) << where;
        qv::OverlaySlots::close(app->QV.overlays.alertGroup);
    }
}

// Any control whose release opens an alert, with the alert's exit icon over it: the alert stays,
// and the next tap there closes it.
TEST_F(SettingsPanelTest, ATouchThatOpensAnAlertNeverClosesIt) {
    for (const engine::ScreenSpec& size : {engine::ScreenSpec{1080, 1920}, engine::ScreenSpec{1080, 2340}, engine::ScreenSpec{720, 1280}}) {
        screen = size;
        startWith();
        const engine::Bounds exit = alertExitBounds();
        // The control is centred on the spot where the exit icon will appear, in the scene's own
        // layer, so the alert comes to lie over it.
        auto control = engine->sceneLayer().newRect(exit.center().x, exit.center().y, 300, 200);
        control->fill = engine::Color::grey(0.5);
        int opened = 0;
        control->addTouchListener([&](engine::TouchEvent& e) {
            // The count goes up on the release alone and is never zero after the increment, so
            // every release opens an alert. The alert thus appears while the touch that caused it
            // is still being handled.
            if (e.phase == engine::TouchPhase::Ended && ++opened) qv::alert(app->QV, "Opened", "by the control under the exit icon");
            return true;
        });
        const std::string where = std::to_string(size.widthPx) + "x" + std::to_string(size.heightPx);
        tap(exit.center().x, exit.center().y);
        EXPECT_EQ(opened, 1) << where;
        EXPECT_TRUE(qv::OverlaySlots::holds(app->QV.overlays.alertGroup)) << where;
        // The same spot now belongs to the exit icon. The alert closes and opened stays 1, which
        // shows that the touch did not pass through to the control below.
        tap(exit.center().x, exit.center().y);
        EXPECT_FALSE(qv::OverlaySlots::holds(app->QV.overlays.alertGroup)) << where << ": a later tap reaches the alert";
        EXPECT_EQ(opened, 1) << where << ": and only the alert";
        control->removeSelf();
    }
}

TEST_F(SettingsPanelTest, RequirePinLocksOnlyAtTheNextStartAndOffKeepsTheCode) {
    // A code is already stored, so the later start asks for it instead of for a new one.
    startWith([](app::App& a) { a.lobal["unlPIN"] = Json::array({1, 2, 3, 4}); });
    openSettings();
    tap("settings:pin");
    EXPECT_EQ(app->lobal["uselock"], true);
    // Gives a lock screen time to appear, so that its absence means something.
    wait(200);
    EXPECT_FALSE(shown("lock"));
    tap("settings:pin");
    EXPECT_EQ(app->lobal["uselock"], false);
    EXPECT_EQ(app->lobal["unlPIN"], Json::array({1, 2, 3, 4}));
    // The third tap leaves the lock switched on, after on and off, for the restart below.
    tap("settings:pin");
    closeSettings();
    EXPECT_FALSE(shown("lock"));

    // Copied by value, because the next start replaces the app that holds these settings.
    const Json settings = app->lobal;
    // The copied settings are in place before the home screen comes up, as they would be when
    // loaded at a real start, and now the lock does appear.
    startWith([&](app::App& a) { a.lobal = settings; });
    ASSERT_TRUE(shown("lock"));
    EXPECT_EQ(textOf("lock:title"), "Enter unlock code for indicators");
}

TEST_F(SettingsPanelTest, TheMidlineFrameFollowsTheChoiceAndNoneWinsOverAStaleOrientation) {
    startWith([](app::App& a) { a.lobal["verticalMidpt"] = true; });
    // The frame counts as being around a word when their centres are less than 1 unit apart
    // across. That is enough because the three choices differ in x.
    const auto framed = [this](const std::string& word) {
        return std::abs(centre("settings:mid-frame").x - centre("settings:mid-" + word).x) < 1;
    };
    openSettings();
    EXPECT_TRUE(framed("vertical"));
    tap("settings:mid-none");
    EXPECT_TRUE(framed("none"));
    closeSettings();
    // Opened afresh, the panel places the frame from the settings alone and not from the last
    // touch.
    openSettings();
    EXPECT_TRUE(framed("none"));
    // Choosing none leaves the orientation untouched. Both settings are then present, and none has
    // to win.
    EXPECT_EQ(app->lobal["verticalMidpt"], true);
    tap("settings:mid-horizontal");
    EXPECT_TRUE(framed("horizontal"));
    // Choosing an orientation must also clear noMidPt, or none would go on winning over it.
    EXPECT_EQ(app->lobal["noMidPt"], false);
    EXPECT_EQ(app->lobal["verticalMidpt"], false);
}

TEST_F(SettingsPanelTest, TheGraphHeaderKeepsWhatWasTypedEvenEmptyOrLong) {
    startWith([](app::App& a) { a.lobal["headerText"] = "Dr. Smith"; });
    openSettings();
    // The empty text must not be taken for no change. The others try great length, a character
    // outside the basic Unicode plane, and a script written from right to left.
    const std::string cases[] = {"", std::string(10000, 'x'), "Blood 🩸 sugar", "יומן בריאות"};
    for (const std::string& text : cases) {
        setHeader(text);
        // Compared inside EXPECT_TRUE so that a failure does not print 10000 characters; the first
        // 20 bytes tell which case it was.
        EXPECT_TRUE(app->lobal["headerText"] == text) << text.substr(0, 20);
        EXPECT_TRUE(shown("settings:header")) << "the panel stays open";
    }
    // The exit icon of the editor saves nothing.
    tap("settings:header");
    tap("textBox");
    engine->keyboardTarget()->typeText("not kept");
    tap("exit");
    // The last saved case is still there, so the words typed before the exit icon were dropped.
    EXPECT_EQ(app->lobal["headerText"], "יומן בריאות");
}

TEST_F(SettingsPanelTest, FiveQuickDeveloperTapsSwitchDeveloperModeAndSaveIt) {
    startWith([](app::App& a) { a.lobal["UID"] = "FF123"; });
    openSettings();
    EXPECT_EQ(textOf("settings:version"), "Version 2.21");
    EXPECT_FALSE(shown("settings:uid"));
    devTaps(4);
    wait(200);  // a pause starts the series again
    // Four taps, a pause and four more make eight, yet neither series reaches five. If the pause
    // did not start the count again, the first tap here would already have switched the mode.
    devTaps(4);
    EXPECT_FALSE(app->lobal.contains("realuser"));
    // The fifth tap of the second series switches the mode on.
    devTaps(1);
    ASSERT_TRUE(app->lobal.contains("realuser"));
    // The mode is checked in memory and in the settings file, so it would last beyond this run.
    EXPECT_TRUE(documentJson("Defaults.json").contains("realuser"));
    EXPECT_NE(find("alert"), nullptr);
    // The alert that tells of the switch lies over the panel and has to go before the panel's own
    // exit icon can be used.
    tap("exit");
    closeSettings();
    openSettings();
    EXPECT_EQ(textOf("settings:version"), "Version 2.21 dev");
    EXPECT_EQ(textOf("settings:uid"), "FF123");
    // Another five taps switch it off by removing the key altogether, and not by storing false.
    devTaps(5);
    EXPECT_FALSE(app->lobal.contains("realuser"));
    EXPECT_FALSE(documentJson("Defaults.json").contains("realuser"));
}

TEST_F(SettingsPanelTest, ASettingsFileThatCannotBeWrittenIsSaidAndTheModeStaysInMemory) {
    startWith();
    openSettings();
    // From here on file writes are cut short before the finished file gets its name, so
    // Defaults.json does not come into being. The mode itself is switched in memory all the same.
    files->failBeforeRenameForTest(true);
    devTaps(5);
    EXPECT_EQ(countShownTexts("Not saved\nDeveloper mode could not be saved: the settings file cannot be written. Writing "
                              "\"lock.json\" in the folder \"" + folders->documents().string() +
                              "\" failed: the write was cut short."),
              1);
    EXPECT_TRUE(app->lobal.contains("realuser"));
    EXPECT_FALSE(hasDocument("Defaults.json"));
}

TEST_F(SettingsPanelTest, SettingsOfTheWrongKindOpenThePanelAsBestTheyCan) {
    // Each of these settings has a JSON type the panel does not expect, such as a number for the
    // header text and a list for the colors.
    startWith([](app::App& a) {
        a.lobal["uselock"] = "yes";
        a.lobal["headerText"] = 42;
        a.lobal["colors"] = Json::array({1, 2});
        a.lobal["realuser"] = Json::object({{"x", 1}});
        a.lobal["UID"] = 77;
    });
    // The lock is wanted ("yes" counts as set), so it covers the journal; no code yet.
    ASSERT_TRUE(shown("lock"));
    // Four digits are enough to get past the lock, after which the menu can be reached.
    for (const char* key : {"lock:1", "lock:2", "lock:3", "lock:4"}) tap(key);
    wait(150);
    openSettings();
    // An object under realuser counts as developer mode, so just the presence of a set value
    // matters here, not its type.
    EXPECT_EQ(textOf("settings:version"), "Version 2.21 dev");
    EXPECT_EQ(textOf("settings:uid"), "77");
    tap("settings:pin");
    EXPECT_EQ(app->lobal["uselock"], false) << "the switch started on";
    tap("settings:header");
    // A header that is no text is offered as an empty one. The cast relies on the object named
    // textBox being a TextBox.
    EXPECT_EQ(static_cast<engine::TextBox*>(find("textBox"))->text(), "");
}

TEST_F(SettingsPanelTest, LeavingTheOrderPanelClosesTheSettingsTooAndChecksReadiness) {
    startWith();
    // Both ways out of the order panel must lead back to the home screen and run the same check
    // there.
    for (const char* leave : {"order:exit", "order:save"}) {
        openSettings();
        for (int day = 1; day <= 10; ++day) app->store.putDayValue("Mar", "R", "Itch", day, day);
        // Set back by hand in each round. Otherwise the second round would find the flag still
        // true from the first and prove nothing.
        app->BB.correlationReady = false;
        tap("settings:sort");
        ASSERT_TRUE(shown("orderPanel"));
        tap(leave);
        wait(100);
        EXPECT_FALSE(shown("orderPanel")) << leave;
        EXPECT_FALSE(shown("settings")) << leave;
        EXPECT_TRUE(app->BB.correlationReady) << leave;
        // The analysis entry of the menu goes with the flag, which shows that the home screen was
        // brought up to date as well.
        EXPECT_TRUE(shown("menu:analysis")) << leave;
    }
}

TEST_F(SettingsPanelTest, ColorsAndDivisionsGoToTheirScenesOnceTheyAreBuilt) {
    startWith();
    openSettings();
    // No scene of either name exists yet, so both touches end in a log line and the panel stays
    // open.
    tap("settings:colors");
    tap("settings:divisions");
    EXPECT_TRUE(log.contains("settings: color_selection is not built yet"));
    EXPECT_TRUE(log.contains("settings: time_divisions is not built yet"));
    EXPECT_TRUE(shown("settings")) << "nothing to go to: the panel stays";

    for (const char* scene : {"color_selection", "time_divisions"}) {
        // An empty scene under the expected name is enough for the control to go there.
        engine->scenes().add(scene, {});
        // Back to the home screen first, since the first round ends in color_selection, where
        // there is no menu to open the settings from.
        engine->scenes().gotoScene("indicators");
        openSettings();
        // The first letter picks the control: color_selection is reached by settings:colors, and
        // time_divisions by settings:divisions.
        tap(std::string("settings:") + (scene[0] == 'c' ? "colors" : "divisions"));
        EXPECT_EQ(engine->scenes().currentName(), scene);
        EXPECT_FALSE(shown("settings"));
    }
}

TEST_F(SettingsPanelTest, ClosingShowsTheAnalysisOnceTenDaysHaveData) {
    startWith();
    EXPECT_FALSE(shown("menu:analysis"));
    openSettings();
    // Ten days get a value straight in the store while the panel is open. Closing the panel is
    // what makes the journal look again and offer the analysis.
    for (int day = 1; day <= 10; ++day) app->store.putDayValue("Mar", "R", "Itch", day, day);
    closeSettings();
    EXPECT_TRUE(app->BB.correlationReady);
    EXPECT_TRUE(shown("menu:analysis"));
}

TEST_F(SettingsPanelTest, DeleteAllDataAsksFirstThenEmptiesTheJournalAndTheRows) {
    // An earlier month lies on disk before the start, with values and a note, so that deleting is
    // seen to reach beyond the month on show.
    putDocument("wendleDat_Feb.json", R"({"R":{"Itch":[4,4,4],"notes":["old"],"startDiv":"00:00"}})");
    startWith();
    app->store.putDayValue("Mar", "R", "Itch", 15, 6);
    app->store.putDayNote("Mar", "R", 15, "a note");
    // Written out first, so that there is a March file whose value can be seen to survive the no
    // and to go after the yes.
    ASSERT_TRUE(app->store.saveShownMonth());
    openSettings();
    tap("settings:delete-help");
    EXPECT_NE(find("alert"), nullptr);
    tap("exit");
    tap("settings:delete");
    EXPECT_EQ(countShownTexts("This will permanently delete every value and note you have recorded, with every copy the "
                              "journal keeps of them and the graph header; your indicators and the other settings "
                              "stay.\n\nAre you sure?"),
              1);
    tap("no");
    wait(200);
    // Answering no must leave the file as it was.
    EXPECT_EQ(fileValue("Mar", "Itch", 15), 6);
    tap("settings:delete");
    tap("yes");
    wait(200);
    EXPECT_FALSE(shown("settings"));
    // The month file may stay, but the recorded values and notes in it must be gone.
    EXPECT_FALSE(documentJson("wendleDat_Feb.json")["R"].contains("Itch"));
    EXPECT_FALSE(documentJson("wendleDat_Feb.json")["R"].contains("notes"));
    EXPECT_NE(fileValue("Mar", "Itch", 15), 6);
    EXPECT_EQ(textOf("value:Itch"), "\u2013") << "the rows are drawn again, with nothing recorded";
    EXPECT_EQ(indicatorNames().size(), 8u) << "the list stays";
}

TEST_F(SettingsPanelTest, DeleteAllDataNamesTheFileThatCannotGoAndKeepsItsData) {
    startWith();
    app->store.putDayValue("Mar", "R", "Itch", 15, 6);
    ASSERT_TRUE(app->store.saveShownMonth());
    // A folder in the way of the month file: it can be neither written over nor removed.
    const std::filesystem::path month = folders->documents() / "wendleDat_Mar.json";
    std::filesystem::remove(month);
    std::filesystem::create_directories(month);
    // The file inside keeps the folder from being empty, and a folder that is not empty cannot be
    // removed by a plain remove.
    testsupport::TempFolders::put(month / "inside", "x");
    openSettings();
    tap("settings:delete");
    tap("yes");
    wait(200);
    EXPECT_EQ(countShownTexts("Not deleted\nThese files could not be deleted and still hold your data:\n"
                              "\"wendleDat_Mar.json\" in the folder \"" + folders->documents().string() +
                              "\"\nEverything else is deleted."),
              1);
    // Data whose file could not go is still shown, so the rows agree with what the alert says is
    // left.
    EXPECT_EQ(textOf("value:Itch"), "6");
}

}  // namespace
