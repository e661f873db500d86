// The lock screen over the real home screen, driven by touches and keys: creating and entering the
// code, "Invalid code", the check delay, the old list form, the corner reset, the help text, the
// rests after wrong codes on the virtual clock, the walkthrough that waits for the lock; and the
// first picture of a locked start.
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/journal/lock_file.h"
#include "app/journal/pin_code.h"
#include "app/lifecycle/startup.h"
#include "app/screens/lock.h"
#include "app/screens/walkthrough.h"
#include "engine/render/renderer.h"
#include "support/home_fixture.h"
#include "support/temp_folders.h"
#include "toolkit/colors.h"
#include "../../engine/pixel_checks.h"

namespace {

using qv::Json;

// Starts the app with chosen lock settings, types codes on the keypad or keyboard, and reads the
// lock's title, entry and messages back from the screen. Each startWith is a fresh start: what
// carries over is the unlPIN value the test passes in and lock.json in the documents folder, which
// holds the count of wrong codes. The clock is virtual, so the waits decide whether the delayed
// check of an entry has run and how much of a rest is left. Two tests work without the fixture,
// one on the rest table and one rendering a frame with its own engine.
class LockScreenTest : public testsupport::HomeTest {
protected:
    // A cold start with these settings (uselock set unless they say otherwise).
    // The lock file on disk is read as the start-up reads it.
    app::App& startWith(Json settings, const std::string& moment = "2027-03-15 12:00") {
        // Only fills in what the caller left out, so a test can still pass uselock as false.
        if (!settings.contains("uselock")) settings["uselock"] = true;
        // Captures the settings by value and applies them through start's callback, so that they
        // and the lock file are in place when the tests find the lock already up after start.
        return start(moment, nullptr, [settings](app::App& a) {
            app::registerLockScreen(a);
            for (auto it = settings.begin(); it != settings.end(); ++it) a.lobal[it.key()] = it.value();
            app::loadLockFile(a.QV, a.lockFile);
        });
    }
    std::string restText() const { return textOf("lock:wait"); }
    double keypadAlpha() const { return find("lock:keys")->alpha; }
    // Taps the keys 66 ms apart, then waits out the check.
    void typeCode(const std::string& digits, int64_t settle = 150) {
        for (const char d : digits) tap(std::string("lock:") + d);
        // The default 150 ms outlasts the 100 ms before an entry is checked; a shorter wait could
        // read the screen too early.
        wait(settle);
    }
    // Sends one phase at a time, so a test can press in one place and let go in another, which a
    // tap doesn't do.
    void touch(engine::TouchPhase phase, const engine::Point& p, int finger = 1) {
        engine->touch(finger, phase, p.x, p.y);
        wait(33);
    }
};

TEST_F(LockScreenTest, WithoutUselockThereIsNoLockWhateverTheCodeHolds) {
    for (const Json& code : {Json(nullptr), Json(app::Json::array({1, 2, 3, 4})), Json("x")}) {
        Json settings{{"uselock", false}};
        if (!code.is_null()) settings["unlPIN"] = code;
        startWith(settings);
        app->nav.open(app::screen::lock, Json{{"scope", "indicators"}});
        EXPECT_FALSE(shown("lock")) << code.dump();
    }
}

TEST_F(LockScreenTest, TheFirstFourDigitsBecomeTheCodeWhichTheNextStartAsksFor) {
    startWith({});
    ASSERT_TRUE(shown("lock"));
    EXPECT_EQ(textOf("lock:title"), "Create an unlock code (4 numbers) for indicators");
    typeCode("1234");
    EXPECT_FALSE(shown("lock"));
    const Json stored = app->lobal["unlPIN"];
    ASSERT_TRUE(stored.is_string());
    EXPECT_EQ(stored.get<std::string>().find("1234"), std::string::npos) << "never the digits";
    EXPECT_FALSE(hasDocument("Defaults.json")) << "the code reaches the file with the next save";

    // Hands the stored string over by hand, since Defaults.json hasn't been written.
    startWith({{"unlPIN", stored}});
    EXPECT_EQ(textOf("lock:title"), "Enter unlock code for indicators");
    typeCode("1235");
    EXPECT_EQ(textOf("lock:error"), "Invalid code");
    EXPECT_EQ(textOf("lock:code"), "");
    {
        // Readable: 4.5:1 at least against the plate it stands on, which holds the whole message.
        const auto* text = dynamic_cast<const engine::Text*>(find("lock:error"));
        const auto* plate = dynamic_cast<const engine::Rect*>(find("lock:error-plate"));
        ASSERT_TRUE(text && plate);
        const engine::Color t = *text->fill, p = *plate->fill;
        EXPECT_GE(qv::contrastRatio({t.r, t.g, t.b, 1}, {p.r, p.g, p.b, 1}), 4.5);
        EXPECT_LT(plate->contentBounds().left, text->contentBounds().left);
        EXPECT_GT(plate->contentBounds().right, text->contentBounds().right);
    }
    tap("lock:1");
    EXPECT_EQ(textOf("lock:error"), "") << "the next digit clears the message";
    EXPECT_FALSE(shown("lock:error-plate"));
    EXPECT_EQ(textOf("lock:code"), "1 ");
    // The 1 tapped above already counts, so these three complete 1234.
    typeCode("234");
    EXPECT_FALSE(shown("lock"));
}

TEST_F(LockScreenTest, DigitsTypedBeforeTheCheckJoinTheEntryAndFail) {
    startWith({{"unlPIN", Json::array({1, 2, 3, 4})}});
    typeCode("12345");  // the fifth comes 66 ms after the fourth, before the 100 ms check
    EXPECT_EQ(textOf("lock:error"), "Invalid code");
    typeCode("1234");
    EXPECT_FALSE(shown("lock"));

    std::filesystem::remove(folders->documents() / "lock.json");  // a fresh installation
    startWith({});
    typeCode("56789");
    EXPECT_EQ(textOf("lock:error"), "Invalid code") << "a new code is four digits";
    EXPECT_FALSE(app->lobal.contains("unlPIN"));
    EXPECT_TRUE(shown("lock"));
}

TEST_F(LockScreenTest, TheOldListFormOpensAndIsReplacedByTheSaltedDigest) {
    startWith({{"unlPIN", Json::array({7, 3, 9, 1})}});
    EXPECT_EQ(textOf("lock:title"), "Enter unlock code for indicators");
    typeCode("7391");
    EXPECT_FALSE(shown("lock"));
    // The right digits turned the list into a string; the next start shows that the string accepts
    // the same code.
    const Json converted = app->lobal["unlPIN"];
    ASSERT_TRUE(converted.is_string());
    startWith({{"unlPIN", converted}});
    typeCode("7391");
    EXPECT_FALSE(shown("lock"));
}

TEST_F(LockScreenTest, AStoredCodeOfAnotherShapeAsksForANewOneAndTheLogSaysWhy) {
    // A number, a list of two, plain text and an object: none can be matched with four digits, so
    // each is treated as no code at all.
    for (const Json& code : {Json(1234), Json::array({1, 2}), Json("not a code"), Json::object()}) {
        startWith({{"unlPIN", code}});
        EXPECT_EQ(textOf("lock:title"), "Create an unlock code (4 numbers) for indicators") << code.dump();
        EXPECT_TRUE(log.contains("unlock: the stored code is")) << code.dump();
    }
}

TEST_F(LockScreenTest, BothCornersResetAndAFlagOutlivesATouchThatEndedElsewhere) {
    startWith({{"unlPIN", Json::array({1, 2, 3, 4})}});
    const engine::Point top = centre("lock:reset-top"), bottom = centre("lock:reset-bottom");
    const engine::Point middle = centre("lock:5");
    // A touch that ends on its corner clears that corner's flag.
    touch(engine::TouchPhase::Began, top);
    touch(engine::TouchPhase::Ended, top);
    touch(engine::TouchPhase::Began, bottom);
    touch(engine::TouchPhase::Ended, bottom);
    // Had the top corner's flag survived its release, the press on the bottom one would have reset
    // the code.
    EXPECT_EQ(textOf("lock:title"), "Enter unlock code for indicators");
    // Pressed, slid off and released elsewhere: the corner still counts.
    touch(engine::TouchPhase::Began, top);
    touch(engine::TouchPhase::Moved, middle);
    // The release lands on key 5, outside the top corner, so that corner's flag stays set.
    touch(engine::TouchPhase::Ended, middle);
    // The second flag completes the pair, and the reset happens on this press, before the finger
    // lifts.
    touch(engine::TouchPhase::Began, bottom);
    EXPECT_EQ(textOf("lock:title"), "Create an unlock code (4 numbers) for indicators");
    EXPECT_FALSE(app->lobal.contains("unlPIN"));
    touch(engine::TouchPhase::Ended, bottom);

    typeCode("5678");
    EXPECT_FALSE(shown("lock"));
    startWith({{"unlPIN", app->lobal["unlPIN"]}});
    typeCode("1234");
    EXPECT_EQ(textOf("lock:error"), "Invalid code") << "the old code is gone";
    typeCode("5678");
    EXPECT_FALSE(shown("lock"));
}

TEST_F(LockScreenTest, OneTouchResetsOnlyInTheSimulator) {
    for (const char* env : {"device", "simulator"}) {
        environment = env;
        startWith({{"unlPIN", Json::array({1, 2, 3, 4})}});
        touch(engine::TouchPhase::Began, centre("lock:reset-bottom"));
        const bool reset = textOf("lock:title") == "Create an unlock code (4 numbers) for indicators";
        EXPECT_EQ(reset, std::string(env) == "simulator") << env;
        touch(engine::TouchPhase::Ended, centre("lock:reset-bottom"));
    }
}

TEST_F(LockScreenTest, TheHelpTextShowsWhileTheIconIsTouched) {
    startWith({});
    EXPECT_FALSE(shown("lock:help-text"));
    touch(engine::TouchPhase::Began, centre("lock:help"));
    EXPECT_EQ(textOf("lock:help-text"), "To reset PIN, touch the upper right and lower right corners simultaneously.");
    touch(engine::TouchPhase::Moved, centre("lock:5"));
    EXPECT_TRUE(shown("lock:help-text"));
    touch(engine::TouchPhase::Ended, centre("lock:5"));
    EXPECT_FALSE(shown("lock:help-text"));
    EXPECT_EQ(textOf("lock:code"), "") << "the touch stayed with the help icon";
}

TEST_F(LockScreenTest, NothingBeneathReactsAndOnlyTheLockTakesKeys) {
    startWith({});
    tap(centre("lock:reset-top").x, centre("lock:reset-top").y);
    const engine::DisplayObject* menuButton = nullptr;
    // The menu button still exists beneath the lock; walking the tree gives its position, so the
    // tap lands exactly where it would open the menu.
    engine::forEachInDrawingOrder(engine->root(), [&](const engine::DisplayObject& o) {
        if (o.name == "menu") menuButton = &o;
    });
    ASSERT_NE(menuButton, nullptr);
    const engine::Point m = menuButton->contentBounds().center();
    tap(m.x, m.y);
    wait(400);
    EXPECT_FALSE(shown("menuMask")) << "the menu stays closed under the lock";
    // Keys reach the lock alone: the day keys and page keys of the home screen do nothing.
    const int day = app->NUMDAY;
    for (const char* key : {"left", "left", "pagedown", "a"}) engine->key({key, true});
    EXPECT_EQ(app->NUMDAY, day);
    engine->key({"keypad 3", true});
    engine->key({"7", true});
    EXPECT_EQ(textOf("lock:code"), "3 7 ");
    engine->key({"backspace", true});
    EXPECT_EQ(textOf("lock:code"), "3 ");
    EXPECT_FALSE(engine->exitRequested());
    engine->key({"escape", true});
    engine->key({"escape", false});
    EXPECT_TRUE(engine->exitRequested()) << "Escape quits, as closing the window does";
    EXPECT_TRUE(shown("lock"));
}

TEST_F(LockScreenTest, FiveWrongCodesRestTheKeypadThirtySecondsAndTheRightCodeEndsTheCount) {
    startWith({{"unlPIN", app::makePinRecord("2468")}});
    for (int wrong = 1; wrong <= 4; ++wrong) {
        typeCode("1111");
        EXPECT_EQ(textOf("lock:error"), "Invalid code");
        EXPECT_EQ(restText(), "") << wrong;
    }
    typeCode("1111");  // the check ran 83 ms ago
    // 83 ms into the 30 s the text still says 30, so the seconds are rounded up. The number and
    // unit are joined by a no-break space.
    EXPECT_EQ(restText(), "Too many wrong codes.\nTry again in 30\u00A0s.");
    EXPECT_LT(keypadAlpha(), 1);
    EXPECT_EQ(documentJson("lock.json")["wrongCodes"], 5) << "written at once, for a restart";
    tap("lock:2");
    engine->key({"4", true});
    EXPECT_EQ(textOf("lock:code"), "") << "the resting keypad takes no digit";
    // 83 + 917 ms makes exactly one second since the check, which leaves 29.
    wait(917);
    EXPECT_EQ(restText(), "Too many wrong codes.\nTry again in 29\u00A0s.");
    wait(28000);
    EXPECT_EQ(restText(), "Too many wrong codes.\nTry again in 1\u00A0s.");
    wait(1000);
    EXPECT_EQ(restText(), "");
    EXPECT_EQ(keypadAlpha(), 1);
    // The count goes on from five after the rest is over: codes six to nine earn nothing, and the
    // tenth earns 60 s.
    for (int wrong = 6; wrong <= 10; ++wrong) typeCode("1111");
    EXPECT_EQ(restText(), "Too many wrong codes.\nTry again in 1\u00A0min.") << "the tenth doubles the rest";
    wait(60000);
    typeCode("2468");
    EXPECT_FALSE(shown("lock"));
    EXPECT_EQ(app->lockFile.wrongCodes, 0);
    EXPECT_EQ(documentJson("lock.json")["wrongCodes"], 0);
}

// restEarnedBy is nonzero just at a multiple of five, while restInForceAfter gives the last rest
// earned: for 6 they are 0 and 30000. Doubling from 30 s gives 60, 120 and 240 s at 10, 15 and 20;
// 25 would give 480 s and is held at 300. The count of 1000000 checks that so many doublings stay
// at the limit and don't overflow.
TEST(LockRests, ThirtySecondsAfterEveryFifthWrongCodeDoublingUpToFiveMinutes) {
    const struct { int wrongCodes; int64_t earned, inForce; } cases[] = {
        {0, 0, 0},           {4, 0, 0},           {5, 30000, 30000},   {6, 0, 30000},       {9, 0, 30000},
        {10, 60000, 60000},  {15, 120000, 120000}, {20, 240000, 240000}, {25, 300000, 300000}, {60, 300000, 300000},
        {1000000, 300000, 300000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(app::restEarnedBy(c.wrongCodes), c.earned) << c.wrongCodes;
        EXPECT_EQ(app::restInForceAfter(c.wrongCodes), c.inForce) << c.wrongCodes;
    }
}

TEST_F(LockScreenTest, TheCountAndTheRestOutliveARestart) {
    const Json code = app::makePinRecord("2468");
    startWith({{"unlPIN", code}});
    for (int wrong = 1; wrong <= 5; ++wrong) typeCode("1111");
    ASSERT_EQ(restText(), "Too many wrong codes.\nTry again in 30\u00A0s.");
    // Ten seconds of the rest pass, but the next start begins at 12:00 again, so those ten seconds
    // don't count and 30 s show rather than 20.
    wait(10000);
    // Quit and start again at once: the rest goes on. The wall clock stands at the same minute,
    // so the rest left is at most the rest earned.
    startWith({{"unlPIN", code}});
    EXPECT_EQ(restText(), "Too many wrong codes.\nTry again in 30\u00A0s.");
    tap("lock:2");
    EXPECT_EQ(textOf("lock:code"), "");
    // A start long after: no rest, but the count goes on, so five more wrong codes rest a minute.
    startWith({{"unlPIN", code}}, "2027-03-15 13:00");
    EXPECT_EQ(restText(), "");
    // Codes six to ten by the count kept in lock.json; a count begun anew would have earned 30 s
    // here, not a minute.
    for (int wrong = 6; wrong <= 10; ++wrong) typeCode("1111");
    EXPECT_EQ(restText(), "Too many wrong codes.\nTry again in 1\u00A0min.");
}

TEST_F(LockScreenTest, TheFirstWalkthroughWaitsUntilTheLockIsOpen) {
    start("2027-03-15 12:00", nullptr, [](app::App& a) {
        app::registerLockScreen(a);
        app::registerWalkthrough(a);
        a.lobal["uselock"] = true;
        // Without this key the walkthrough counts as not yet seen and would open on its own.
        a.lobal.erase("interactiveHelp");
    });
    // Gives the walkthrough time to open; checked at once, its absence would prove little.
    wait(300);
    ASSERT_TRUE(shown("lock"));
    EXPECT_FALSE(shown("walk")) << "no box over the keys, no arrow at hidden controls";
    // No code is stored, so these digits create one, and that opens the lock and lets the
    // walkthrough start.
    typeCode("1357");
    EXPECT_FALSE(shown("lock"));
    EXPECT_TRUE(shown("walk"));
}

// The first picture after a locked start shows the lock, never the journal: the lock is built
// with the home screen, on the layer above every scene.
TEST(LockFirstPicture, TheFirstFrameOfALockedStartIsTheLock) {
    using engine::testing::Rgba;
    // The unlocked round is the counterpart: it shows that the two points really look different
    // without the lock.
    for (const bool locked : {true, false}) {
        testsupport::TempFolders folders;
        // interactiveHelp is set in both forms, which keeps the walkthrough out of the picture.
        testsupport::TempFolders::put(folders.documents() / "Defaults.json",
                                      locked ? R"({"uselock":true,"interactiveHelp":true})" : R"({"interactiveHelp":true})");
        // The engine gets pointers to the clocks, files and log, so they are declared first and
        // outlive it.
        engine::VirtualClock ticks;
        engine::SetWallClock wall(ticks, *engine::LocalDateTime::parse("2027-03-15 12:00"));
        engine::Log log;
        log.setEcho(false);
        engine::Files files(folders.documents(), folders.temporary());
        engine::EngineConfig config;
        config.ticks = &ticks;
        config.wall = &wall;
        config.files = &files;
        config.log = &log;
        config.screen = {1080, 1920};
        engine::Engine engine(config);
        auto journal = app::startJournal(engine, Json::object(), nullptr);
        // No time passes between the start and this picture, so whatever the lock needs to cover
        // the screen has to be there already.
        engine::Renderer renderer(engine.config().assetsFolder, log);
        const auto picture = engine::testing::renderScreen(renderer, engine.root(), config.screen);
        const Rgba want = locked ? Rgba{115, 115, 115} : Rgba{0, 0, 0};
        for (const engine::Point p : {engine::Point{950, 300}, engine::Point{540, 1850}})
            EXPECT_TRUE(engine::testing::colourNear(picture.at(p.x, p.y), want)) << "locked " << locked << " at " << p.y;
        // Ends the journal while the engine it was started on still exists.
        journal.reset();
    }
}

}  // namespace
