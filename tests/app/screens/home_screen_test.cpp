// The home screen and its rows, driven by touches on the virtual clock; the month and list
// files on disk are checked after each change.
#include <gtest/gtest.h>

#include "app/app.h"
#include "toolkit/colors.h"
#include "toolkit/dialogs.h"
#include "toolkit/text_utils.h"
#include "support/home_fixture.h"

namespace {

using qv::Json;
using testsupport::HomeTest;

// One entry of the indicator list as the app stores it. The base is the value at the left end of
// the slider and the maximum the one at the right; round = false allows decimals.
Json numeric(const std::string& name, double base, double max, bool round = true) {
    return {{"name", name}, {"itype", "numeric"}, {"round", round}, {"max", max}, {"baseVal", base}};
}
Json yesno(const std::string& name) { return {{"name", name}, {"itype", "yesno"}, {"round", true}, {"max", 10}, {"baseVal", 0}}; }

// The names run from "Item 1" to "Item n", so a test can tell by a label which page is shown.
Json manyIndicators(int n) {
    Json list = Json::array();
    for (int i = 1; i <= n; ++i) list.push_back(numeric("Item " + std::to_string(i), 0, 10));
    return list;
}

class HomeScreenTest : public HomeTest {
protected:
    // The knob's centre and the track's ends of a numeric row, in content units.
    struct Track {
        double knobX, y, left, right;
    };
    // Finds the line whose centre is within 1 unit of the knob's height, since all tracks have the
    // same name. The result is a snapshot: after a drag the knob has moved, and the test must ask
    // again before it grabs the knob anew.
    Track track(const std::string& name) {
        const engine::Point knob = centre("slider:" + name);
        const engine::DisplayObject* line = nullptr;
        engine::forEachInDrawingOrder(engine->root(), [&](const engine::DisplayObject& o) {
            if (o.name == "track" && o.isShown() && std::abs(o.contentBounds().center().y - knob.y) < 1) line = &o;
        });
        EXPECT_NE(line, nullptr);
        // Empty bounds after a failed lookup let the helper return, with the failure already
        // recorded.
        const engine::Bounds b = line ? line->contentBounds() : engine::Bounds{};
        // The drawn line reaches 5 units past the knob's end positions on both sides, so the
        // bounds are drawn in by that much.
        return {knob.x, knob.y, b.left + 5, b.right - 5};
    }
};

TEST_F(HomeScreenTest, SliderStoresTheKnobPlaceAndATouchKeepsTheValue) {
    start("2027-03-10 12:00", Json::array({numeric("Queasy", 0, 10)}));
    Track t = track("Queasy");
    // Far right, then the middle, then far left: 10, 5, 0, each in the month file at once.
    drag(t.knobX, t.y, t.right + 80, t.y, 20);
    EXPECT_EQ(textOf("value:Queasy"), "10");
    EXPECT_EQ(fileValue("Mar", "Queasy", 10), 10);
    t = track("Queasy");
    // Half way along a track from 0 to 10 must store 5.
    drag(t.knobX, t.y, (t.left + t.right) / 2, t.y, 20);
    EXPECT_EQ(fileValue("Mar", "Queasy", 10), 5);
    t = track("Queasy");
    drag(t.knobX, t.y, t.left - 80, t.y, 20);
    EXPECT_EQ(fileValue("Mar", "Queasy", 10), 0);

    // A stored 4 survives a touch and release without movement.
    app->BB.didata["Mar"]["R"]["Queasy"][9] = 4;
    // The value was written straight into memory, at index 9 for day 10, so the scene is entered
    // again to place the knob by it.
    engine->scenes().gotoScene("indicators");
    wait(50);
    t = track("Queasy");
    // Press and release at the knob's centre with no move between them; the value must not be
    // worked out anew from the touch.
    tap(t.knobX, t.y);
    EXPECT_EQ(textOf("value:Queasy"), "4");
    EXPECT_EQ(fileValue("Mar", "Queasy", 10), 4);
}

// A quick drag past an end, in few moves, stores that end: the maximum, or the base.
TEST_F(HomeScreenTest, AQuickDragPastAnEndStoresThatEnd) {
    // The second indicator starts at 70, which shows that the left end stores the base and not
    // zero.
    start("2027-03-10 12:00", Json::array({numeric("Queasy", 0, 10), numeric("Blood glucose", 70, 200)}));
    struct Case {
        std::string name;
        double startFraction, beyond;  // beyond: units past the right end (> 0) or the left end (< 0)
        int steps;
        double stored;
    } cases[] = {{"Queasy", 0, 150, 3, 10}, {"Queasy", 0.5, -150, 3, 0}, {"Blood glucose", 0.5, -200, 2, 70},
                 {"Blood glucose", 0, 300, 3, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " to " + std::to_string(c.beyond));
        // Turns the fraction into a value on the indicator's own scale: 0.5 is 5 for Queasy and 70
        // + 65 = 135 for Blood glucose.
        app->BB.didata["Mar"]["R"][c.name][9] = c.name == "Queasy" ? 10 * c.startFraction : 70 + 130 * c.startFraction;
        engine->scenes().gotoScene("indicators");
        wait(50);
        const Track t = track(c.name);
        // Two or three moves cover the whole way, so a single move can jump from the middle of the
        // track to beyond its end. The end must be stored although no move lands on it.
        drag(t.knobX, t.y, c.beyond > 0 ? t.right + c.beyond : t.left + c.beyond, t.y, c.steps);
        EXPECT_EQ(fileValue("Mar", c.name, 10), c.stored);
        EXPECT_EQ(textOf("value:" + c.name), qv::str(Json(c.stored)));
    }
}

// Each move is followed at once by a read of the file, with no wait between, so the value must be
// on disk by the time the touch call returns.
TEST_F(HomeScreenTest, EveryMomentOfADragLeavesAWholeMonthFile) {
    start("2027-03-10 12:00", Json::array({numeric("Queasy", 0, 10)}));
    const Track t = track("Queasy");
    engine->touch(1, engine::TouchPhase::Began, t.knobX, t.y);
    double last = 0;
    for (int k = 1; k <= 9; ++k) {
        // The fifth write dies just before its rename, as a killed app would.
        files->failBeforeRenameForTest(k == 5);
        // Every move adds 57 units, which counts as one more on the scale from 0 to 10, so step k
        // stores k.
        engine->touch(1, engine::TouchPhase::Moved, t.knobX + 57 * k, t.y);
        const Json month = documentJson("wendleDat_Mar.json");  // parses whole every time
        // At step 5 the write fails and the file still holds 4; step 6 then writes 6, so one
        // failed write does not stop later ones.
        const double stored = month["R"]["Queasy"][9].get<double>();
        if (k == 5)
            EXPECT_EQ(stored, last) << "a failed write keeps the previous value";
        else
            EXPECT_EQ(stored, k) << "step " << k;
        last = stored;
    }
    files->failBeforeRenameForTest(false);
    engine->touch(1, engine::TouchPhase::Ended, t.knobX + 513, t.y);
    // The release is at the place of the last move, 9 × 57 = 513 units from the start, and leaves
    // the value at 9.
    EXPECT_EQ(fileValue("Mar", "Queasy", 10), 9);
}

TEST_F(HomeScreenTest, TypedValuesAreRoundedAndLimited) {
    // One indicator keeps whole numbers and the other decimals. Values outside base and maximum
    // are moved to the nearer limit: 250 becomes 200, and 50 becomes 70. A comma is taken as a
    // decimal point, and 37,25 is rounded to one decimal, 37.3.
    start("2027-03-10 12:00", Json::array({numeric("Blood glucose", 70, 200), numeric("Temperature", 35, 39, false)}));
    struct Case {
        std::string name, typed;
        Json stored;
    } cases[] = {
        {"Blood glucose", "250", 200}, {"Blood glucose", "50", 70}, {"Blood glucose", "123", 123},
        {"Temperature", "36.6", 36.6}, {"Temperature", "37,25", 37.3}, {"Temperature", "-3", 35},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " typed " + c.typed);
        tap("value:" + c.name);
        typeAndSubmit(c.typed);
        EXPECT_EQ(textOf("value:" + c.name), qv::str(c.stored));
        // Compared with a small tolerance because 36.6 and 37.3 have no exact binary form.
        EXPECT_NEAR(fileValue("Mar", c.name, 10).get<double>(), c.stored.get<double>(), 1e-9);
        EXPECT_FALSE(shown("valueInput"));
    }
    // Text without a number changes nothing and asks for one; the exit icon closes the input.
    tap("value:Blood glucose");
    // The value stays at 123, the last one typed for this indicator in the loop above.
    typeAndSubmit("abc");
    EXPECT_EQ(textOf("header"), "Please enter a number");
    EXPECT_EQ(fileValue("Mar", "Blood glucose", 10), 123);
    tap("exit");
    EXPECT_FALSE(shown("valueInput"));
    EXPECT_EQ(textOf("value:Blood glucose"), "123");
    // The back key closes an open input and stays on the screen.
    tap("value:Blood glucose");
    engine->key({"back", true});
    engine->key({"back", false});
    wait(33);
    EXPECT_FALSE(shown("valueInput"));
    // The back key is used up by the input; without that, it could ask the engine to exit.
    EXPECT_FALSE(engine->exitRequested());
}

