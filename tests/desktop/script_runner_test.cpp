/*
 * Feeds short scripts to the fixture's run() and compares the returned status, the text left in
 * errors_ and what the engine's listeners saw. Status 0 means the script ran, 1 that a tap target
 * or an expectation was not met, 2 that a command could not be carried out. A test may call run()
 * several times on the same engine, so its objects and counters carry over. The last three tests
 * build a ScriptRunner themselves and call runUntilExit(), which lives off timers, transitions and
 * exit requests instead of commands.
 */
#include "desktop/script_runner.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "desktop/screen_query.h"
#include "support/script_fixture.h"

namespace desktop {
namespace {

namespace fs = std::filesystem;
using engine::AppEventType;
using engine::TouchPhase;

using testsupport::RecordingField;

// The runner's engine with a small screen of known objects, and the app events it raised.
class RunnerTest : public testsupport::ScriptFixture {
protected:
    RunnerTest() : ScriptFixture("rozazed-runner-") {
        // Both lists grow by one per event, so an index means the same event in both. An event
        // without an address still takes a place in urls_.
        engine_.addAppListener([this](const engine::AppEvent& e) {
            appEvents_.push_back(e.type);
            urls_.push_back(e.url);
        });
    }

    // x and y are the centre: a button at 200, 500 covers 100 to 300 across and 450 to 550 down.
    // The listener holds a reference to taps, so the counter must outlive the last tap.
    std::shared_ptr<engine::Rect> button(const std::string& name, double x, double y, int& taps) {
        auto rect = engine_.sceneLayer().newRect(x, y, 200, 100);
        rect->name = name;
        rect->fill = engine::Color{1, 0, 0, 1};
        rect->addTapListener([&taps](engine::TapEvent&) { return ++taps, true; });
        return rect;
    }

