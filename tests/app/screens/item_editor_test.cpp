// The item editor, driven by touches on the real screen: adding, renaming, reserved names,
// type conversions, base and maximum, deleting; the list and month files are checked.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/app.h"
#include "toolkit/saveload.h"
#include "support/home_fixture.h"

namespace {

using qv::Json;
using testsupport::HomeTest;

// Each test starts the app on a fixed date, opens the editor from an indicator's label or the
// menu's add entry, and works its controls by tap. Edits stay in the editor until saveEditor,
// while delete takes effect at once, so the tests look at the data after one of those two. They
// compare the screen's texts, the live lists in app->BB and app->dailyIndicators, and the written
// JSON files. numeric supplies list entries where a test needs its own base and maximum; the other
// tests use the list that start provides.
Json numeric(const std::string& name, double base, double max) {
    return {{"name", name}, {"itype", "numeric"}, {"round", true}, {"max", max}, {"baseVal", base}};
}

class ItemEditorTest : public HomeTest {
protected:
    // Hands out a reference into the live data, filed by month, division and name, so a write
    // through it changes what the app holds.
    Json& shownList(const std::string& name) { return app->BB.didata[app->BB.MONTH][app->BB.DIV][name]; }
    // Overwrites values from index 0 on and leaves later ones alone; only memory changes, so a
    // file shows these values after the next save.
    void setDays(const std::string& name, const Json& values) {
        Json& list = shownList(name);
        for (size_t i = 0; i < values.size(); ++i) list[i] = values[i];
    }
    void saveEditor() {
        tap("edit:save");
        wait(40);
    }
    // Changes the name inside the editor alone; the lists follow at saveEditor, and a refused name
    // leaves the old text standing.
    void rename(const std::string& to) {
        tap("edit:name");
        typeAndSubmit(to);
    }
};

TEST_F(ItemEditorTest, ANewIndicatorSavedUntouchedIsAQuestionMarkAtTheEnd) {
    start("2027-03-10 12:00");
    tap("menu");
    wait(400);
    tap("menu:add");
    ASSERT_TRUE(shown("itemEditor"));
    EXPECT_FALSE(shown("swipeBand"));
    EXPECT_EQ(textOf("edit:maxText"), "Max value: 10");
    saveEditor();
    EXPECT_FALSE(shown("itemEditor"));
    const Json list = documentJson("indicators_data.json");
    // The list from start has eight indicators, so the new one is the ninth, at index 8.
    ASSERT_EQ(list.size(), 9u);
    // It counts as recorded from the day it was added.
    EXPECT_EQ(list[8], Json({{"name", "?"}, {"itype", "numeric"}, {"round", true}, {"max", 10}, {"baseVal", 0},
                             {"skipZero", false}, {"addedOn", "2027-03-10"}}));
    EXPECT_TRUE(shown("label:?"));
    EXPECT_TRUE(shown("slider:?"));
}

TEST_F(ItemEditorTest, ANewIndicatorsNameOpensSelectedSoTypingReplacesTheQuestionMark) {
    start("2027-03-10 12:00");
    tap("menu");
    wait(400);
    tap("menu:add");
    tap("edit:name");
    // Typed without clearing the field first: were the old text not selected, the result would
    // still contain the question mark.
    engine->keyboardTarget()->typeText("Pain");
    engine->keyboardTarget()->submit();
    wait(33);
    EXPECT_EQ(textOf("edit:nameText"), "Pain");
    saveEditor();
    EXPECT_EQ(listFileNames().back(), "Pain");
}

TEST_F(ItemEditorTest, RenamingMovesOnlyTheShownMonthAndDivisionAndReservedNamesAreRefused) {
    // Has to be in place before start, which loads it; February then serves as the month a March
    // rename must not touch.
    putDocument("wendleDat_Feb.json", R"({"R":{"Itch":[4,4,4],"startDiv":"00:00","timeDivName":"All day"}})");
    start("2027-03-10 12:00");
    setDays("Itch", {1, 2, 3});
    tap("label:Itch");
    rename("notes");
    EXPECT_GE(countShownTexts("Change the name\nThat name is already used, please choose another."), 1);
    EXPECT_EQ(textOf("edit:nameText"), "Itch");
    tap("exit");  // closes the alert
    rename("Itching");
    saveEditor();
    const Json march = documentJson("wendleDat_Mar.json");
    EXPECT_FALSE(march["R"].contains("Itch"));
    EXPECT_EQ(march["R"]["Itching"][1], 2);
    EXPECT_EQ(app->BB.didata["Feb"]["R"]["Itch"][0], 4);
    EXPECT_FALSE(app->BB.didata["Feb"]["R"].contains("Itching"));
    EXPECT_TRUE(shown("label:Itching"));
    // Itch stood at index 4, so the rename keeps its place in the list.
    EXPECT_EQ(listFileNames()[4], "Itching");
}

// The alert over a refused name keeps its own cover when the name input closes beneath it: a
// tap on the editor's delete button beside the alert reaches nothing.
TEST_F(ItemEditorTest, TheReservedNameAlertIsTheOnlyThingThatReacts) {
    start("2027-03-10 12:00");
    // Writes the list file now, so that listFileNames has something to read although no edit gets
    // saved before the check.
    qv::saveDataFile(app->QV, "indicators", app->dailyIndicators);
    tap("label:Itch");
    rename("notes");
    ASSERT_TRUE(shown("alert"));
    EXPECT_FALSE(shown("nameInput"));
    const engine::Bounds alertBox = find("panel")->contentBounds();  // the alert's, top-most
    const engine::Point del = centre("edit:delete");
    // A tap inside the alert's box would miss the delete button for a different reason and prove
    // nothing about the cover.
    ASSERT_FALSE(alertBox.contains(del)) << "the delete button lies beside the alert";
    tap("edit:delete");
    tap("edit:save");
    wait(40);
    EXPECT_TRUE(shown("itemEditor"));
    EXPECT_TRUE(shown("alert"));
    EXPECT_EQ(listFileNames()[4], "Itch") << "nothing was deleted";
    EXPECT_EQ(indicatorNames()[4], "Itch");
    tap("exit");  // the alert's own exit closes it; the editor reacts again
    EXPECT_FALSE(shown("alert"));
    tap("edit:delete");
    EXPECT_FALSE(shown("itemEditor"));
    const std::vector<std::string> names = listFileNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "Itch"), 0);
}