// Typed entry opens with the old value selected: typing replaces it, a cursor key keeps it.
TEST_F(HomeScreenTest, TypedEntryOpensWithTheOldValueSelected) {
    start("2027-03-10 12:00", Json::array({numeric("Pulse", 0, 200)}));
    struct Case {
        std::vector<std::string> keys;  // "+text" types text
        // All cases start from 64. Typing 7 and 2 replaces it with 72; "right" puts the cursor
        // after it, so a 1 gives 641, limited to 200; "left" puts it before, giving 164; backspace
        // removes the whole selection, so 9 is left alone.
        double stored;
    } cases[] = {{{"+7", "+2"}, 72}, {{"right", "+1"}, 200}, {{"left", "+1"}, 164}, {{"backspace", "+9"}, 9}};
    for (const Case& c : cases) {
        // Stored anew for each case, since the case before has overwritten it.
        app->BB.didata["Mar"]["R"]["Pulse"][9] = 64;
        engine->scenes().gotoScene("indicators");
        wait(50);
        tap("value:Pulse");
        engine::KeyboardTarget* field = engine->keyboardTarget();
        ASSERT_NE(field, nullptr);
        // The leading plus tells text from the name of an editing key and is cut off before
        // typing.
        for (const std::string& k : c.keys) k[0] == '+' ? field->typeText(k.substr(1)) : field->editKey(k);
        field->submit();
        wait(300);  // past the input's stall
        EXPECT_EQ(fileValue("Mar", "Pulse", 10), c.stored) << c.keys[0];
    }
}