    std::vector<AppEventType> appEvents_;
    std::vector<std::string> urls_;
};

// Binary mode keeps the line ends as written. A file that cannot be opened gives an empty string,
// not an error.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

TEST_F(RunnerTest, TapsReachTheObjectByPointNameOrText) {
    int left = 0, right = 0, hidden = 0;
    button("left", 200, 500, left);
    button("right", 800, 500, right);
    button("right", 800, 900, hidden)->isVisible = false;  // same name, not on screen: never the target
    EXPECT_EQ(run("tap 200 500\ntap #right\ntap #right\n"), 0) << errors_.str();
    EXPECT_EQ(left, 1);
    EXPECT_EQ(right, 2);
    EXPECT_EQ(hidden, 0);

    int lowerSave = 0, upperSave = 0;
    // The two texts do not overlap. The second wins because the stage layer is drawn after the
    // scene layer.
    auto lower = engine_.sceneLayer().newText("Save", 300, 1200, "Roboto-Regular", 50);
    lower->addTapListener([&](engine::TapEvent&) { return ++lowerSave, true; });
    auto upper = engine_.stage().newText("Save", 700, 1500, "Roboto-Bold", 50);
    upper->addTapListener([&](engine::TapEvent&) { return ++upperSave, true; });
    EXPECT_EQ(run("tap \"Save\"\n"), 0) << errors_.str();
    EXPECT_EQ(upperSave, 1) << "the top-most of two equal texts is tapped";
    EXPECT_EQ(lowerSave, 0);
}

TEST_F(RunnerTest, TapTargetThatIsNotVisibleStopsWithStatusOne) {
    auto text = engine_.sceneLayer().newText("Gone", 300, 300, "Roboto-Regular", 50);
    // A fully transparent text counts as not visible although isVisible is left alone.
    text->alpha = 0;
    EXPECT_EQ(run("wait 10\n\ntap \"Gone\"\ntap 1 1\n"), 1);
    EXPECT_EQ(errors_.str(), "line 3: no visible text \"Gone\" to tap\n");
    EXPECT_EQ(run("tap #nothing\n"), 1);
    EXPECT_NE(errors_.str().find("line 1: no visible object named \"nothing\""), std::string::npos);
}

TEST_F(RunnerTest, ExpectationsSeeOnlyWhatIsVisible) {
    engine_.sceneLayer().newText("All day", 540, 100, "Roboto-Regular", 50);
    engine_.sceneLayer().newText("Hidden", 540, 200, "Roboto-Regular", 50)->isVisible = false;
    engine_.sceneLayer().newText("Far away", 5000, 200, "Roboto-Regular", 50);  // off the screen
    auto scroller = engine_.sceneLayer().newGroup();
    // The edges are left, top, right and bottom: the group shows y 400 to 600, so its text at 900
    // is cut away and the one at 500 stays.
    scroller->clip = engine::Bounds{0, 400, 1080, 600};
    scroller->newText("Scrolled out", 540, 900, "Roboto-Regular", 50);
    scroller->newText("In view", 540, 500, "Roboto-Regular", 50);

    // Pairs of a one-line script and its status. The last case shows that a text must be equal as
    // a whole: "All" does not match "All day".
    const std::pair<const char*, int> cases[] = {
        {"expect \"All day\"", 0},       {"expect \"In view\"", 0},        {"expect-not \"Hidden\"", 0},
        {"expect-not \"Far away\"", 0},  {"expect-not \"Scrolled out\"", 0}, {"expect \"Hidden\"", 1},
        {"expect \"Scrolled out\"", 1},  {"expect-not \"All day\"", 1},     {"expect \"All\"", 1},
    };
    for (const auto& [line, status] : cases) EXPECT_EQ(run(line), status) << line << ": " << errors_.str();
    // Failing lines have run before this one, so the exact comparison also needs errors_ to start
    // empty in each run.
    run("expect \"Hidden\"");
    EXPECT_EQ(errors_.str(), "line 1: expected the text \"Hidden\", but no visible text equals it\n");
    run("\nexpect-not \"All day\"");
    EXPECT_EQ(errors_.str(), "line 2: expected no text \"All day\", but it is visible\n");
}

// Starts with one empty field and opens another at each tab, so empty fields survive, also at the
// end: "a", tab, tab, "b", tab gives "a", "", "b", "". That matters because the last column, the
// points, is empty for most objects.
std::vector<std::string> tabFields(const std::string& line) {
    std::vector<std::string> out(1);
    for (const char c : line) {
        if (c == '\t') out.emplace_back();
        else out.back().push_back(c);
    }
    return out;
}

TEST_F(RunnerTest, DumpListsVisibleObjectsInDrawingOrderWithBounds) {
    engine_.sceneLayer().newCircle(100.25, 200, 50);
    auto panel = engine_.stage().newGroup();
    panel->name = "panel";
    panel->newRect(540, 960, 400, 200)->name = "back";
    // Would reach left to 95 if it counted, so the panel's expected left edge of 340 also shows
    // that hidden children do not widen a group.
    panel->newRect(100, 100, 10, 10)->isVisible = false;
    auto trace = panel->newLine({{0, 0}, {10, 20.25}});
    trace->x = 500;
    trace->y = 300;
    trace->stroke = engine::Color{1, 1, 0, 1};
    trace->strokeWidth = 4;
    auto note = panel->newText("two\nlines", 540, 960, "Roboto-Regular", 40);
    note->anchorX = 0;
    note->anchorY = 0;
    // The size of a text depends on the font, so the expected box is read from the engine instead
    // of written as numbers.
    const engine::Bounds text = note->contentBounds();
    ASSERT_GT(text.height(), 80) << "two lines of text";
    const engine::Bounds lineBox = trace->contentBounds();
    // The union of the visible children: the rectangle gives 340, 860, 740 and 1060, the line at y
    // 300 pulls the top up, and the text may push the right and bottom edges out.
    const engine::Bounds panelBox{340, std::min(860.0, lineBox.top), std::max(740.0, text.right),
                                  std::max(1060.0, text.bottom)};

    ASSERT_EQ(run("dump screen.txt\n"), 0) << errors_.str();
    const std::string dumped = readFile(shots() / "screen.txt");
    std::istringstream lines(dumped);
    std::vector<std::vector<std::string>> got;
    for (std::string line; std::getline(lines, line);) got.push_back(tabFields(line));
    // Scene layer (its group, then the circle), then the stage layer with the panel: top-most last.
    // The hidden rectangle is left out. Only the line has points, on the content canvas.
    const struct {
        const char *kind, *name, *text;
        engine::Bounds box;
        const char* points;
    } expected[] = {
        {"group", "", "", {50.25, 150, 150.25, 250}, ""}, {"circle", "", "", {50.25, 150, 150.25, 250}, ""},
        {"group", "", "", panelBox, ""},                  {"group", "panel", "", panelBox, ""},
        {"rect", "back", "", {340, 860, 740, 1060}, ""},  {"line", "", "", lineBox, "500,300 510,320.3"},
        {"text", "", "two\\nlines", text, ""},
    };
    ASSERT_EQ(got.size(), std::size(expected)) << dumped;
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(dumped);
        // Kind, name, text, four edges and points. Stopping here on a wrong count keeps the
        // indexing below in range.
        ASSERT_EQ(got[i].size(), 8u) << i;
        EXPECT_EQ(got[i][7], expected[i].points) << i;
        EXPECT_EQ(got[i][0], expected[i].kind) << i;
        EXPECT_EQ(got[i][1], expected[i].name) << i;
        EXPECT_EQ(got[i][2], expected[i].text) << i;
        const double edges[] = {expected[i].box.left, expected[i].box.top, expected[i].box.right, expected[i].box.bottom};
        // Rounding to a tenth moves an edge by up to 0.05, as 50.25 to 50.3 does. The extra 0.001
        // absorbs floating-point error.
        for (int e = 0; e < 4; ++e) EXPECT_NEAR(std::stod(got[i][3 + e]), edges[e], 0.051) << i << " edge " << e;
    }
    EXPECT_EQ(got[0][3], "50.3") << "a tenth of a unit at most";
    EXPECT_EQ(got[0][4], "150") << "whole numbers without decimals";
}

TEST_F(RunnerTest, ShotWritesAPictureOfTheWholeScreen) {
    int taps = 0;
    button("red", 540, 960, taps);
    ASSERT_EQ(run("shot home\n"), 0) << errors_.str();
    cairo_surface_t* png = cairo_image_surface_create_from_png((shots() / "home.png").c_str());
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(png), 1080);
    EXPECT_EQ(cairo_image_surface_get_height(png), 2340);
    // The content area sits in the middle of the taller screen: y 960 is pixel 960 + 210.
    const auto* data = cairo_image_surface_get_data(png);
    const int stride = cairo_image_surface_get_stride(png);
    // Cairo stores a pixel as a native 32-bit word with red in bits 16 to 23. Rows are stride
    // bytes apart, and the top byte is masked off below because it is no colour.
    const auto pixel = [&](int x, int y) { return *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4); };
    EXPECT_EQ(pixel(540, 1170) & 0xFFFFFF, 0xFF0000u);
    // The button covers x 440 to 640, so x 100 in the same row must show something else.
    EXPECT_NE(pixel(100, 1170) & 0xFFFFFF, 0xFF0000u);
    cairo_surface_destroy(png);

    EXPECT_EQ(run("shot home\n", false), 2);
    EXPECT_EQ(errors_.str(), "line 1: pictures and dumps need --shots DIR\n");
}