TEST_F(ItemEditorTest, ANameInputStopsAt25CharactersWithShortTitles) {
    start("2027-03-10 12:00");
    app->lobal["shortTitle"] = true;
    tap("label:Itch");
    tap("edit:name");
    EXPECT_EQ(textOf("header"), "Indicator text\n(max 25 characters)");
    // Thirty characters go in, 26 letters and 4 digits; the first 25 stay, which ends the text at
    // y.
    typeAndSubmit("abcdefghijklmnopqrstuvwxyz0123");
    EXPECT_EQ(textOf("edit:nameText"), "abcdefghijklmnopqrstuvwxy");
}

TEST_F(ItemEditorTest, TypeChangesConvertTheShownValuesBothWays) {
    start("2027-03-10 12:00", Json::array({numeric("Itch", 0, 10), numeric("Glucose", 70, 200)}));
    // With base 0, the zeros turn into no and the 3 into yes.
    setDays("Itch", {0, 3, 0});
    setDays("Glucose", {70, 75, 70});
    tap("label:Itch");
    tap("edit:yesno");
    EXPECT_FALSE(shown("edit:round"));
    EXPECT_FALSE(shown("edit:max-slider"));
    saveEditor();
    EXPECT_EQ(app->dailyIndicators[0]["itype"], "yesno");
    EXPECT_EQ(shownList("Itch")[0], false);
    EXPECT_EQ(shownList("Itch")[1], true);
    EXPECT_EQ(shownList("Itch")[2], false);
    EXPECT_TRUE(shown("dash:Itch"));

    tap("label:Glucose");
    tap("edit:yesno");
    saveEditor();
    // 70 equals this indicator's base and still becomes yes, so a value at the base isn't taken
    // for a no.
    EXPECT_EQ(shownList("Glucose")[0], true);
    EXPECT_EQ(shownList("Glucose")[2], true);

    // Back to numeric: yes becomes 1 and no 0, fitted to base and maximum.
    tap("label:Itch");
    tap("edit:numeric");
    EXPECT_TRUE(shown("edit:max-slider"));
    saveEditor();
    EXPECT_EQ(shownList("Itch")[0], 0);
    // The original 3 is lost on the way: it became yes, and yes comes back as 1.
    EXPECT_EQ(shownList("Itch")[1], 1);
    EXPECT_TRUE(shown("slider:Itch"));
    EXPECT_EQ(documentJson("wendleDat_Mar.json")["R"]["Itch"][1], 1);
}