// Long values keep to one line: the value box is as wide as the widest value the page's
// maxima allow, a value wider still takes a smaller size, and the slider ends clear of it.
TEST_F(HomeScreenTest, LongValuesStayOnOneLineBesideTheirSlider) {
    // Huge sets the widest value on the page, and Queasy, with its short value, gives the height
    // of a single line to measure the others against.
    start("2027-03-10 12:00", Json::array({numeric("Weight", 0, 200, false), numeric("Steps", 0, 1000),
                                           numeric("Huge", 0, 999999999, false), numeric("Queasy", 0, 10)}));
    const std::pair<std::string, double> values[] = {{"Weight", 159.7}, {"Steps", 1000}, {"Huge", 999999998.9}};
    for (const auto& [name, v] : values) app->BB.didata["Mar"]["R"][name][9] = v;
    engine->scenes().gotoScene("indicators");
    wait(50);
    const double oneLine = find("value:Queasy")->contentBounds().height();
    for (const auto& [name, v] : values) {
        SCOPED_TRACE(name);
        const auto* value = static_cast<const engine::Text*>(find("value:" + name));
        EXPECT_EQ(value->text(), qv::str(Json(v)));
        EXPECT_LE(value->contentBounds().height(), oneLine + 1) << "one line, never two";
        const Track t = track(name);
        // The 5 takes back the inset made by track(), and 38 leaves room for a knob standing at
        // the end.
        EXPECT_LT(t.right + 5 + 38, value->contentBounds().left) << "a knob at the right end stays clear";
    }
    // Only the value that does not fit shrinks; Weight on the same page keeps the normal size of
    // 44.
    EXPECT_LT(static_cast<const engine::Text*>(find("value:Huge"))->size, 44) << "the widest value is made smaller";
    EXPECT_EQ(static_cast<const engine::Text*>(find("value:Weight"))->size, 44);

    // A typed value and a dragged one are fitted the same way.
    tap("value:Weight");
    typeAndSubmit("188.8");
    EXPECT_LE(find("value:Weight")->contentBounds().height(), oneLine + 1);
    const Track t = track("Huge");
    // Nine tenths of the way along a scale that ends at 999999999 gives a value of nine digits, so
    // the text has to be fitted again during the drag.
    drag(t.knobX, t.y, t.left + 0.9 * (t.right - t.left), t.y, 10);
    EXPECT_LE(find("value:Huge")->contentBounds().height(), oneLine + 1);
}

TEST_F(HomeScreenTest, YesNoTappedTwiceEndsAsItBeganWithTheFileWrittenEachTime) {
    // Nothing is stored at first and the row shows a dash, as it does for false. After two taps
    // the screen looks as before, but the file now holds an explicit false.
    start("2027-03-10 12:00", Json::array({yesno("Heartburn")}));
    EXPECT_TRUE(shown("dash:Heartburn"));
    EXPECT_FALSE(shown("check:Heartburn"));
    tap("dash:Heartburn");
    EXPECT_TRUE(shown("check:Heartburn"));
    EXPECT_EQ(fileValue("Mar", "Heartburn", 10), true);
    tap("check:Heartburn");
    EXPECT_TRUE(shown("dash:Heartburn"));
    EXPECT_EQ(fileValue("Mar", "Heartburn", 10), false);
}