TEST_F(RunnerTest, TypingGoesToTheFieldOneCharacterAtATime) {
    EXPECT_EQ(run("wait 5\ntype abc\n"), 2);
    EXPECT_EQ(errors_.str(), "line 2: type: no text field has the keyboard (tap one first)\n");
    EXPECT_EQ(run("clear\n"), 2);
    EXPECT_EQ(run("submit\n"), 2);
    EXPECT_NE(errors_.str().find("line 1: submit: no text field"), std::string::npos);

    RecordingField field;
    engine_.setKeyboardTarget(&field);
    // é is two bytes in UTF-8 but must arrive as one call, so the text is split by characters, not
    // bytes.
    ASSERT_EQ(run("clear\ntype \"né 1\"\nsubmit\n"), 0) << errors_.str();
    EXPECT_EQ(field.calls, (std::vector<std::string>{"clear", "type:n", "type:é", "type: ", "type:1", "submit"}));
    // The engine outlives this local field, so the pointer to it must be taken back before the
    // test ends.
    engine_.setKeyboardTarget(nullptr);
}

TEST_F(RunnerTest, TypingStopsWhenTheKeyboardCloses) {
    // A PIN field that hands the keyboard back after two digits.
    struct ClosingField : RecordingField {
        engine::Engine* engine = nullptr;
        void typeText(const std::string& utf8) override {
            RecordingField::typeText(utf8);
            // The base class has already recorded the character, so the keyboard closes during the
            // second call. The runner has to look at the target again before each character to
            // stop at 2 of 4.
            if (calls.size() == 2) engine->setKeyboardTarget(nullptr);
        }
    } field;
    field.engine = &engine_;
    engine_.setKeyboardTarget(&field);
    EXPECT_EQ(run("type 1234\n"), 2);
    EXPECT_EQ(field.calls.size(), 2u);
    EXPECT_EQ(errors_.str(), "line 1: type: the keyboard closed after 2 of 4 characters\n");
}

