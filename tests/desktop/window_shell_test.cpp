// The window's event loop on SDL's dummy video driver: real SDL events in, engine events out.
#include "desktop/window_shell.h"

#include "desktop/window_icon.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <thread>

#include "app/app.h"
#include "app/journal/pin_code.h"
#include "app/screens/lock.h"
#include "engine/widgets/scroll_view.h"
#include "engine/widgets/text_field.h"
#include "support/script_fixture.h"

namespace desktop {
namespace {

namespace fs = std::filesystem;
using engine::AppEventType;

using testsupport::RecordingField;

// Gives each test a hidden SDL window with a software renderer, and an engine that runs on the
// real clock. A test puts events in SDL's queue, sets timers for what must happen later, and then
// calls WindowShell::run, which blocks until the engine exits. What the shell did is read
// afterwards from lists the listeners filled.
class WindowShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before SDL_Init, which picks the video driver; with the dummy driver no
        // display is needed.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window_ = SDL_CreateWindow("test", 0, 0, 450, 975, SDL_WINDOW_HIDDEN);
        ASSERT_TRUE(window_) << SDL_GetError();
        sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        ASSERT_TRUE(sdl_) << SDL_GetError();
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        folder_ = fs::temp_directory_path() / ("rozazed-window-" + std::to_string(::getpid()));
        files_ = std::make_unique<engine::Files>(folder_ / "documents", folder_ / "temp");
        log_.setEcho(false);
        engine::EngineConfig config = testsupport::engineConfig(ticks_, wall_, *files_, log_);
        // The same size as the window, so that 450 pixels show the 1080 units the tests reckon
        // with.
        config.screen = {450, 975};
        engine_ = std::make_unique<engine::Engine>(config);
        renderer_ = std::make_unique<engine::Renderer>(engine_->config().assetsFolder, log_);
        engine_->addAppListener([this](const engine::AppEvent& e) { appEvents_.push_back(e.type); });
    }
    // Also runs when an ASSERT in SetUp stopped half-way, hence the null checks. The engine goes
    // first, the renderer before its window, and SDL itself last.
    void TearDown() override {
        engine_.reset();
        if (sdl_) SDL_DestroyRenderer(sdl_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_Quit();
        // With an error code, remove_all reports a failure there instead of throwing out of the
        // teardown.
        std::error_code code;
        fs::remove_all(folder_, code);
    }

    // SDL copies the event into its queue, so the caller's own may go out of scope. The ASSERT
    // ends this helper but not the test that called it.
    void push(SDL_Event event) {
        event.common.timestamp = SDL_GetTicks();
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
    // x and y are window pixels, not content units. A motion is marked as having the left button
    // held even when no press came before it, so the shell cannot go by that mark alone.
    void pushMouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = SDL_GetWindowID(window_);
            e.motion.state = SDL_BUTTON_LMASK;
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.windowID = SDL_GetWindowID(window_);
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.x = x;
            e.button.y = y;
        }
        push(e);
    }
    // mod travels with this one event and leaves SDL's global modifier state as it was. The
    // scancode stays 0, so the shell has to go by the key symbol.
    void pushKey(SDL_Keycode sym, bool down, Uint16 mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = SDL_GetWindowID(window_);
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        push(e);
    }
    void pushWindow(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(window_);
        e.window.event = what;
        push(e);
    }
    void pushText(const char* utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.windowID = SDL_GetWindowID(window_);
        // The event was zeroed and the last byte is left alone, so the text stays terminated;
        // anything longer than the buffer is cut.
        std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
        push(e);
    }

    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    fs::path folder_;
    // The clocks, the log and the files are declared ahead of the engine and the renderer built
    // from them. Members are destroyed in reverse order, so they outlive both.
    engine::SteadyClock ticks_;
    engine::SystemWallClock wall_;
    engine::Log log_;
    std::unique_ptr<engine::Files> files_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<engine::Renderer> renderer_;
    // Application events in the order they were raised; the listener set in SetUp writes here, and
    // TearDown drops the engine while the list still exists.
    std::vector<AppEventType> appEvents_;
};