// A day without an entry shows its controls at their defaults and "–" for the values; the first
// entry records every indicator of the day with what it showed, and a stored value is drawn
// fitted to the scale but never rewritten.
TEST_F(HomeScreenTest, ADayIsRecordedByItsFirstEntryAndValuesStayAsRecorded) {
    putDocument("wendleDat_Mar.json", R"({"R":{"startDiv":"00:00","timeDivName":"All day","datyear":2027,
        "Temp":[0,0,0,0,0,0,0,0,39.6],"Queasy":[0,0,0,0,0,0,0,0,2],"Heartburn":[false],"recordedDays":[9]}})");
    start("2027-03-10 12:00", Json::array({numeric("Temp", 35, 39, false), numeric("Queasy", 0, 10), yesno("Heartburn")}));
    EXPECT_EQ(textOf("value:Temp"), "\u2013");
    EXPECT_EQ(textOf("value:Queasy"), "\u2013");
    EXPECT_TRUE(shown("dash:Heartburn"));
    tap("dash:Heartburn");
    EXPECT_EQ(textOf("value:Temp"), "35");  // the knob stood at the base
    EXPECT_EQ(textOf("value:Queasy"), "0");
    const Json month = documentJson("wendleDat_Mar.json");
    EXPECT_EQ(month["R"]["recordedDays"], Json::parse("[9,10]"));
    EXPECT_EQ(month["R"]["Temp"][9], 35);
    // The day before, from the day arrow: 39.6 above the maximum of 39 stays 39.6.
    tap("day-back");
    EXPECT_EQ(textOf("value:Temp"), "39.6");
    EXPECT_EQ(textOf("value:Queasy"), "2");
    EXPECT_EQ(fileValue("Mar", "Temp", 9), 39.6);
    for (int i = 0; i < 3; ++i) tap("day-back");
    EXPECT_EQ(textOf("value:Queasy"), "\u2013");
    EXPECT_EQ(fileValue("Mar", "Temp", 9), 39.6);
}

// Every control's first entry of a day records it, however little it changed: a drag, a touch
// whose move leaves the value as it was, a typed value and a tick. The other rows show what they
// showed, and each further step of the same drag finds the day recorded.
TEST_F(HomeScreenTest, EachControlsFirstEntryRecordsTheDay) {
    const struct {
        const char* what;
        std::function<void()> enter;
        Json queasy;  // the value stored for Queasy on the day
    } cases[] = {
        {"drag to the far right",
         [this] {
             const Track k = track("Queasy");
             drag(k.knobX, k.y, k.right + 80, k.y, 8);
         },
         10},
        {"finger still down after a move less than a step",
         [this] {
             const Track k = track("Queasy");
             engine->touch(1, engine::TouchPhase::Began, k.knobX, k.y);
             wait(16);
             engine->touch(1, engine::TouchPhase::Moved, k.knobX + 1, k.y);
             wait(16);
         },
         0},
        {"typed value",
         [this] {
             tap("value:Queasy");
             typeAndSubmit("4");
         },
         4},
        {"tick", [this] { tap("dash:Heartburn"); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        putDocument("wendleDat_Mar.json", R"({"R":{"startDiv":"00:00","timeDivName":"All day","datyear":2027,
            "Temp":[0,0,0,0,0,0,0,0,36.5],"Queasy":[0,0,0,0,0,0,0,0,2],"Heartburn":[false],"recordedDays":[9]}})");
        start("2027-03-10 12:00", Json::array({numeric("Temp", 35, 39, false), numeric("Queasy", 0, 10), yesno("Heartburn")}));
        ASSERT_EQ(textOf("value:Temp"), "\u2013");
        c.enter();
        EXPECT_EQ(textOf("value:Temp"), "35");
        const Json month = documentJson("wendleDat_Mar.json");
        EXPECT_EQ(month["R"]["recordedDays"], Json::parse("[9,10]"));
        EXPECT_EQ(month["R"]["Temp"][9], 35);
        EXPECT_EQ(month["R"]["Queasy"][9], c.queasy);
        EXPECT_EQ(month["R"]["Queasy"][8], 2) << "the day before stays as recorded";
    }
}

TEST_F(HomeScreenTest, ASavedNoteReachesTheMonthFileAtOnce) {
    start("2027-03-10 12:00", Json::array({numeric("Itch", 0, 10)}));
    tap("notes");
    ASSERT_TRUE(shown("textEditor"));
    engine::KeyboardTarget* box = engine->keyboardTarget();
    // The editor may open without giving its text box the keyboard; a tap on the box then asks for
    // it.
    if (!box) {
        tap("textBox");
        box = engine->keyboardTarget();
    }
    ASSERT_NE(box, nullptr);
    box->typeText("Slept badly");
    tap("save");
    EXPECT_FALSE(shown("textEditor"));
    EXPECT_EQ(textOf("noteText"), "Slept badly");
    const Json month = documentJson("wendleDat_Mar.json");
    // Notes are a list by day beside the indicators' lists in the division, so the 10th is index
    // 9.
    EXPECT_EQ(month["R"]["notes"][9], "Slept badly");
}

