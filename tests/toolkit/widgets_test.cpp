// The slider, the switch, the page dots and the touch cover, driven by touches.
#include <vector>

#include "toolkit/display_ops.h"
#include "toolkit/page_dots.h"
#include "toolkit/slider.h"
#include "toolkit/switch_control.h"
#include "toolkit/touch_cover.h"
#include "support/widget_fixture.h"

namespace qv::testing {
namespace {

using WidgetsTest = WidgetTest;

struct Report {
    double f;
    bool released;
};

// The callback keeps a reference to reports, so the vector must outlive the slider. A width of 540
// centred on 540 gives a track from 270 to 810, and a fraction f puts the knob at 270 + 540 * f.
Slider makeSlider(Toolkit& tk, std::vector<Report>& reports, double start = 0.5) {
    SliderParams params;
    params.width = 540;
    params.xloc = 540;
    params.yloc = 1000;
    params.start = start;
    params.callBack = [&reports](double f, bool released) { reports.push_back({f, released}); };
    return slider(tk, params);
}

TEST_F(WidgetsTest, SliderKnobMovesByTheFingersMovementAndReportsFractions) {
    std::vector<Report> reports;
    Slider s = makeSlider(tk, reports);  // track 270 .. 810, knob at 540
    // Grabbed 20 units right of the knob's centre: the knob keeps that offset.
    drag(560, 1000, 668, 1000, 4);
    EXPECT_NEAR(s.knob->x, 648, 1e-9);
    // Four moves and the release make five reports.
    ASSERT_EQ(reports.size(), 5u);
    for (size_t k = 0; k < 4; ++k) EXPECT_FALSE(reports[k].released);
    // The drag covers 108 units in 4 moves, so the first moves the knob by 27 to 567, a fraction
    // of 0.55.
    EXPECT_NEAR(reports[0].f, (540 + 27 - 270) / 540.0, 1e-9);
    EXPECT_TRUE(reports.back().released);
    EXPECT_NEAR(reports.back().f, (648 - 270) / 540.0, 1e-9);
}

TEST_F(WidgetsTest, SliderDragPastAnEndPutsTheKnobAtThatEnd) {
    std::vector<Report> reports;
    Slider s = makeSlider(tk, reports);  // track 270 .. 810
    drag(540, 1000, 900, 1000, 6);  // moves of 60: 600, 660, 720, 780, 840 (past the end), 900
    EXPECT_NEAR(s.knob->x, 810, 1e-9);
    ASSERT_EQ(reports.size(), 7u) << "every move and the release";
    EXPECT_TRUE(reports.back().released);
    // Compared exactly: the end of the track must report 1.0 itself, not a value near it.
    EXPECT_EQ(reports.back().f, 1.0);

    // Quick drags past either end, however few their moves, and from an offset grab.
    struct Case {
        double start, from, to;
        int steps;
        double knob;
    } cases[] = {{810, 810, 100, 3, 270}, {270, 270, 1000, 2, 810}, {540, 540, 1079, 1, 810},
                 {540, 540, 0, 1, 270}, {790, 750, 805, 5, 810}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        // The knob is placed directly, so each case starts from a known position whatever the
        // previous one left.
        s.knob->x = c.start;
        reports.clear();
        drag(c.from, 1000, c.to, 1000, c.steps);
        EXPECT_NEAR(s.knob->x, c.knob, 1e-9);
        ASSERT_FALSE(reports.empty());
        EXPECT_EQ(reports.back().f, (c.knob - 270) / 540.0);
        for (const Report& r : reports) EXPECT_TRUE(r.f >= 0 && r.f <= 1) << r.f;
    }

    // Coming back from past the end, the knob follows the finger again from the end.
    drag(850, 1000, 700, 1000, 3);
    // The knob began at 810 with the finger at 850, yet it ends under the finger at 700 and not at
    // 660. The grab offset of 40 is not kept when the finger returns from beyond the end.
    EXPECT_NEAR(s.knob->x, 700, 1e-9);
}

TEST_F(WidgetsTest, SliderTapWithoutMovementReportsThePresentFraction) {
    std::vector<Report> reports;
    makeSlider(tk, reports, 0.25);
    // The knob's centre for a quarter: 270 + 0.25 * 540 = 405.
    tap(405, 1000);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NEAR(reports[0].f, 0.25, 1e-9);
    EXPECT_TRUE(reports[0].released);
    tap(700, 1000);  // on the track, off the knob
    // The count is unchanged, so a tap beside the knob neither moves it nor reports.
    EXPECT_EQ(reports.size(), 1u);
}

TEST_F(WidgetsTest, SliderSetMovesTheKnobAndCallsBack) {
    std::vector<Report> reports;
    Slider s = makeSlider(tk, reports);
    s.set(0.9);
    EXPECT_NEAR(s.knob->x, 270 + 0.9 * 540, 1e-9);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NEAR(reports[0].f, 0.9, 1e-9);
    // A position set by code calls back like a move, with released false.
    EXPECT_FALSE(reports[0].released);
}

TEST_F(WidgetsTest, SliderInAMovedParentFollowsTheFingerInItsOwnUnits) {
    std::vector<Report> reports;
    Slider s = makeSlider(tk, reports);
    auto row = sceneView().newGroup();
    row->x = 100;
    row->y = 200;
    row->insert(s.group);
    // The row shifts the slider by (100, 200), so the knob at 540 is touched at 640 on the screen.
    // The 60 units moved take it to 600 in the slider's own coordinates, and the fraction is
    // computed from those.
    drag(640, 1200, 700, 1200, 3);
    EXPECT_NEAR(s.knob->x, 600, 1e-9);
    EXPECT_NEAR(reports.back().f, (600 - 270) / 540.0, 1e-9);
}

TEST_F(WidgetsTest, SwitchShowsGreenWhenOnAndOneTapTurnsItOffAndShowsRed) {
    std::vector<bool> calls;
    SwitchParams params;
    params.xloc = 540;
    params.yloc = 900;
    params.width = 274;
    params.state = true;
    params.callBack = [&](bool state) { calls.push_back(state); };
    SwitchControl sw = switchControl(tk, params);
    // The knob is looked up anew at each call, so the value is its present position on the screen.
    auto knobX = [&] { return find("switchKnob")->contentBounds().center().x; };
    EXPECT_NEAR(knobX(), find("switchOff")->contentBounds().center().x, 1e-9) << "on: the knob hides the red half";

    tap(540 - 60, 900);
    EXPECT_EQ(calls, std::vector<bool>{false});
    EXPECT_FALSE(sw.state());
    EXPECT_NEAR(knobX(), find("switchOn")->contentBounds().center().x, 1e-9) << "off: the knob hides the green half";

    sw.setState(true);
    EXPECT_EQ(calls.size(), 1u) << "setState does not call back";
    EXPECT_NEAR(knobX(), find("switchOff")->contentBounds().center().x, 1e-9);

    sw.active(false);
    tap(540, 900);
    EXPECT_EQ(calls.size(), 1u) << "a disabled switch ignores touches";
    EXPECT_TRUE(sw.state());
    sw.active(true);
    tap(540 + 60, 900);
    // setState had turned the switch on again, so this tap turns it off and adds a second false.
    // The tap made while it was disabled left no entry.
    EXPECT_EQ(calls, (std::vector<bool>{false, false}));
}

TEST_F(WidgetsTest, SwitchCreatedDisabledWorksOnceActivatedEvenWithoutItsHandle) {
    int calls = 0;
    SwitchParams params;
    params.width = 274;
    params.disabled = true;
    params.callBack = [&](bool) { ++calls; };
    // Dropping the handle's parts leaves the scene to keep the switch alive, and its listeners
    // must still work.
    switchControl(tk, params).parts.reset();
    // No position was given, and the switch is expected at the middle of the screen.
    tap(metrics().halfW, metrics().halfH);
    EXPECT_EQ(calls, 0);
    // Hiding the cover by hand is the activation here, since the handle that offers active() was
    // not kept.
    static_cast<engine::DisplayObject*>(find("switchCover"))->isVisible = false;
    tap(metrics().halfW, metrics().halfH);
    EXPECT_EQ(calls, 1);
}

TEST_F(WidgetsTest, DotsRowHasTheChosenDotSolid) {
    struct Case {
        int numdots, idx;
        bool dark;
    };
    // The last case chooses dot 9 of 4, so no dot is solid and all stay at 0.4.
    for (const Case& c : {Case{3, 2, false}, Case{1, 1, true}, Case{5, 5, false}, Case{4, 9, false}}) {
        engine::GroupPtr dots = makeDots(tk, c.numdots, 1800, c.idx, 540, c.dark);
        ASSERT_EQ(dots->numChildren(), static_cast<size_t>(c.numdots));
        for (int k = 1; k <= c.numdots; ++k) {
            const auto& dot = static_cast<const engine::Circle&>(*dots->children()[k - 1]);
            EXPECT_EQ(dot.radius, 13);
            EXPECT_EQ(dot.alpha, k == c.idx ? 1.0 : 0.4) << c.numdots << "/" << k;
            EXPECT_EQ(*dot.fill, c.dark ? engine::Color(0, 0, 0, 1) : engine::Color(1, 1, 1, 1));
            // Dots are 39 apart and the row is centred on 540, so three dots stand at 501, 540 and
            // 579.
            EXPECT_NEAR(dot.x, 540 + (k - (c.numdots + 1) / 2.0) * 39, 1e-9);
        }
        dots->removeSelf();
    }
    // A count of zero or less gives an empty group, not a null one.
    EXPECT_EQ(makeDots(tk, 0, 1800, 1)->numChildren(), 0u);
    EXPECT_EQ(makeDots(tk, -3, 1800, 1)->numChildren(), 0u);
}

TEST_F(WidgetsTest, ACoverAbsorbsTouchesAndTapsAndGoesOnlyWithItsOwner) {
    int sceneTouches = 0, sceneTaps = 0;
    auto target = sceneView().newRect(540, 960, 400, 400);
    // The comma expression counts the touch and then returns true, which marks it as handled.
    target->addTouchListener([&](engine::TouchEvent&) { return ++sceneTouches, true; });
    target->addTapListener([&](engine::TapEvent&) { return ++sceneTaps, true; });

    engine::GroupPtr first = maskTouch(tk, 0.3, "Please wait");
    engine::GroupPtr second = maskTouch(tk, CoverColor::rgb(0.2, 0.4, 0.6));
    EXPECT_FALSE(first->removed()) << "a newer cover never takes an older one away";
    EXPECT_EQ(countTexts("Please wait"), 1);
    auto* sheet = static_cast<engine::Rect*>(find("cover"));  // the top-most: the second
    EXPECT_EQ(sheet->alpha, 0.15);
    EXPECT_EQ(*sheet->fill, engine::Color(0.2, 0.4, 0.6, 1));
    EXPECT_NEAR(sheet->width, 1.2 * metrics().FULLWID, 1e-9);

    // The touch is sent in two separate steps, because tap would already have released it before
    // the pressed opacity could be read.
    engine.touch(1, engine::TouchPhase::Began, 540, 960);
    EXPECT_EQ(sheet->alpha, 0.3) << "opacity doubles while pressed";
    engine.touch(1, engine::TouchPhase::Ended, 540, 960);
    EXPECT_EQ(sheet->alpha, 0.15);
    EXPECT_EQ(sceneTouches + sceneTaps, 0);

    // Its owner closing the second leaves the first in place, still absorbing.
    second->removeSelf();
    tap(540, 960);
    EXPECT_EQ(sceneTouches + sceneTaps, 0);
    first->removeSelf();
    tap(540, 960);
    EXPECT_EQ(sceneTaps, 1);

    // With nodummy the cover still takes touches but lets taps through.
    maskTouch(tk, 0.0, "", true);
    // The target has been touched by the tap that followed the removal of both covers, so the
    // comparison is with the present count and not with zero.
    const int touchesBefore = sceneTouches;
    tap(540, 960);
    EXPECT_EQ(sceneTouches, touchesBefore);
    EXPECT_EQ(sceneTaps, 2);
}

TEST_F(WidgetsTest, SpinnerOnWindowsIsOneLoadingCoverThatGoesWhenTurnedOff) {
    tk.device.isWindows = true;
    spinner(tk, true);
    // Turning the spinner on twice must not stack a second cover, or a single turning off would
    // leave one behind.
    spinner(tk, true);
    EXPECT_EQ(countTexts("loading..."), 1);
    EXPECT_EQ(static_cast<engine::Rect*>(find("cover"))->alpha, 0.4);
    spinner(tk, false);
    EXPECT_EQ(countTexts("loading..."), 0);
    EXPECT_FALSE(shown("cover"));
    spinner(tk, false);  // off twice is harmless
}

TEST_F(WidgetsTest, SpinnerShowsThePlatformsBusyIndicatorOrItsOwn) {
    spinner(tk, true);
    EXPECT_TRUE(shown("busyIndicator"));
    EXPECT_EQ(countTexts("loading..."), 0);
    spinner(tk, false);
    EXPECT_FALSE(shown("busyIndicator"));

    // Once a platform indicator is installed, the spinner switches that one on and off. Before
    // this, with none set, it showed an object of its own.
    engine::BusyIndicator platform(engine);
    tk.dialogs.busyIndicator = &platform;
    spinner(tk, true);
    EXPECT_TRUE(platform.active());
    spinner(tk, false);
    EXPECT_FALSE(platform.active());
}

}  // namespace
}  // namespace qv::testing