// Shift held on the keyboard reaches the press, so a Shift+click can extend a selection.
TEST_F(WindowShellTest, APressCarriesWhetherShiftIsHeld) {
    auto pad = engine_->sceneLayer().newRect(540, 960, 1080, 1920);
    std::vector<bool> shifted;
    pad->addTouchListener([&](engine::TouchEvent& e) {
        if (e.phase == engine::TouchPhase::Began) shifted.push_back(e.shift);
        return true;
    });
    // An SDL mouse event has no modifier field, so Shift is set as global state for the shell to
    // read when it handles the press.
    SDL_SetModState(KMOD_LSHIFT);
    pushMouse(SDL_MOUSEBUTTONDOWN, 225, 488);
    pushMouse(SDL_MOUSEBUTTONUP, 225, 488);
    // The release of Shift waits 30 ms: done before run(), it would already hold when the first
    // press is handled, and both presses would read as unshifted.
    engine_->performWithDelay(30, [&] {
        SDL_SetModState(KMOD_NONE);
        pushMouse(SDL_MOUSEBUTTONDOWN, 225, 488);
        pushMouse(SDL_MOUSEBUTTONUP, 225, 488);
    });
    engine_->performWithDelay(80, [&] { engine_->requestExit(); });
    WindowShell shell(sdl_, *engine_, *renderer_, ticks_);
    EXPECT_EQ(shell.run(), 0);
    EXPECT_EQ(shifted, (std::vector<bool>{true, false}));
}

TEST_F(WindowShellTest, MouseIsFingerZeroInContentUnitsAndEscapeReachesTheApp) {
    auto pad = engine_->sceneLayer().newRect(540, 960, 1080, 1920);
    // An entry is the finger's id, the phase and the rounded position, such as "0began 540,961".
    std::vector<std::string> touches;
    pad->addTouchListener([&](engine::TouchEvent& e) {
        touches.push_back(std::to_string(e.id) + engine::phaseName(e.phase) + " " + std::to_string(std::lround(e.x)) +
                          "," + std::to_string(std::lround(e.y)));
        return true;
    });
    int taps = 0;
    pad->addTapListener([&](engine::TapEvent&) { return ++taps, true; });
    std::vector<std::string> keys;
    engine_->addKeyListener([&](const engine::KeyEvent& k) {
        keys.push_back(k.keyName + (k.down ? " down" : " up"));
        return true;
    });

    // 450 pixels show 1080 units: 2.4 units a pixel; the content's top is 2340 - 1920 = 420 / 2 units up.
    pushMouse(SDL_MOUSEMOTION, 10, 10);  // not pressed: no touch
    pushMouse(SDL_MOUSEBUTTONDOWN, 225, 488);
    pushMouse(SDL_MOUSEMOTION, 230, 490);
    pushMouse(SDL_MOUSEBUTTONUP, 230, 490);
    pushKey(SDLK_ESCAPE, true);
    pushKey(SDLK_ESCAPE, false);
    pushKey(SDLK_LEFT, true);
    pushWindow(SDL_WINDOWEVENT_MINIMIZED);
    pushWindow(SDL_WINDOWEVENT_MINIMIZED);  // twice: one suspend
    pushWindow(SDL_WINDOWEVENT_RESTORED);
    // Leaves the loop time to work through the queued events before it ends.
    engine_->performWithDelay(50, [&] { engine_->requestExit(); });

    WindowShell shell(sdl_, *engine_, *renderer_, ticks_);
    EXPECT_EQ(shell.run(), 0);
    // Pixel 225,488 gives x = 225 * 2.4 = 540 and y = 488 * 2.4 - 210 = 961.2, rounded to 961.
    // Pixel 230,490 gives 552 and 1176 - 210 = 966. The first motion left no entry.
    EXPECT_EQ(touches, (std::vector<std::string>{"0began 540,961", "0moved 552,966", "0ended 552,966"}));
    // The pointer moved 12 units between press and release, and that still counts as a tap.
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(keys, (std::vector<std::string>{"escape down", "escape up", "left down"}));
    EXPECT_EQ(appEvents_, (std::vector<AppEventType>{AppEventType::Suspend, AppEventType::Resume, AppEventType::Exit}));
    EXPECT_GE(shell.framesDrawn(), 1);
}

// The window carries the journal's own icon, the picture the install puts in the icon theme.
TEST_F(WindowShellTest, TheWindowTakesTheJournalsIcon) {
    const auto icon = windowIconFile();
    ASSERT_TRUE(icon) << "the icon picture is found from the build folder";
    EXPECT_EQ(icon->filename(), "128.png");
    setWindowIcon(window_, log_);
    // The log is how a failure to set the icon shows here; the last entry is read for the message
    // when the check fails.
    EXPECT_FALSE(log_.contains("window:")) << log_.recent().back();
}