TEST_F(HomeScreenTest, DayArrowsWrapWithinReachableDays) {
    start("2027-03-10 12:00");
    EXPECT_EQ(textOf("title"), "Mar 10");
    // With today the 10th, the arrows move in a ring of days 1 to 10.
    tap("day-fwd");  // no future days: wraps to the 1st
    EXPECT_EQ(textOf("title"), "Mar 1");
    tap("day-back");
    EXPECT_EQ(textOf("title"), "Mar 10");
    // Seven steps back from the 10th reach the 3rd; the next three go to 2, 1 and round again to
    // 10.
    for (int i = 0; i < 7; ++i) tap("day-back");
    EXPECT_EQ(textOf("title"), "Mar 3");
    for (const char* expected : {"Mar 2", "Mar 1", "Mar 10"}) {
        tap("day-back");
        EXPECT_EQ(textOf("title"), expected);
    }
}

TEST_F(HomeScreenTest, ThePreviousMonthIsDarkYellowAndItsChangesReachItsOwnFile) {
    putDocument("wendleDat_Feb.json", R"({"R":{"startDiv":"00:00","timeDivName":"Night","Heartburn":[false]},
                                          "O":{"startDiv":"12:00","timeDivName":"Day","Heartburn":[false,false,true]}})");
    start("2028-03-10 12:00", Json::array({yesno("Heartburn")}));
    tap("title");
    EXPECT_EQ(textOf("title"), "Feb 29");  // 2028 is divisible by 4
    const auto* title = static_cast<const engine::Text*>(find("title"));
    EXPECT_DOUBLE_EQ(title->fill->r, 0.7);
    EXPECT_DOUBLE_EQ(title->fill->b, 0.0);
    tap("dash:Heartburn");
    EXPECT_EQ(fileValue("Feb", "Heartburn", 29), true);
    EXPECT_EQ(fileValue("Feb", "Heartburn", 3, "O"), true) << "the other divisions are written with it";
    EXPECT_NE(fileValue("Mar", "Heartburn", 10), true);
    tap("day-fwd");
    EXPECT_EQ(textOf("title"), "Feb 1");
    tap("title");
    EXPECT_EQ(textOf("title"), "Mar 10");
    // This month's title in what stands out most from the black background: white.
    EXPECT_DOUBLE_EQ(static_cast<const engine::Text*>(find("title"))->fill->r, 1);
}

TEST_F(HomeScreenTest, PagesSplitAndTheSwipeBandTurnsThem) {
    // Nine rows still fit beside the note, so there is a single page and no swipe band.
    start("2027-03-10 12:00", manyIndicators(9));
    EXPECT_FALSE(shown("swipeBand"));
    EXPECT_TRUE(shown("label:Item 9"));
    EXPECT_TRUE(shown("notes"));

    start("2027-03-10 12:00", manyIndicators(14));
    // The first page takes 13 rows without the note; the fourteenth moves to the second page,
    // where the note is.
    EXPECT_EQ(app->NUMPAGES, 2);
    EXPECT_TRUE(shown("label:Item 13"));
    EXPECT_FALSE(shown("label:Item 14"));
    EXPECT_FALSE(shown("notes"));
    EXPECT_TRUE(shown("swipeBand"));
    // The band's place is read once and used for all three drags, as it is the same on both pages.
    const engine::Point band = centre("APPswipeMask");
    drag(band.x + 150, band.y - 60, band.x, band.y + 60);  // diagonal: 150 across, 120 down
    wait(20);
    EXPECT_EQ(app->PAGENUM, 1);
    // A level drag of 200 units turns the page, while the slanted one before it, nearly as far
    // down as across, must not.
    drag(band.x + 150, band.y, band.x - 50, band.y);  // to the left: next page
    wait(20);
    EXPECT_EQ(app->PAGENUM, 2);
    EXPECT_TRUE(shown("label:Item 14"));
    EXPECT_FALSE(shown("label:Item 13"));
    EXPECT_TRUE(shown("notes"));
    EXPECT_TRUE(shown("dot2"));
    drag(band.x - 150, band.y, band.x + 50, band.y);  // to the right: previous page
    wait(20);
    EXPECT_EQ(app->PAGENUM, 1);

    // While the graph page is open, the page holding the note alone is skipped.
    start("2027-03-10 12:00", manyIndicators(10));
    // Ten rows are too many beside the note but fit on a page of 13, so page 2 holds the note
    // alone. The number is set by hand so that this holds on any screen.
    app->QPERPAGE = 13;
    app->GRAPHING = true;
    // Asks for the next page, which would be 2; with the graph open there is nothing to draw
    // there, and the page number must be 1 again.
    app->delayReturn(+1);
    EXPECT_EQ(app->PAGENUM, 1);
}

