// The day-divisions screen, driven by touches: the rows as built, editing names and start times,
// the count, dragging a green name, saving (with the question when divisions are dropped) and
// the month files afterwards.
#include <gtest/gtest.h>

#include "app/app.h"
#include "support/custom_fixture.h"

namespace {

using qv::Json;
using testsupport::CustomTest;

// March (current) and February with two divisions in use, Night from midnight and Day from 09:00.
const char* const kMarch = R"({"R":{"Itch":[1,2,3],"Cough":[true,false,true],"notes":["n1"],"startDiv":"00:00",
  "timeDivName":"Night"},"O":{"Itch":[4,5],"startDiv":"09:00","timeDivName":"Day"}})";
const char* const kFebruary = R"({"R":{"Itch":[6,6],"startDiv":"00:00"},"O":{"Itch":[7],"startDiv":"09:00"}})";

class DivisionsTest : public CustomTest {
protected:
    void SetUp() override {
        putDocument("wendleDat_Mar.json", kMarch);
        putDocument("wendleDat_Feb.json", kFebruary);
    }
    Json indicators() {
        return Json::array({{{"name", "Itch"}, {"itype", "numeric"}, {"max", 10}, {"baseVal", 0}},
                            {{"name", "Cough"}, {"itype", "yesno"}}});
    }
    void open() {
        startCustom("2027-03-10 12:00", indicators());
        go("time_divisions");
    }
    bool isGreen(const std::string& name) {
        const auto* text = find(name);
        return text && text->fill && text->fill->g > 0.8 && text->fill->r < 0.5;
    }
    void edit(const std::string& name, const std::string& typed) {
        tap(name);
        typeAndSubmit(typed);
        wait(250);  // past the input's stall, so a next input answers at once
    }
    Json month(const std::string& m) { return documentJson("wendleDat_" + m + ".json"); }
    std::string scene() { return engine->scenes().currentName(); }
    double total() {
        double sum = 0;
        for (const char* m : {"Mar", "Feb"})
            for (const char* d : {"R", "O", "Y", "G", "B", "V"}) sum += sumOf(month(m), d);
        return sum;
    }
};

TEST_F(DivisionsTest, DivisionsInUseAreGreenAndARaisedCountShowsTheNextRowInWhite) {
    open();
    EXPECT_EQ(textOf("div:name-1"), "Night");
    EXPECT_EQ(textOf("div:name-2"), "Day");
    EXPECT_EQ(textOf("div:start-2"), "09:00");
    EXPECT_TRUE(isGreen("div:name-2"));
    EXPECT_TRUE(isGreen("div:start-2"));
    EXPECT_FALSE(shown("div:name-3"));
    EXPECT_NEAR(find("div:count-square")->x, find("div:count-2")->x, 0.5);

    tap("div:count-3");
    EXPECT_NEAR(find("div:count-square")->x, find("div:count-3")->x, 0.5);
    EXPECT_EQ(textOf("div:name-3"), "Early PM");
    EXPECT_EQ(textOf("div:start-3"), "10:00");  // after the last start (Day, 09:00), not at 08:00
    EXPECT_FALSE(isGreen("div:name-3"));
    EXPECT_TRUE(shown("div:swatch-3"));
    // A white name is not in use and cannot be dragged.
    dragBy("div:name-3", 0, -300);
    EXPECT_EQ(textOf("div:name-3"), "Early PM");
    EXPECT_NEAR(centre("div:name-3").y, centre("div:start-3").y, 1);
    edit("div:start-3", "14");
    tap("div:save");
    EXPECT_EQ(scene(), "indicators");
    EXPECT_EQ(month("Mar")["Y"]["startDiv"], "14:00");
    EXPECT_EQ(month("Mar")["Y"]["timeDivName"], "Early PM");
    EXPECT_FALSE(month("Feb").contains("Y")) << "a new division begins this month";
    EXPECT_EQ(app->lobal["orderedDivs"], Json::array({"R", "O", "Y"}));
    EXPECT_EQ(app->lobal["colors"]["background"]["Y"], "005500");
    EXPECT_EQ(app->BB.DIV, "O");  // the home screen chose it again from the clock (12:00)
    EXPECT_TRUE(shown("div-name"));
}

