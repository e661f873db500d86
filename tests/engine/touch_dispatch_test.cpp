/*
 * Drives an engine with synthetic finger events and checks which display objects hear them, in
 * what order and with what data. Each test registers listeners that append labels to a shared
 * list, sends phases through `engine.touch`, then compares the whole list, so a missing, extra or
 * misplaced call fails. A listener's return value decides whether lower objects hear the event,
 * and focus overrides position for one finger id. The list keeps growing until it is cleared, so a
 * test with several parts clears it between them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_fixture.h"

namespace engine {
namespace {

using testing::EngineFixture;

// Three overlapping objects: a back rect, a group holding a front rect, all covering (100, 100).
struct Dispatch : ::testing::Test, EngineFixture {
    // Members are initialised in the order they are declared, so the group has to come before
    // `front`, whose initialiser calls it.
    GroupPtr group = engine.stage().newGroup();
    std::shared_ptr<Rect> back = engine.stage().newRect(100, 100, 100, 100);
    std::shared_ptr<Rect> front = group->newRect(100, 100, 50, 50);
    std::vector<std::string> heard;

    // The back rect was added to the stage after the group and would lie above it; sending it to
    // the back gives the order front, group, back that the tests expect.
    Dispatch() { back->toBack(); }

    // The label is captured by copy because the listener outlives this call. With `handles` left
    // false the event goes on to whatever lies below, so a plain listener only observes.
    void listen(DisplayObject& object, const std::string& label, bool handles = false) {
        object.addTouchListener([this, label, handles](TouchEvent& e) {
            heard.push_back(label + ":" + phaseName(e.phase));
            return handles;
        });
    }
    void listenTaps(DisplayObject& object, const std::string& label, bool handles = false) {
        object.addTapListener([this, label, handles](TapEvent&) {
            heard.push_back(label + ":tap");
            return handles;
        });
    }
};

using Heard = std::vector<std::string>;

TEST_F(Dispatch, TopMostFirstChildrenBeforeTheirGroupUntilOneHandles) {
    listen(*back, "back");
    listen(*group, "group");
    listen(*front, "front");
    engine.touch(1, TouchPhase::Began, 100, 100);
    EXPECT_EQ(heard, (Heard{"front:began", "group:began", "back:began"}));

    heard.clear();
    // A second listener on the same object runs after the first, which returned false. This one
    // returns true, and that ends the dispatch before the back rect.
    group->addTouchListener([this](TouchEvent&) { heard.push_back("group2"); return true; });
    engine.touch(1, TouchPhase::Began, 100, 100);
    EXPECT_EQ(heard, (Heard{"front:began", "group:began", "group2"}));  // back never hears it
}

// A release that opens an overlay over the finger: the rest of that touch (its tap) ends there,
// and neither the overlay nor what lies under it hears it; the next touch reaches the overlay.
TEST_F(Dispatch, AnOverlayOpenedByATouchTakesOnlyLaterTouches) {
    std::shared_ptr<Rect> overlay;
    back->addTouchListener([&](TouchEvent& e) {
        heard.push_back(std::string("back:") + phaseName(e.phase));
        // The null check keeps later releases from opening another overlay while this one is held.
        if (e.phase == TouchPhase::Ended && !overlay) {
            overlay = engine.stage().newRect(100, 100, 300, 300);
            listen(*overlay, "overlay", true);
            listenTaps(*overlay, "overlay", true);
        }
        return true;
    });
    // Without this listener a tap wrongly delivered to the back rect would leave no trace in the
    // list.
    listenTaps(*back, "back", true);
    engine.touch(1, TouchPhase::Began, 100, 100);
    engine.touch(1, TouchPhase::Ended, 100, 100);
    EXPECT_EQ(heard, (Heard{"back:began", "back:ended"})) << "the tap of the opening touch went nowhere";

    heard.clear();
    engine.touch(1, TouchPhase::Began, 100, 100);
    engine.touch(1, TouchPhase::Ended, 100, 100);
    EXPECT_EQ(heard, (Heard{"overlay:began", "overlay:ended", "overlay:tap"}));

    // Opened while a finger is down and moving: its further moves stop at the overlay too.
    heard.clear();
    overlay->removeSelf();
    // With the pointer empty again, a release reaching the back rect would open a new overlay; the
    // steps below therefore send only Began and Moved.
    overlay.reset();
    std::shared_ptr<Rect> second;
    // Records nothing itself and returns false, so the move that creates `second` still travels on
    // to the group and the back rect.
    front->addTouchListener([&](TouchEvent& e) {
        if (e.phase == TouchPhase::Moved && !second) {
            second = engine.stage().newRect(100, 100, 300, 300);
            listen(*second, "second", true);
        }
        return false;
    });
    listen(*group, "group");
    engine.touch(2, TouchPhase::Began, 100, 100);
    engine.touch(2, TouchPhase::Moved, 102, 100);
    engine.touch(2, TouchPhase::Moved, 104, 100);
    // The move to 102 gives the last two entries. The move to 104 adds none: `second` now covers
    // the point, but it doesn't hear a touch that began before it existed, and it shields what is
    // below.
    EXPECT_EQ(heard, (Heard{"group:began", "back:began", "group:moved", "back:moved"}));
}

TEST_F(Dispatch, OnlyObjectsUnderTheFingerHear) {
    listen(*back, "back");
    listen(*front, "front");
    engine.touch(1, TouchPhase::Began, 140, 140);  // inside back (50..150), outside front (75..125)
    EXPECT_EQ(heard, (Heard{"back:began"}));
    heard.clear();
    // Finger 2 lands outside both rects, so there is nothing to call.
    engine.touch(2, TouchPhase::Began, 400, 400);
    EXPECT_TRUE(heard.empty());
}

TEST_F(Dispatch, HiddenRemovedAndClippedObjectsAreNotHit) {
    listen(*back, "back");
    listen(*front, "front");
    listen(*group, "group");

    // The group has a listener but no area of its own; it is hit only through a child, and its
    // only child is now hidden.
    front->isVisible = false;
    engine.touch(1, TouchPhase::Began, 100, 100);
    EXPECT_EQ(heard, (Heard{"back:began"})) << "a group with nothing hit inside is not hit";

    heard.clear();
    front->isHitTestable = true;
    engine.touch(1, TouchPhase::Began, 100, 100);
    EXPECT_EQ(heard, (Heard{"front:began", "group:began", "back:began"})) << "hit-testable though invisible";

    heard.clear();
    front->isVisible = true;
    // `front` is visible again and still marked hit-testable, yet the group's zero alpha wins over
    // both.
    group->alpha = 0;
    engine.touch(1, TouchPhase::Began, 100, 100);
    EXPECT_EQ(heard, (Heard{"back:began"})) << "a transparent group hides its children from touches";

    heard.clear();
    group->alpha = 1;
    // The clip ends at 90, so (100, 100) misses although `front` spans 75 to 125. The point (80,
    // 80) lies inside the clip, `front` and `back` alike.
    group->clip = Bounds{0, 0, 90, 90};
    engine.touch(1, TouchPhase::Began, 100, 100);
    EXPECT_EQ(heard, (Heard{"back:began"})) << "outside the clip";
    heard.clear();
    engine.touch(1, TouchPhase::Began, 80, 80);
    EXPECT_EQ(heard, (Heard{"front:began", "group:began", "back:began"})) << "inside the clip";

    heard.clear();
    group->removeSelf();
    engine.touch(1, TouchPhase::Began, 80, 80);
    EXPECT_EQ(heard, (Heard{"back:began"}));
    // Removing a group marks its children as removed too; the fixture's own pointer keeps `front`
    // alive to be asked.
    EXPECT_TRUE(front->removed());
}

TEST_F(Dispatch, FocusSendsEveryLaterPhaseToTheFocusedObjectEvenOffIt) {
    listen(*back, "back");
    front->addTouchListener([this](TouchEvent& e) {
        heard.push_back(std::string("front:") + phaseName(e.phase));
        // Focus is set per finger id, from within the Began that hit the object; the phases after
        // it skip the search by position.
        if (e.phase == TouchPhase::Began) engine.setFocus(e.target, e.id);
        return true;
    });
    engine.touch(1, TouchPhase::Began, 100, 100);
    EXPECT_EQ(engine.focus(1), front.get());
    engine.touch(1, TouchPhase::Moved, 600, 900);  // far off the front rect, nothing there
    engine.touch(1, TouchPhase::Moved, 140, 140);  // over the back rect only
    engine.touch(1, TouchPhase::Ended, 140, 140);
    EXPECT_EQ(heard, (Heard{"front:began", "front:moved", "front:moved", "front:ended"}));

    // The focus ends with the finger: the next touch is dispatched by position again.
    EXPECT_EQ(engine.focus(1), nullptr);
    heard.clear();
    engine.touch(1, TouchPhase::Began, 140, 140);
    EXPECT_EQ(heard, (Heard{"back:began"}));
}

TEST_F(Dispatch, ReleasedOrRemovedFocusFallsBackToPosition) {
    listen(*back, "back");
    front->addTouchListener([this](TouchEvent& e) {
        heard.push_back(std::string("front:") + phaseName(e.phase));
        if (e.phase == TouchPhase::Began) engine.setFocus(e.target, e.id);
        // Clearing the focus inside the listener affects the following event, not the current one:
        // `front` hears this move, and the next one, at (140, 140), is found by position and goes
        // to `back`.
        if (e.phase == TouchPhase::Moved) engine.clearFocus(e.id);
        return true;
    });
    engine.touch(1, TouchPhase::Began, 100, 100);
    engine.touch(1, TouchPhase::Moved, 600, 900);  // released here
    engine.touch(1, TouchPhase::Moved, 140, 140);
    EXPECT_EQ(heard, (Heard{"front:began", "front:moved", "back:moved"}));

    heard.clear();
    engine.touch(2, TouchPhase::Began, 100, 100);
    // Removal while focused drops the focus without a call to `clearFocus`, so the move is again
    // matched by position.
    front->removeSelf();
    engine.touch(2, TouchPhase::Moved, 140, 140);
    EXPECT_EQ(heard, (Heard{"front:began", "back:moved"}));
    EXPECT_EQ(engine.focus(2), nullptr);
}

TEST_F(Dispatch, TwoFingersKeepTheirOwnFocusAndStart) {
    auto right = engine.stage().newRect(800, 100, 100, 100);
    std::vector<std::string> seen;
    for (auto [object, label] : {std::pair{front.get(), "left"}, {right.get(), "right"}}) {
        // The label is copied into each listener, since the loop's own binding is gone after its
        // iteration; `seen` is captured by reference and shared by both.
        object->addTouchListener([&, label = std::string(label)](TouchEvent& e) {
            // An entry such as "left1:moved@100" holds the object, finger id, phase and starting
            // x. The start stays 100 even when finger 1 has moved to 800.
            seen.push_back(label + std::to_string(e.id) + ":" + phaseName(e.phase) + "@" +
                           std::to_string(int(e.xStart)));
            if (e.phase == TouchPhase::Began) engine.setFocus(e.target, e.id);
            return true;
        });
    }
    engine.touch(1, TouchPhase::Began, 100, 100);
    engine.touch(2, TouchPhase::Began, 800, 100);
    engine.touch(1, TouchPhase::Moved, 800, 100);  // finger 1 over the right rect: still the left's
    // Finger 2 lifts over the left rect, but its focus and its start at 800 still belong to the
    // right one.
    engine.touch(2, TouchPhase::Ended, 100, 100);
    engine.touch(1, TouchPhase::Ended, 500, 500);
    EXPECT_EQ(seen, (Heard{"left1:began@100", "right2:began@800", "left1:moved@100", "right2:ended@800",
                           "left1:ended@100"}));
}

TEST_F(Dispatch, TapsNeedAShortPressThatStaysPut) {
    listenTaps(*back, "back");
    listenTaps(*front, "front", true);
    tap(100, 100);
    EXPECT_EQ(heard, (Heard{"front:tap"}));

    struct Case {
        const char* what;
        // Where the finger lifts after pressing at x = 100, so 130 is a move of 30 and 131 one of
        // 31. Both points are off `front` but on `back`, so a tap would still be heard.
        double endX;
        int64_t holdMs;
        bool taps;
    };
    for (const Case& c : {Case{"moved 30", 130, 0, true}, Case{"moved 31", 131, 0, false},
                          Case{"held 999 ms", 100, 999, true}, Case{"held 1000 ms", 100, 1000, false}}) {
        heard.clear();
        engine.touch(1, TouchPhase::Began, 100, 100);
        // The test's clock is moved by hand, which makes the 999 and 1000 ms holds exact and costs
        // no waiting.
        clock.advance(c.holdMs);
        engine.touch(1, TouchPhase::Ended, c.endX, 100);
        EXPECT_EQ(!heard.empty(), c.taps) << c.what;
    }

    // A drag that comes back to where it started is no tap either.
    heard.clear();
    engine.touch(1, TouchPhase::Began, 100, 100);
    // The press goes 100 units away and returns. Comparing only start and end would give a
    // distance of 0 and a false tap.
    engine.touch(1, TouchPhase::Moved, 200, 100);
    engine.touch(1, TouchPhase::Ended, 100, 100);
    EXPECT_TRUE(heard.empty());
}

TEST_F(Dispatch, TapsGoWhereTheFingerLiftsAndAreIndependentOfTouches) {
    listen(*front, "front", true);  // handles every touch...
    listenTaps(*back, "back");      // ...yet the tap still reaches the back rect
    engine.touch(1, TouchPhase::Began, 120, 100);
    // The finger moved 20 units, short enough for a tap. No touch listener is on `back`, so the
    // release itself leaves no entry.
    engine.touch(1, TouchPhase::Ended, 140, 100);  // lifted outside the front rect
    EXPECT_EQ(heard, (Heard{"front:began", "back:tap"}));
}

TEST_F(Dispatch, CancelledTouchesNeverTap) {
    listenTaps(*front, "front");
    engine.touch(1, TouchPhase::Began, 100, 100);
    // Same point and no time passed, so only the phase keeps this from being a tap.
    engine.touch(1, TouchPhase::Cancelled, 100, 100);
    EXPECT_TRUE(heard.empty());
}

TEST_F(Dispatch, ListenersMayChangeTheTreeAndListenersWhileDispatching) {
    // Declared ahead of both listeners because the front one reads it by reference; it gets its
    // value further down, before the first touch.
    ListenerId backId = 0;
    front->addTouchListener([&](TouchEvent&) {
        heard.push_back("front");
        engine.removeListener(backId);     // the back rect's listener must not run now
        // Lies on top of everything once created, but joins only from the next touch; in the
        // current one it stays silent.
        engine.stage().newRect(100, 100, 300, 300)->addTouchListener([&](TouchEvent&) {
            heard.push_back("new");
            return false;
        });
        // The object leaves the tree while its own listener is running. The dispatch must still go
        // on to the back rect's remaining listener.
        front->removeSelf();
        return false;
    });
    backId = back->addTouchListener([&](TouchEvent&) { heard.push_back("back"); return false; });
    back->addTouchListener([&](TouchEvent&) { heard.push_back("back2"); return false; });
    engine.touch(1, TouchPhase::Began, 100, 100);
    EXPECT_EQ(heard, (Heard{"front", "back2"}));
    heard.clear();
    engine.touch(1, TouchPhase::Began, 100, 100);
    EXPECT_EQ(heard, (Heard{"new", "back2"}));
}

TEST_F(Dispatch, ListenersHearPositionsInContentUnitsThroughTransforms) {
    group->x = 500;
    group->rotation = 90;
    front->x = 100;
    // A quarter turn takes the local point (100, 0) to (0, 100), and the group's x adds 500. The
    // rect then spans 475 to 525 and 75 to 125, which contains the touch at (510, 120).
    front->y = 0;  // after the rotation it sits at (500, 100)
    TouchEvent got;
    front->addTouchListener([&](TouchEvent& e) { got = e; return true; });
    engine.touch(3, TouchPhase::Began, 510, 120);
    EXPECT_EQ(got.target, front.get());
    EXPECT_EQ(got.id, 3);
    // In the group's own coordinates this point would be (120, -10), so 510 shows that the
    // position was not converted to local units.
    EXPECT_DOUBLE_EQ(got.x, 510);
    EXPECT_DOUBLE_EQ(got.yStart, 120);
}

}  // namespace
}  // namespace engine