TEST_F(HomeScreenTest, DraggingANameReordersOnlyWhenItPassesAnotherRow) {
    // Uses the starter list, in which Blood glucose is first, Queasy second and Heartburn third.
    start("2027-03-10 12:00");
    const std::vector<std::string> before = indicatorNames();
    // A tap opens the editor and never reorders.
    tap("label:Heartburn");
    EXPECT_TRUE(shown("itemEditor"));
    EXPECT_EQ(indicatorNames(), before);
    tap("edit:exit");
    EXPECT_FALSE(shown("itemEditor"));

    // The third name dragged above the first becomes the first; the list file follows.
    const engine::Point third = centre("label:Heartburn"), first = centre("label:Blood glucose");
    // The drop point is 40 units above the first label's centre, so the name has passed both rows
    // over it. Those two move down one place and the rest keep theirs.
    drag(third.x, third.y, third.x, first.y - 40, 12);
    std::vector<std::string> expected = {"Heartburn", "Blood glucose", "Queasy", "Out of breath",
                                         "Itch", "Face puffy", "Ankles puffy", "Energy"};
    EXPECT_EQ(indicatorNames(), expected);
    EXPECT_EQ(listFileNames(), expected);
    // Press and release on a name open the editor only when there was no drag between them.
    EXPECT_FALSE(shown("itemEditor"));

    // A short drag that passes no other row snaps back.
    dragBy("label:Queasy", 0, 40);
    EXPECT_EQ(indicatorNames(), expected);
    // The label is back at the height of its own slider, so the drag left no offset behind.
    EXPECT_NEAR(centre("label:Queasy").y, centre("slider:Queasy").y, 30);
}

TEST_F(HomeScreenTest, UnknownTypesShowNoControlAndBrokenRowsSayDataError) {
    Json list = Json::array({{{"name", "Old"}, {"itype", "boolean"}}, numeric("Itch", 0, 10),
                             {{"name", 42}, {"itype", "numeric"}}});
    start("2027-03-10 12:00", list);
    EXPECT_TRUE(shown("label:Old"));
    EXPECT_FALSE(shown("slider:Old"));
    EXPECT_FALSE(shown("dash:Old"));
    EXPECT_EQ(countShownTexts("Data error"), 1);
    // White on its dark red plate, which holds it whole: it reads over any background the user chose.
    const auto* text = dynamic_cast<const engine::Text*>(find("dataError"));
    const auto* plate = find("dataError-plate");
    ASSERT_TRUE(text && plate);
    EXPECT_GE(qv::contrastRatio(qv::convHexColor("FFFFFF"), {plate->fill->r, plate->fill->g, plate->fill->b, 1}), 4.5);
    EXPECT_EQ(*text->fill, (engine::Color{1, 1, 1, 1}));
    EXPECT_LT(plate->contentBounds().left, text->contentBounds().left);
    EXPECT_GT(plate->contentBounds().right, text->contentBounds().right);
    EXPECT_TRUE(shown("slider:Itch"));
}

TEST_F(HomeScreenTest, ALongNameStaysWithinItsRowAndStillOpensItsEditor) {
    std::string spaced;  // 100 characters in words of eight
    // Every ninth character is a space, the last at index 98, so the name ends in a letter and
    // does not depend on how trailing blanks are treated.
    for (size_t i = 0; i < 100; ++i) spaced += (i % 9 == 8) ? ' ' : 'w';
    start("2027-03-10 12:00", Json::array({numeric("Itch", 0, 10), numeric(spaced, 0, 10), numeric("Energy", 0, 10)}));
    const engine::Bounds label = find("label:" + spaced)->contentBounds();
    // The label may wrap, but it must be no taller than one row step, or it would run into its
    // neighbours.
    EXPECT_LE(label.bottom - label.top, app->INDICOFF);
    EXPECT_LT(find("label:Itch")->contentBounds().bottom, label.top);
    EXPECT_LT(label.bottom, find("label:Energy")->contentBounds().top);
    tap("label:" + spaced);
    // The editor must receive the full name even if the row has to draw it smaller or shorter.
    EXPECT_EQ(textOf("edit:nameText"), spaced);
}

TEST_F(HomeScreenTest, TimeSlotsExplainWhatIsNotYetReachable) {
    putDocument("wendleDat_Mar.json",
                R"({"R":{"startDiv":"00:00","timeDivName":"Night"},"O":{"startDiv":"12:00","timeDivName":"Day"}})");
    // Five minutes into the first day of the month only one day and one division can be reached,
    // so both division arrows are hidden and the day arrow wraps from the 1st to the 1st.
    start("2027-03-01 00:05");
    EXPECT_EQ(textOf("div-name"), "Night");
    EXPECT_FALSE(shown("div-next"));
    EXPECT_FALSE(shown("div-prev"));
    tap("day-fwd");
    EXPECT_EQ(textOf("title"), "Mar 1");
    tap("div-name");
    // The message counts the divisions that have begun against all of them, here 1 of 2, with
    // "slot" in the singular.
    EXPECT_EQ(countShownTexts("Where are my time slots?\nYou have only 1 slot of your 2 total available because the "
                              "time of day is earlier than the start of the next time slot. \n\nYou cannot enter "
                              "data in the future."), 1);
}