TEST_F(WindowShellTest, TypingAndEditingKeysGoToTheFieldThatHasTheKeyboard) {
    RecordingField field;
    engine_->setKeyboardTarget(&field);
    std::vector<std::string> keys;
    // Records presses and releases alike, so a key the field takes must stay out of this list in
    // both directions.
    engine_->addKeyListener([&](const engine::KeyEvent& k) { return keys.push_back(k.keyName), true; });
    pushText("7");
    pushText("é");
    pushKey(SDLK_BACKSPACE, true);
    pushKey(SDLK_BACKSPACE, false);
    pushKey(SDLK_HOME, true);
    pushKey(SDLK_RETURN, true);
    pushKey(SDLK_ESCAPE, true);  // Escape still reaches the app while typing
    engine_->performWithDelay(50, [&] {
        // The field is a local of this test while the engine lives until TearDown, so the engine
        // must let go of it first.
        engine_->setKeyboardTarget(nullptr);
        engine_->requestExit();
    });
    WindowShell shell(sdl_, *engine_, *renderer_, ticks_);
    EXPECT_EQ(shell.run(), 0);
    // Return arrives as a submit, not as an editing key, and the release of Backspace adds no
    // second call.
    EXPECT_EQ(field.calls, (std::vector<std::string>{"type:7", "type:é", "key:backspace", "key:home", "submit"}));
    EXPECT_EQ(keys, std::vector<std::string>{"escape"});
}

TEST_F(WindowShellTest, TheWheelScrollsTheViewUnderThePointerAndCtrlQQuitsAsClosingDoes) {
    auto view = engine::ScrollView::make(*engine_, 1000, 800);
    view->x = 540;
    view->y = 960;
    view->setBackground(engine::Color{1, 1, 1, 1});
    view->content().newRect(500, 1500, 1000, 3000);  // 3000 tall in an 800 frame
    engine_->sceneLayer().insert(view);
    // Places the pointer over the view before the wheel turns. Built by hand, it lacks the held
    // button that pushMouse marks on a motion.
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.windowID = SDL_GetWindowID(window_);
    move.motion.x = 225;  // the centre of the view
    move.motion.y = 488;
    push(move);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.windowID = SDL_GetWindowID(window_);
    wheel.wheel.y = -2;  // two notches toward the user: the content moves up
    wheel.wheel.preciseY = -2;
    push(wheel);
    // No scroll position the test expects is -1, so a timer that did not run fails the check
    // below.
    double afterWheel = -1;
    // Reads the position before End is pushed, since both the wheel and End change the same
    // offset.
    engine_->performWithDelay(30, [&] {
        afterWheel = view->scrollY();
        pushKey(SDLK_END, true);
        pushKey(SDLK_END, false);
    });
    // Ctrl+Q is what ends this run; there is no requestExit here.
    engine_->performWithDelay(60, [&] { pushKey(SDLK_q, true, KMOD_LCTRL); });
    WindowShell shell(sdl_, *engine_, *renderer_, ticks_);
    EXPECT_EQ(shell.run(), 0);
    EXPECT_DOUBLE_EQ(afterWheel, 2 * engine::ScrollView::kLineHeight);
    // The 3000 units of content less the 800 the frame shows leave 2200 to scroll.
    EXPECT_DOUBLE_EQ(view->scrollY(), 3000 - 800) << "End takes the view to its bottom";
    EXPECT_EQ(appEvents_, std::vector<AppEventType>{AppEventType::Exit}) << "Ctrl+Q saves and quits as closing does";
}

// The lock screen of a journal on this engine, opened over a field that had the keyboard.
class LockedWindowTest : public WindowShellTest {
protected:
    // The order matters: the engine must exist before the journal, and the lock screen must be
    // registered and its PIN stored before the lock opens. The field gets the keyboard first, so
    // the tests can tell whether keys still reach it under the lock.
    void SetUp() override {
        WindowShellTest::SetUp();
        journal_ = std::make_unique<app::App>(*engine_, app::BuildSettings{});
        app::registerLockScreen(*journal_);
        journal_->lobal["uselock"] = true;
        journal_->lobal["unlPIN"] = app::makePinRecord("1234");
        engine_->setKeyboardTarget(&field_);
        // The journal beneath: its keys (the home screen's day keys) would land here.
        engine_->addKeyListener([this](const engine::KeyEvent& k) {
            if (k.down) beneath_.push_back(k.keyName);
            return true;
        });
        journal_->nav.open(app::screen::lock, qv::Json{{"scope", "indicators"}});
        ASSERT_TRUE(app::lockShown(*journal_));
    }
    // The journal was built on the engine, so it has to go before the base class drops the engine.
    void TearDown() override {
        journal_.reset();
        WindowShellTest::TearDown();
    }
    // Gives the text the lock shows for the digits typed so far, or an empty string when no object
    // has that name. The cast is unchecked: whatever is named lock:code must be a Text.
    std::string code() const {
        std::string text;
        engine::forEachInDrawingOrder(engine_->root(), [&](const engine::DisplayObject& o) {
            if (o.name == "lock:code") text = static_cast<const engine::Text&>(o).text();
        });
        return text;
    }

