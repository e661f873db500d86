// The indicator order panel, driven by touches: moving items between the columns, saving the new
// order into the list file, the exit icon, a long list that scrolls, and a list file that will not
// take the new order.
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/screens/order_panel.h"
#include "support/custom_fixture.h"

namespace {

using qv::Json;
using testsupport::CustomTest;

// The order of names is the order of the list, and all else is the same for each item, so a test
// can tell items apart by name and place alone.
Json named(const std::vector<std::string>& names) {
    Json list = Json::array();
    for (const std::string& name : names) list.push_back({{"name", name}, {"itype", "numeric"}, {"max", 10}});
    return list;
}

class OrderTest : public CustomTest {
protected:
    // Starts the app with the given list and opens the panel over it through sortIndicators
    // itself, not through the navigation. The completion it passes adds to completions, so a test
    // can tell how often the panel reported that it was done.
    void open(const std::vector<std::string>& names) {
        startCustom("2027-03-10 12:00", named(names));
        app::sortIndicators(*app, app->dailyIndicators, Json::array(), [this] { ++completions; });
        wait(50);
    }
    // Taps in the current column, where a touch moves an item to the new one. The order of names
    // matters, since the new column fills in the order of the touches.
    void touch(const std::vector<std::string>& names) {
        for (const std::string& name : names) tap("order:current:" + name);
    }
    // A space follows the last name too, so expected strings end in one: A and B give "A B ".
    std::string joined(const std::vector<std::string>& names) {
        std::string out;
        for (const std::string& name : names) out += name + " ";
        return out;
    }
    int completions = 0;
};

TEST_F(OrderTest, SavingPutsTheTouchedItemsFirstThenTheRestInTheirOldOrder) {
    // Untouched items follow the touched ones in their old order. Touching C out of A B C D E
    // leaves A B D E behind it, so C A B D E is saved; touching nothing saves the list as it was.
    const struct {
        std::vector<std::string> touched;
        const char* saved;
    } cases[] = {
        {{}, "A B C D E "},
        {{"C"}, "C A B D E "},
        {{"C", "A", "B"}, "C A B D E "},
    };
    for (const auto& c : cases) {
        open({"A", "B", "C", "D", "E"});
        touch(c.touched);
        for (const std::string& name : c.touched) EXPECT_TRUE(shown("order:new:" + name));
        tap("order:save");
        // The file and the list in use are checked apart, because a save has to change both.
        EXPECT_EQ(joined(listFileNames()), c.saved);
        EXPECT_EQ(joined(indicatorNames()), c.saved);
        EXPECT_FALSE(shown("orderPanel"));
        EXPECT_EQ(completions, 1);
        // The counter belongs to the fixture and lives through the loop, so without this reset the
        // second case would count 2.
        completions = 0;
    }
}

TEST_F(OrderTest, AnItemMovedBackGoesToTheEndOfCurrentOrder) {
    open({"A", "B", "C"});
    touch({"A"});
    // A touch in the new column sends the item back. A leaves A B C, then returns behind C, so the
    // current column reads B C A. The new column is empty by then, and the save takes that order
    // as it stands.
    tap("order:new:A");
    EXPECT_FALSE(shown("order:new:A"));
    // y grows downwards, so the greater y means that A lies below C.
    EXPECT_GT(centre("order:current:A").y, centre("order:current:C").y);
    tap("order:save");
    EXPECT_EQ(joined(listFileNames()), "B C A ");
}

TEST_F(OrderTest, TheExitIconKeepsTheOrderAndStillCallsTheCompletion) {
    open({"A", "B", "C"});
    touch({"C", "B"});
    tap("order:exit");
    EXPECT_FALSE(shown("orderPanel"));
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(joined(indicatorNames()), "A B C ");
    // Leaving by the icon must not write the list at all, so the file does not even come into
    // being.
    EXPECT_FALSE(hasDocument("indicators_data.json"));
}

TEST_F(OrderTest, ALongListScrollsWithSaveInPlace) {
    std::vector<std::string> names;
    for (int i = 1; i <= 200; ++i) names.push_back("Item " + std::to_string(i));
    open(names);
    const engine::Point save = centre("order:save");
    const engine::Point first = centre("order:current:Item 1");
    const double item14 = centre("order:current:Item 14").y;
    // The finger goes up from y 1400 to y 300, which should carry the column 1400 - 300 = 1100
    // units with it.
    drag(first.x, 1400, first.x, 300, 20);
    EXPECT_NEAR(centre("order:current:Item 14").y, item14 - 1100, 1);
    EXPECT_FALSE(shown("order:current:Item 1"));  // scrolled out of the column's frame
    // The save button lies outside the scrolled part, so its place must not change with the drag.
    EXPECT_EQ(centre("order:save").y, save.y);
    // An item that scrolled into view moves, and the column stays where it was scrolled to.
    const double before = centre("order:current:Item 14").y;
    tap("order:current:Item 14");
    // Item 15 closes the gap and takes the exact place Item 14 had. Had the column jumped back to
    // its top, Item 15 would lie 1100 units lower.
    EXPECT_EQ(centre("order:current:Item 15").y, before);
    tap("order:save");
    const std::vector<std::string> saved = listFileNames();
    // Stops the test here if the list is short, since the next lines read entries by index.
    ASSERT_EQ(saved.size(), 200u);
    EXPECT_EQ(saved[0], "Item 14");
    EXPECT_EQ(saved[1], "Item 1");
}

TEST_F(OrderTest, AListFileThatWillNotTakeTheOrderKeepsItInUseAndSaysSo) {
    open({"A", "B", "C"});
    // A folder with the name of the list file makes the write fail, which is where "Is a
    // directory" in the alert comes from.
    std::filesystem::create_directories(folders->documents() / "indicators_data.json");
    touch({"B"});
    tap("order:save");
    // The new order is used although the write failed: B was touched, so B comes before A and C.
    EXPECT_EQ(joined(indicatorNames()), "B A C ");
    EXPECT_EQ(countShownTexts("Not saved\nThe new order is in use, but the indicator list could not be saved. Writing "
                              "\"indicators_data.json\" in the folder \"" + folders->documents().string() +
                              "\" failed: Is a directory."),
              1);
    EXPECT_EQ(completions, 1);
}

TEST_F(OrderTest, OpenedByNameItClosesTheSettingsPanelAndShowsTheRowsInTheNewOrder) {
    startCustom("2027-03-10 12:00", named({"A", "B"}));
    // A bare group put in the settings slot is enough here. The test keeps its own handle to it,
    // so it can still ask for removed() after the order panel has closed it.
    auto settings = engine->scenes().currentView()->newGroup();
    app->QV.overlays.APPsettingsGroup = settings;
    ASSERT_TRUE(app->nav.open(app::screen::order));
    wait(50);
    tap("order:current:B");
    tap("order:save");
    EXPECT_TRUE(settings->removed());
    EXPECT_EQ(joined(indicatorNames()), "B A ");
    // The home rows must have been laid out again, with B above A.
    EXPECT_LT(centre("label:B").y, centre("label:A").y);
}

TEST_F(OrderTest, OneIndicatorAndListsThatAreNoListsDoNoHarm) {
    open({"Only"});
    touch({"Only"});
    tap("order:save");
    EXPECT_EQ(joined(listFileNames()), "Only ");
    // A string in place of the list is turned down: the call returns true, opens no panel and
    // leaves the completion alone. The save above has already brought the count to 1, so it must
    // still be 1 afterwards.
    EXPECT_TRUE(app::sortIndicators(*app, Json("x"), Json::array(), [this] { ++completions; }));
    EXPECT_FALSE(shown("orderPanel"));
    EXPECT_EQ(completions, 1);
}

}  // namespace