TEST_F(HomeScreenTest, DivisionArrowsStepThroughTheDivisionsThatHaveBegun) {
    putDocument("wendleDat_Mar.json", R"({"R":{"startDiv":"00:00","timeDivName":"Night"},
        "O":{"startDiv":"08:00","timeDivName":"Day"},"Y":{"startDiv":"16:00","timeDivName":"Evening"}})");
    // At 10:00 Night and Day have begun and Evening, from 16:00, has not, so the screen opens on
    // Day with only the arrow back.
    start("2027-03-10 10:00", Json::array({yesno("Heartburn")}));
    EXPECT_EQ(textOf("div-name"), "Day");  // the division of the present time
    EXPECT_TRUE(shown("div-prev"));
    EXPECT_FALSE(shown("div-next"));  // Evening has not begun
    tap("dash:Heartburn");
    EXPECT_EQ(fileValue("Mar", "Heartburn", 10, "O"), true);
    tap("div-prev");
    EXPECT_EQ(textOf("div-name"), "Night");
    EXPECT_FALSE(shown("div-prev"));
    // The tap was stored under O, and R has no value for this day, so the dash is shown again.
    EXPECT_TRUE(shown("dash:Heartburn")) << "each division keeps its own values";
    tap("div-name");
    EXPECT_GE(countShownTexts("Where are my time slots?\nYou have only 2 slots of your 3 total available because "
                              "the time of day is earlier than the start of the next time slot. \n\nYou cannot "
                              "enter data in the future."), 1);
    tap("exit");
    // Yesterday every division can be entered.
    tap("day-back");
    // The division stays Night when the day changes, so two steps forward pass Day and reach
    // Evening.
    tap("div-next");
    tap("div-next");
    EXPECT_EQ(textOf("div-name"), "Evening");
    EXPECT_EQ(textOf("title"), "Mar 9");

    // The day-divisions screen announces new divisions: one division left hides the name.
    app->lobal["orderedDivs"] = Json::array({"R"});
    // The list is changed before the event is sent, so the home screen already finds the single
    // division when it responds.
    engine->dispatchEvent("changeTimeDiv");
    EXPECT_FALSE(shown("div-name"));
}

// The desktop's keys: arrows change the day as the day arrows do, page keys turn pages as a
// swipe does, and neither acts while a panel is open.
TEST_F(HomeScreenTest, ArrowKeysChangeTheDayAndPageKeysTurnPages) {
    start("2027-03-10 12:00", manyIndicators(20));
    // A full key stroke, down and up, with time for the screen to follow before it is checked.
    const auto press = [&](const char* key) {
        engine->key({key, true});
        engine->key({key, false});
        wait(100);
    };
    press("left");
    EXPECT_EQ(textOf("title"), "Mar 9");
    // The first press leads from the 9th back to today, the 10th, and only the second one wraps.
    press("right");
    press("right");  // past today wraps to the 1st, as the arrow does
    EXPECT_EQ(textOf("title"), "Mar 1");
    EXPECT_EQ(app->PAGENUM, 1);
    press("pagedown");
    EXPECT_EQ(app->PAGENUM, 2);
    press("pageup");
    EXPECT_EQ(app->PAGENUM, 1);
    // With a panel open the keys must be ignored: the day stays the 1st and the page stays 1.
    ASSERT_NE(qv::alert(app->QV, "Head", "A panel on the screen"), nullptr);
    press("left");
    press("pagedown");
    EXPECT_EQ(app->PAGENUM, 1);
    EXPECT_EQ(textOf("title"), "Mar 1");
}

TEST_F(HomeScreenTest, TheLockPromptComesOnAColdStartAndTheWalkthroughOnTheFirstShowOnly) {
    std::vector<std::string> prompts, walkthroughs;
    // The prepare hook changes the settings after start() has set its own and before the home
    // scene first shows, the only moment at which they can affect a cold start.
    start("2027-03-10 12:00", nullptr, [&](app::App& a) {
        a.lobal["uselock"] = true;
        a.lobal.erase("interactiveHelp");
        // These panels only note the scope they are called with, so the lists show both how often
        // and for which screen each was asked for.
        a.nav.addPanel(app::screen::lock, [&](const Json& args) { prompts.push_back(args["scope"]); });
        a.nav.addPanel(app::screen::walkthrough, [&](const Json& args) { walkthroughs.push_back(args["scope"]); });
    });
    EXPECT_EQ(prompts, std::vector<std::string>{"indicators"});
    EXPECT_EQ(walkthroughs, std::vector<std::string>{"indicators"});
    // A resume followed by a new show is a return and not a start, so neither list may grow.
    engine->appEvent({engine::AppEventType::Resume, ""});
    engine->scenes().gotoScene("indicators");
    wait(300);
    EXPECT_EQ(prompts.size(), 1u) << "returning to the screen asks for no PIN";
    EXPECT_EQ(walkthroughs.size(), 1u);
    EXPECT_EQ(app->lobal["experience"], 4);  // two shows, two each below 500
}