    std::unique_ptr<app::App> journal_;
    RecordingField field_;
    std::vector<std::string> beneath_;
};

// Of the keys pushed here, 1, 2, 9, Backspace and 3 count, which leaves 123. The arrows, Page
// Down, Return, a, 0 and the text input "5" must change nothing.
TEST_F(LockedWindowTest, KeysOnlyTypeTheCodeOnTheKeyboardAndTheKeypad) {
    for (int i = 0; i < 4; ++i) {
        pushKey(SDLK_LEFT, true);
        pushKey(SDLK_LEFT, false);
    }
    pushKey(SDLK_PAGEDOWN, true);
    pushKey(SDLK_RETURN, true);
    pushKey(SDLK_a, true);
    pushKey(SDLK_0, true);  // no key 0 on the lock
    pushText("5");
    pushKey(SDLK_KP_1, true);
    pushKey(SDLK_2, true);
    pushKey(SDLK_9, true);
    pushKey(SDLK_BACKSPACE, true);
    pushKey(SDLK_3, true);
    std::string beforeTheFourth;
    // Starts as true so that the test fails if the later timer does not run.
    bool lockedAfter = true;
    // Reads the code while three digits stand, since the fourth completes 1234 and opens the lock.
    engine_->performWithDelay(50, [&] {
        beforeTheFourth = code();
        pushKey(SDLK_KP_4, true);
    });
    // Waits 350 ms after the fourth digit before it looks whether the lock has gone.
    engine_->performWithDelay(400, [&] {
        lockedAfter = app::lockShown(*journal_);
        pushKey(SDLK_LEFT, true);  // the lock is open: the journal has its keys again
    });
    engine_->performWithDelay(450, [&] { engine_->requestExit(); });
    WindowShell shell(sdl_, *engine_, *renderer_, ticks_);
    EXPECT_EQ(shell.run(), 0);
    EXPECT_EQ(beforeTheFourth, "1 2 3 ") << "Backspace took the 9 back";
    EXPECT_FALSE(lockedAfter);
    // The four Left presses at the start would appear here too if the lock had let them through.
    EXPECT_EQ(beneath_, std::vector<std::string>{"left"}) << "nothing reached the journal under the lock";
    EXPECT_TRUE(field_.calls.empty()) << "nor the field that had the keyboard";
}

TEST_F(LockedWindowTest, EscapeQuitsAsClosingDoes) {
    pushKey(SDLK_ESCAPE, true);
    pushKey(SDLK_ESCAPE, false);
    WindowShell shell(sdl_, *engine_, *renderer_, ticks_);
    EXPECT_EQ(shell.run(), 0);
    EXPECT_EQ(appEvents_, std::vector<AppEventType>{AppEventType::Exit});
    EXPECT_TRUE(beneath_.empty());
    // Quitting does not unlock: the lock still stands after the loop has ended.
    EXPECT_TRUE(app::lockShown(*journal_));
}

TEST_F(WindowShellTest, ClosingTheWindowRaisesExit) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // The one event of this test, so both the end of run() and the Exit come from it.
    push(quit);
    WindowShell shell(sdl_, *engine_, *renderer_, ticks_);
    EXPECT_EQ(shell.run(), 0);
    EXPECT_EQ(appEvents_, std::vector<AppEventType>{AppEventType::Exit});
}

TEST_F(WindowShellTest, WorkPostedFromAnotherThreadWakesTheSleepingLoop) {
    // Nothing is pending, so the loop sleeps in its event wait until the post wakes it.
    bool ran = false;
    // run() blocks this thread, so the post has to come from another. It is also what ends the
    // run: a post that did not wake the loop would leave the test hanging.
    std::thread worker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        engine_->post([&] {
            ran = true;
            engine_->requestExit();
        });
    });
    WindowShell shell(sdl_, *engine_, *renderer_, ticks_);
    EXPECT_EQ(shell.run(), 0);
    worker.join();
    EXPECT_TRUE(ran);
}