TEST_F(ItemEditorTest, BaseAndMaximum) {
    start("2027-03-10 12:00", Json::array({numeric("Itch", 0, 10)}));
    tap("label:Itch");
    tap("edit:base");
    typeAndSubmit("5");
    EXPECT_EQ(textOf("edit:maxText"), "Max value: 10");
    tap("edit:base");
    typeAndSubmit("50");  // a maximum not above the base shows as base + 200
    EXPECT_EQ(textOf("edit:baseText"), "50");
    EXPECT_EQ(textOf("edit:maxText"), "Max value: 250");
    tap("edit:base");
    typeAndSubmit("-5.5");  // sign and decimals dropped; 250 is more than 200 above 5
    EXPECT_EQ(textOf("edit:baseText"), "5");
    EXPECT_EQ(textOf("edit:maxText"), "Max value: 205");
    // The maximum slider spans base .. base + 200: its middle gives 105.
    const engine::Point knob = centre("edit:max-slider");
    const engine::ScreenMetrics& m = engine->metrics();
    drag(knob.x, knob.y, m.halfW, knob.y, 30);
    EXPECT_EQ(textOf("edit:maxText"), "Max value: 105");
    // A quick drag past the right end reaches base + 200.
    drag(m.halfW, knob.y, m.RIGHTEDGE - 5, knob.y, 3);
    EXPECT_EQ(textOf("edit:maxText"), "Max value: 205");
    // Looks the knob up again because the last drag left it at the right end; its height has not
    // changed.
    drag(centre("edit:max-slider").x, knob.y, m.halfW, knob.y, 30);
    EXPECT_EQ(textOf("edit:maxText"), "Max value: 105");
    tap("edit:decimal");
    tap("edit:skip");
    saveEditor();
    // Comparing the whole object also shows that no further key, such as addedOn, appears on an
    // indicator that was already there.
    EXPECT_EQ(app->dailyIndicators[0], Json({{"name", "Itch"}, {"itype", "numeric"}, {"round", false}, {"max", 105},
                                             {"baseVal", 5}, {"skipZero", true}}));
}

TEST_F(ItemEditorTest, DeleteRemovesAtOnceAndExitKeepsEverything) {
    start("2027-03-10 12:00");
    tap("label:Queasy");
    rename("Changed");
    tap("edit:exit");
    EXPECT_FALSE(shown("itemEditor"));
    EXPECT_TRUE(shown("label:Queasy"));
    // The list file may not exist when nothing was saved, so hasDocument is asked before the names
    // are read.
    EXPECT_FALSE(hasDocument("indicators_data.json") && listFileNames()[1] == "Changed");

    // The back key closes the editor (and an input open over it) without saving.
    tap("label:Queasy");
    rename("Changed again");
    // Opens the input again so that one press of back has two layers to close.
    tap("edit:name");
    engine->key({"back", true});
    engine->key({"back", false});
    wait(33);
    EXPECT_FALSE(shown("itemEditor"));
    EXPECT_FALSE(shown("nameInput"));
    EXPECT_TRUE(shown("label:Queasy"));

    tap("label:Queasy");
    tap("edit:delete");
    EXPECT_FALSE(shown("itemEditor"));
    EXPECT_FALSE(shown("label:Queasy"));
    const std::vector<std::string> expected = {"Blood glucose", "Heartburn", "Out of breath", "Itch",
                                               "Face puffy",    "Ankles puffy", "Energy"};
    EXPECT_EQ(listFileNames(), expected);
    EXPECT_FALSE(app->BB.didata["Mar"]["R"].contains("Queasy"));
}

}  // namespace