// Tests and benchmarks keep the engine after the journal: what the journal put on it (the home
// scene, its view and menu cover, the swipe band, panels) must go with it, or a later go-to or
// touch reaches the freed App.
TEST_F(HomeScreenTest, AnEngineThatOutlivesItsJournalHoldsNothingOfIt) {
    // Fourteen rows make a second page, so the swipe band exists and has touch handling that must
    // be taken away later.
    start("2027-03-10 12:00", manyIndicators(14));
    ASSERT_TRUE(shown("swipeBand"));
    const engine::Point band = centre("APPswipeMask");
    const engine::Point menuButton = centre("menu");
    tap("menu");
    wait(400);
    ASSERT_TRUE(shown("menu:graph"));
    // All places are noted while the journal is alive; once it is gone, nothing can be found by
    // name and the touches must go to bare coordinates.
    const engine::Point graph = centre("menu:graph");
    ASSERT_NE(qv::alert(app->QV, "Head", "A panel on the screen"), nullptr);
    // Done with the menu open and a panel on top, the state in which the journal has the most on
    // the engine. The fixture's engine stays.
    app.reset();

    engine->scenes().gotoScene("indicators");
    EXPECT_TRUE(log.contains("no scene named \"indicators\""));
    EXPECT_EQ(engine->scenes().currentView(), nullptr);
    EXPECT_TRUE(engine->sceneLayer().children().empty());
    EXPECT_TRUE(engine->stage().children().empty());
    // Drags and taps where the band, the menu button and the menu entry used to be; a handler left
    // behind would run against the destroyed app.
    drag(band.x + 150, band.y, band.x - 50, band.y);
    tap(menuButton.x, menuButton.y);
    tap(graph.x, graph.y);
    engine->key({"back", true});
    engine->key({"back", false});
    // Long enough for timers and transitions the journal had started to come due, had they not
    // been removed with it.
    wait(2000);
    EXPECT_FALSE(engine->exitRequested());
}

TEST_F(HomeScreenTest, TheMenuCallsItsSeamsAndShowsCredits) {
    start("2027-03-10 12:00");
    int graphs = 0, mails = 0, uploads = 0;
    std::string graphDivision;
    app->nav.addPanel(app::screen::graphs, [&](const Json& args) {
        // Adds 1 only when the page is opened with an exit button, so the count checks the
        // argument as well as the call.
        graphs += args["exitButton"].get<bool>();
        graphDivision = args["division"];
    });
    app->nav.addPanel(app::screen::email, [&](const Json&) { ++mails; });
    app->nav.addPanel(app::screen::backup, [&](const Json&) { ++uploads; });
    EXPECT_FALSE(shown("menu:analysis"));
    EXPECT_FALSE(shown("menu:upload"));
    tap("menu");
    // The menu slides in and its entries can be tapped only once it is there, hence the wait after
    // each opening.
    wait(400);
    tap("menu:graph");
    tap("menu");
    wait(400);
    tap("menu:email");
    EXPECT_EQ(graphs, 1);
    EXPECT_EQ(graphDivision, "R");
    EXPECT_EQ(mails, 1);

    // These two settings add the upload and analysis entries. The scene is entered again so that
    // the menu is built with them.
    app->lobal["useDropBox"] = true;
    app->BB.correlationReady = true;
    engine->scenes().gotoScene("indicators");
    tap("menu");
    wait(400);
    ASSERT_TRUE(shown("menu:analysis"));
    int analysisShown = 0;
    // A small scene under the name the menu goes to. It counts only the Did phase, so one visit
    // gives 1 although show is called for more than one phase.
    engine->scenes().add("correl_scene", {.create = {}, .show = [&](engine::Group&, engine::ScenePhase phase) {
                                              analysisShown += phase == engine::ScenePhase::Did;
                                          }, .hide = {}, .destroy = {}});
    // Given a value beforehand so that the check below can tell that the menu entry clears it.
    app->CORRDIR = "lead";
    tap("menu:analysis");
    EXPECT_EQ(analysisShown, 1);
    EXPECT_EQ(app->CORRDIR, "");
    engine->scenes().gotoScene("indicators");
    tap("menu");
    wait(400);
    tap("menu:upload");
    // The upload is not called within the tap itself, so the test lets some time pass before it
    // counts.
    wait(250);
    EXPECT_EQ(uploads, 1);
    tap("menu");
    wait(400);
    tap("menu:about");
    // Header and credits must stand in one text object, since countShownTexts() compares whole
    // texts and not parts.
    EXPECT_GE(countShownTexts(app->vars.INFOHEADER + app->vars.creditsMessage), 1);
}

}  // namespace