TEST_F(RunnerTest, TouchPhasesAndDragsReachTheirFingers) {
    auto pad = engine_.sceneLayer().newRect(540, 960, 1080, 1920);
    std::vector<std::string> seen;
    pad->addTouchListener([&](engine::TouchEvent& e) {
        seen.push_back(std::to_string(e.id) + engine::phaseName(e.phase) + " " + std::to_string(int(e.x)) + "," +
                       std::to_string(int(e.y)));
        return true;
    });
    // Three steps split the way of 300 by 600 into moves of 100 by 200: 200,300, then 300,500,
    // then 400,700. Scripts count fingers from 1 and the engine from 0, so down#2 arrives with id
    // 1.
    ASSERT_EQ(run("drag 100 100 400 700 3\ndown#2 10 20\nmove#2 30 40\nup#2 50 60\n"), 0) << errors_.str();
    EXPECT_EQ(seen, (std::vector<std::string>{"0began 100,100", "0moved 200,300", "0moved 300,500", "0moved 400,700",
                                              "0ended 400,700", "1began 10,20", "1moved 30,40", "1ended 50,60"}));
}

TEST_F(RunnerTest, WaitRunsTimersAndClockSetsTheWallClock) {
    std::vector<int64_t> firedAt;
    engine_.performWithDelay(100, [&] { firedAt.push_back(clock_.nowMs()); });
    engine_.performWithDelay(2000, [&] { firedAt.push_back(clock_.nowMs()); });
    // The clock command moves the wall clock and leaves the timers' clock alone: the second timer
    // still fires at 2000, and the total is 150 + 61000 = 61150. The wall clock goes from 23:59:00
    // by 61 seconds to 00:00:01 on New Year's Day.
    ASSERT_EQ(run("wait 150\nclock \"2024-12-31 23:59\"\nwait 61000\n"), 0) << errors_.str();
    EXPECT_EQ(firedAt, (std::vector<int64_t>{100, 2000}));
    EXPECT_EQ(clock_.nowMs(), 61150);
    EXPECT_EQ(wall_.now(), (engine::LocalDateTime{2025, 1, 1, 0, 0, 1}));
}

TEST_F(RunnerTest, KeysAndApplicationEventsGoThroughTheEngine) {
    std::vector<std::string> keys;
    engine_.addKeyListener([&](const engine::KeyEvent& k) {
        keys.push_back(k.keyName + (k.down ? " down" : " up"));
        return true;
    });
    ASSERT_EQ(run("key back\nevent suspend\nevent resume\nurl zizerovevozad://app/?code=42\nevent exit\ntap 1 1\n"), 0)
        << errors_.str();
    EXPECT_EQ(keys, (std::vector<std::string>{"back down", "back up"}));
    EXPECT_EQ(appEvents_, (std::vector<AppEventType>{AppEventType::Suspend, AppEventType::Resume, AppEventType::OpenUrl,
                                                     AppEventType::Exit}));
    EXPECT_EQ(urls_[2], "zizerovevozad://app/?code=42");
}