TEST_F(DivisionsTest, AnEmptyNameIsRefusedAndTheOldOneKept) {
    open();
    for (const char* typed : {"", "   "}) {
        edit("div:name-2", typed);
        EXPECT_EQ(textOf("header"), "Enter a name for\nthe division") << "'" << typed << "'";
        tap("exit");
        EXPECT_FALSE(shown("divInput"));
        EXPECT_EQ(textOf("div:name-2"), "Day");
    }
    edit("div:name-2", "After lunch");
    EXPECT_FALSE(shown("divInput"));
    EXPECT_EQ(textOf("div:name-2"), "After lunch");
}

TEST_F(DivisionsTest, TypedStartTimesAreCorrectedOrRefusedWithAMessage) {
    open();
    tap("div:count-6");
    const struct {
        const char* typed;
        const char* row3;  // nullptr: refused, the input stays open and says so
    } cases[] = {{"10:5", "10:50"}, {"7:5", "10:50"}, {"24:00", "10:00"}, {"", nullptr}, {":", nullptr},
                 {"-1", nullptr},   {"99:99", nullptr}, {"abc", nullptr}, {"11:75", nullptr}};
    for (const auto& c : cases) {
        edit("div:start-3", c.typed);
        if (!c.row3) {
            EXPECT_EQ(textOf("header"), "Enter a time as HH:MM") << c.typed;
            tap("exit");
            EXPECT_FALSE(shown("divInput"));
            continue;
        }
        EXPECT_FALSE(shown("divInput")) << c.typed;
        EXPECT_EQ(textOf("div:start-3"), c.row3) << c.typed;
    }
    EXPECT_EQ(textOf("div:start-4"), "12:00");
    edit("div:start-5", "23:40");
    EXPECT_EQ(textOf("div:start-5"), "23:00");
    EXPECT_EQ(textOf("div:start-6"), "23:30");
    // 23:00 on row 4 would push row 5 past midnight, before row 4: refused with a message.
    edit("div:start-4", "23");
    EXPECT_EQ(textOf("header"), "Start after the division above,\nbefore midnight");
    tap("exit");
    EXPECT_EQ(textOf("div:start-4"), "12:00");

    tap("div:start-1");
    EXPECT_EQ(countShownTexts("Must start at midnight\nThe first time must be midnight, or 00:00."), 1);
    EXPECT_FALSE(shown("divInput"));
    EXPECT_EQ(textOf("div:start-1"), "00:00");
}

TEST_F(DivisionsTest, DroppingDivisionsAsksFirstNoKeepsThemYesDeletesOnlyThisMonth) {
    open();
    tap("div:count-1");
    tap("div:save");
    ASSERT_TRUE(shown("areYouSure"));
    EXPECT_GE(countShownTexts("This month's data in eliminated divisions will be permanently deleted. Earlier months "
                              "keep theirs.\n\nAre you sure?"),
              1);
    tap("no");
    EXPECT_EQ(scene(), "time_divisions");
    EXPECT_EQ(app->lobal["orderedDivs"], Json::array({"R", "O"}));
    EXPECT_TRUE(month("Mar").contains("O"));
    EXPECT_FALSE(shown("div:name-2"));

    tap("div:save");
    tap("yes");
    EXPECT_EQ(scene(), "indicators");
    EXPECT_FALSE(month("Mar").contains("O"));
    EXPECT_EQ(month("Feb")["O"]["Itch"], Json({7}));
    EXPECT_EQ(month("Mar")["R"]["Itch"], Json({1, 2, 3}));
    EXPECT_EQ(app->BB.TIMEDIVS, Json({{"R", "00:00"}}));
    EXPECT_EQ(app->lobal["orderedDivs"], Json::array({"R"}));
}

TEST_F(DivisionsTest, ADraggedNameTakesItsDataToTheStartTimeOfItsNewRow) {
    open();
    tap("div:count-3");
    tap("div:save");
    const double before = total();
    go("time_divisions");
    // Night, dragged below the last row, becomes the last division at the last start time.
    dragBy("div:name-1", 0, 600);
    EXPECT_EQ(textOf("div:name-3"), "Night");
    EXPECT_EQ(textOf("div:name-1"), "Day");
    EXPECT_EQ(textOf("div:start-3"), "10:00");
    EXPECT_EQ(textOf("div:start-1"), "00:00");
    tap("div:save");
    EXPECT_EQ(month("Mar")["R"]["startDiv"], "10:00");
    EXPECT_EQ(month("Mar")["O"]["startDiv"], "00:00");
    EXPECT_EQ(month("Mar")["R"]["Itch"], Json({1, 2, 3}));
    EXPECT_EQ(app->lobal["orderedDivs"], Json::array({"O", "Y", "R"}));

    go("time_divisions");
    dragBy("div:name-3", 0, -300);  // Night goes back above Early PM
    dragBy("div:name-1", 0, 150);   // Day below Night
    tap("div:save");
    EXPECT_EQ(app->lobal["orderedDivs"], Json::array({"R", "O", "Y"}));
    EXPECT_EQ(total(), before);
    EXPECT_EQ(month("Feb")["O"]["Itch"], Json({7}));
}