TEST_F(WindowShellTest, RedrawsAtMostThirtyTimesASecondHoweverOftenItChanges) {
    auto knob = engine_->sceneLayer().newCircle(100, 960, 40);
    // A timer that moves the knob every millisecond for half a second, then a still screen.
    std::function<void()> nudge;
    int moves = 0;
    const int64_t start = ticks_.nowMs();
    // Sets itself up again until half a second has passed. It captures itself by reference, so the
    // variable must outlive the run.
    nudge = [&] {
        knob->x += 1;
        ++moves;
        if (ticks_.nowMs() - start < 500) engine_->performWithDelay(1, nudge);
    };
    engine_->performWithDelay(1, nudge);
    // Ends the run after one second, which leaves about half a second in which nothing moves.
    std::thread worker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        engine_->post([&] { engine_->requestExit(); });
    });
    WindowShell shell(sdl_, *engine_, *renderer_, ticks_);
    EXPECT_EQ(shell.run(), 0);
    worker.join();
    // Timers tied to frames about 33 ms apart would fire some 15 times in 500 ms, so more than 40
    // moves show that they run between frames.
    EXPECT_GT(moves, 40) << "a due timer waited for the next frame";
    // 1 s of real time at most 30 pictures a second, whatever the number of changes.
    EXPECT_LE(shell.framesDrawn(), 1000 / 33 + 2);
    // At least the first picture and one more after the knob moved.
    EXPECT_GE(shell.framesDrawn(), 2);
}

TEST_F(WindowShellTest, AStillScreenIsDrawnOnce) {
    engine_->sceneLayer().newRect(540, 960, 200, 200);
    std::thread worker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        engine_->post([&] { engine_->requestExit(); });
    });
    WindowShell shell(sdl_, *engine_, *renderer_, ticks_);
    EXPECT_EQ(shell.run(), 0);
    worker.join();
    // The post wakes the loop at 300 ms, and waking without a change must not draw again.
    EXPECT_EQ(shell.framesDrawn(), 1);
}

TEST_F(WindowShellTest, WindowShotSavesWhatTheWindowShows) {
    auto band = engine_->sceneLayer().newRect(540, 960, 1080, 400);
    band->fill = engine::Color{0, 1, 0, 1};
    const fs::path shot = folder_ / "window.png";
    // Given a file for the shot, the shell saves the picture and then exits by itself; no event is
    // queued and no timer is set.
    WindowShell shell(sdl_, *engine_, *renderer_, ticks_, shot);
    EXPECT_EQ(shell.run(), 0);
    EXPECT_EQ(appEvents_, std::vector<AppEventType>{AppEventType::Exit});
    cairo_surface_t* png = cairo_image_surface_create_from_png(shot.c_str());
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(png), 450);
    EXPECT_EQ(cairo_image_surface_get_height(png), 975);
    const auto* data = cairo_image_surface_get_data(png);
    const int stride = cairo_image_surface_get_stride(png);
    // The stride is in bytes and may exceed the width times 4. The mask drops the top byte, which
    // leaves red, green and blue.
    const auto pixel = [&](int x, int y) { return *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4) & 0xFFFFFF; };
    EXPECT_EQ(pixel(225, 488), 0x00FF00u) << "the band across the middle";
    // Row 10 lies 24 units down, above the 210 units where the content starts.
    EXPECT_EQ(pixel(225, 10), 0x000000u) << "the letterbox band above the content";
    cairo_surface_destroy(png);
}