TEST_F(RunnerTest, UrlFromAFileWaitsForTheFileAnotherProgramWrites) {
    fs::create_directories(shots());
    const fs::path later = shots() / "redirect", empty = shots() / "empty";
    std::ofstream(empty).close();
    // Another program writes the address some real time after the script reached the command.
    std::thread browser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // The temporary stream closes at the end of this statement, so the rename shows the runner
        // a complete file.
        std::ofstream(shots() / "redirect.part") << "zizerovevozad://app/authorizeDropbox?code=c1&state=s1\n";
        fs::rename(shots() / "redirect.part", later);
    });
    const int status = run("url @" + later.string() + "\n");
    // Joins before the assertion, which returns on failure: destroying a thread that is still
    // joinable would terminate the process.
    browser.join();
    ASSERT_EQ(status, 0) << errors_.str();
    EXPECT_EQ(urls_, std::vector<std::string>{"zizerovevozad://app/authorizeDropbox?code=c1&state=s1"});
    // A file that exists but is empty fails at once with status 2 and raises no event.
    EXPECT_EQ(run("url @" + empty.string() + "\n"), 2);
    EXPECT_NE(errors_.str().find("holds no address"), std::string::npos) << errors_.str();
    EXPECT_EQ(urls_.size(), 1u);
}

TEST_F(RunnerTest, AnExitRequestRaisesExitOnceAndEndsTheScript) {
    auto quit = engine_.sceneLayer().newRect(540, 960, 200, 100);
    quit->name = "quit";
    quit->addTapListener([this](engine::TapEvent&) {
        engine_.requestExit();
        return true;
    });
    // An exit asked for by the app is a normal end, so the status is 0.
    ASSERT_EQ(run("tap #quit\nshot never\n"), 0) << errors_.str();
    EXPECT_EQ(appEvents_, std::vector<AppEventType>{AppEventType::Exit});
    EXPECT_FALSE(fs::exists(shots() / "never.png")) << "commands after the exit request do not run";
}

TEST_F(RunnerTest, EndOfScriptRaisesNothing) {
    ASSERT_EQ(run("wait 10\n"), 0);
    EXPECT_TRUE(appEvents_.empty());
}

TEST_F(RunnerTest, WithoutScriptRunsUntilTheAppAsksToExit) {
    // A chain of timers, the last of which asks to exit, over ten virtual minutes.
    int ticks = 0;
    // The function captures itself by reference to schedule its next round, so it must stay alive
    // until runUntilExit() returns. Ten rounds of 60000 ms end at 600000.
    std::function<void()> tick = [&] {
        if (++ticks == 10) engine_.requestExit();
        else engine_.performWithDelay(60000, tick);
    };
    engine_.performWithDelay(60000, tick);
    ScriptRunner runner({engine_, clock_, wall_, renderer_, std::nullopt, errors_});
    EXPECT_EQ(runner.runUntilExit(), 0);
    EXPECT_EQ(ticks, 10);
    EXPECT_EQ(clock_.nowMs(), 600000);
    EXPECT_EQ(appEvents_, std::vector<AppEventType>{AppEventType::Exit});
}

TEST_F(RunnerTest, WithoutScriptAndNothingPendingItExitsAfterTheExitEvent) {
    bool moved = false;
    auto dot = engine_.sceneLayer().newCircle(0, 0, 5);
    engine::TransitionParams move;
    move.x = 500;
    move.timeMs = 400;
    move.onComplete = [&] { moved = true; };
    engine_.transitions().to(dot, move);
    ScriptRunner runner({engine_, clock_, wall_, renderer_, std::nullopt, errors_});
    // The transition counts as pending work for its 400 ms. After that nothing could wake the app,
    // so the runner raises Exit itself.
    EXPECT_EQ(runner.runUntilExit(), 0);
    EXPECT_TRUE(moved) << "a running move finishes first";
    EXPECT_DOUBLE_EQ(dot->x, 500);
    EXPECT_EQ(appEvents_, std::vector<AppEventType>{AppEventType::Exit});
}

TEST_F(RunnerTest, ASignalEndsTheRunThroughTheExitEvent) {
    std::function<void()> forever = [&] { engine_.performWithDelay(1000, forever); };
    forever();
    int polls = 0;
    // The last member is polled for a signal number, with 0 for none. It answers 15 from the sixth
    // poll on, and the endless timer chain means that nothing else can end this run. The status
    // follows the shell's convention of 128 plus the signal: 143.
    ScriptRunner runner({engine_, clock_, wall_, renderer_, std::nullopt, errors_, [&] { return ++polls > 5 ? 15 : 0; }});
    EXPECT_EQ(runner.runUntilExit(), 128 + 15);
    EXPECT_EQ(appEvents_, std::vector<AppEventType>{AppEventType::Exit});
}

}  // namespace
}  // namespace desktop