TEST_F(DivisionsTest, UnsavedEditsStayOnTheScreenAndNamesAreKeptAsTyped) {
    open();
    const std::string names[] = {"Lunch \xF0\x9F\x8D\xB2 \xD9\x85\xD8\xB3\xD8\xA7\xD8\xA1", std::string(100, 'x'),
                                 "say \"hi\" / \\ back"};
    edit("div:name-2", names[0]);
    edit("div:start-2", "10");
    tap("div:exit");
    EXPECT_EQ(scene(), "indicators");
    EXPECT_EQ(app->BB.didata["Mar"]["O"]["timeDivName"], "Day");
    go("time_divisions");
    // Longer than its column: cut, and ended with an ellipsis.
    EXPECT_EQ(textOf("div:name-2").substr(0, 6), "Lunch ");
    EXPECT_EQ(textOf("div:name-2").substr(textOf("div:name-2").size() - 3), "\u2026");
    EXPECT_EQ(textOf("div:start-2"), "10:00");
    for (const std::string& name : names) {
        edit("div:name-2", name);
        tap("div:save");
        EXPECT_EQ(month("Mar")["O"]["timeDivName"], name);
        EXPECT_FALSE(month("Feb")["O"].contains("timeDivName")) << "earlier months keep their names";
        go("time_divisions");
    }
    EXPECT_EQ(month("Mar")["O"]["startDiv"], "10:00");
    // A long name keeps to its row: it ends before the start times begin.
    EXPECT_LT(find("div:name-2")->contentBounds().right, find("div:start-2")->contentBounds().left);
    EXPECT_LT(find("div:name-2")->contentBounds().height(), 100);
}

// The screen saves what the user changed on it: a background chosen on the colour screen after
// the divisions screen was first built stays, and the screen shows the journal as it is now.
TEST_F(DivisionsTest, SavingKeepsWhatOtherScreensChangedSince) {
    open();
    tap("div:exit");
    app->lobal["colors"]["background"]["R"] = "123456";
    app->BB.didata["Mar"]["O"]["timeDivName"] = "Daytime";
    go("time_divisions");
    EXPECT_EQ(textOf("div:name-2"), "Daytime");
    edit("div:name-1", "Sleep");
    tap("div:save");
    EXPECT_EQ(app->lobal["colors"]["background"]["R"], "123456");
    EXPECT_EQ(month("Mar")["R"]["timeDivName"], "Sleep");
    EXPECT_EQ(month("Mar")["O"]["timeDivName"], "Daytime");
}

TEST_F(DivisionsTest, SettingsWithUnknownDuplicateOrTooManyKeysBuildAWorkingScreen) {
    startCustom("2027-03-10 12:00", indicators(), [](app::App& a) {
        a.lobal["orderedDivs"] = Json::array({"O", "X", "O", "R", "G", "B", "V", "Y", 7});
    });
    go("time_divisions");
    EXPECT_NEAR(find("div:count-square")->x, find("div:count-6")->x, 0.5);
    EXPECT_EQ(textOf("div:name-1"), "Day");
    EXPECT_EQ(textOf("div:name-2"), "Night");
    tap("div:count-2");
    tap("div:save");
    EXPECT_EQ(app->lobal["orderedDivs"], Json::array({"O", "R"}));
    EXPECT_EQ(sumOf(month("Mar"), "R"), 8);
    EXPECT_EQ(sumOf(month("Mar"), "O"), 9);
}

TEST_F(DivisionsTest, TheHelpIconOpensTheHelpInSixParagraphs) {
    open();
    tap("div:help");
    int paragraphs = 0;
    engine::forEachInDrawingOrder(engine->root(), [&](const engine::DisplayObject& o) {
        if (o.kind() != engine::Kind::Text || !o.isShown()) return;
        const std::string& text = static_cast<const engine::Text&>(o).text();
        if (text.rfind("Help for Time Divisions", 0) != 0) return;
        paragraphs = 1;
        for (size_t at = text.find("\n\n"); at != std::string::npos; at = text.find("\n\n", at + 2)) ++paragraphs;
    });
    EXPECT_EQ(paragraphs, 6);
}

}  // namespace