TEST_F(WindowShellTest, ShiftArrowsSelectAndCtrlKeysCopyCutAndPasteThroughTheDesktopClipboard) {
    auto field = engine::TextField::make(*engine_, 900, 100);
    field->x = 540, field->y = 960;
    engine_->sceneLayer().insert(field);
    field->takeKeyboard();
    std::vector<std::string> edits;
    field->setListener([&](const engine::TextEditEvent& e) {
        if (e.phase == engine::EditPhase::Editing) edits.push_back(e.text);
    });
    // Puts foreign text on the clipboard first, so the check after the cut proves that it was
    // replaced.
    SDL_SetClipboardText("from elsewhere");
    pushText("Nausée");
    for (int i = 0; i < 3; ++i) pushKey(SDLK_LEFT, true, KMOD_LSHIFT);  // "sée", é whole
    pushKey(SDLK_x, true, KMOD_LCTRL);
    std::string afterCut;
    // Looks at the clipboard between the cut and the copy, which overwrites it.
    engine_->performWithDelay(30, [&] {
        char* held = SDL_GetClipboardText();
        afterCut = held;
        SDL_free(held);
        pushKey(SDLK_a, true, KMOD_LCTRL);
        pushKey(SDLK_c, true, KMOD_LCTRL);
        // End drops the selection and puts the caret after the text. Without it the paste would
        // replace the selected "Nau" and the field would not double.
        pushKey(SDLK_END, true);
        pushKey(SDLK_v, true, KMOD_LCTRL);
    });
    engine_->performWithDelay(60, [&] { engine_->requestExit(); });
    WindowShell shell(sdl_, *engine_, *renderer_, ticks_);
    EXPECT_EQ(shell.run(), 0);
    EXPECT_EQ(afterCut, "sée");
    char* held = SDL_GetClipboardText();
    EXPECT_STREQ(held, "Nau") << "Ctrl+A and Ctrl+C copied the whole text";
    SDL_free(held);
    EXPECT_EQ(field->text(), "NauNau");
    // Selecting, copying and moving the caret raise no edit; typing, cutting and pasting raise one
    // apiece.
    EXPECT_EQ(edits, (std::vector<std::string>{"Nausée", "Nau", "NauNau"})) << "the cut is an edit like typing";
}

// A window made larger keeps the screen as laid out, drawn again at its new pixel size: a line one
// new pixel wide is one sharp pixel, not half a first-size pixel blown up to two grey ones.
TEST_F(WindowShellTest, AResizedWindowIsDrawnAtItsNewPixelSize) {
    auto page = engine_->sceneLayer().newRect(540, 960, 1080, 1920);
    page->fill = engine::Color{1, 1, 1, 1};
    auto line = engine_->sceneLayer().newRect(540 + 0.6, 960, 1.2, 400);  // 540 to 541.2 units
    line->fill = engine::Color{0, 0, 0, 1};
    std::vector<std::string> touches;
    page->addTouchListener([&](engine::TouchEvent& e) {
        touches.push_back(std::to_string(std::lround(e.x)) + "," + std::to_string(std::lround(e.y)));
        return true;
    });
    const fs::path shot = folder_ / "resized.png";
    // The shell is made while the window still has its first size, so the change below reaches it
    // as a resize.
    WindowShell shell(sdl_, *engine_, *renderer_, ticks_, shot);
    SDL_SetWindowSize(window_, 900, 1950);
    pushMouse(SDL_MOUSEBUTTONDOWN, 450, 976);  // the middle of the larger window
    pushMouse(SDL_MOUSEBUTTONUP, 450, 976);
    EXPECT_EQ(shell.run(), 0);
    // One entry for the press and one for the release. At the new size a pixel is 1.2 units: 450 *
    // 1.2 = 540 and 976 * 1.2 - 210 = 961.2.
    EXPECT_EQ(touches, (std::vector<std::string>{"540,961", "540,961"})) << "the mouse still lands where it points";
    cairo_surface_t* png = cairo_image_surface_create_from_png(shot.c_str());
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    ASSERT_EQ(cairo_image_surface_get_width(png), 900);
    ASSERT_EQ(cairo_image_surface_get_height(png), 1950);
    const auto* data = cairo_image_surface_get_data(png);
    const int stride = cairo_image_surface_get_stride(png);
    // The page is white and the line black, so the green byte alone tells light from dark.
    const auto green = [&](int x, int y) { return (*reinterpret_cast<const uint32_t*>(data + y * stride + x * 4) >> 8) & 0xFF; };
    // 900 pixels show 1080 units: 1.2 units is one pixel, from pixel 450 on.
    EXPECT_LT(green(450, 975), 30) << "the line is one dark pixel";
    // The neighbours on both sides must be nearly white; a line smeared over two pixels would turn
    // one of them grey. The limits of 30 and 225 leave room for slight smoothing.
    EXPECT_GT(green(449, 975), 225);
    EXPECT_GT(green(451, 975), 225);
    EXPECT_LT(green(450, 10), 30) << "the letterbox band above the page is where it was";
    // Row 200 is 240 units down, past the 210 of the band and well above the line, which starts
    // near row 808.
    EXPECT_GT(green(450, 200), 225);
    cairo_surface_destroy(png);
}

}  // namespace
}  // namespace desktop
