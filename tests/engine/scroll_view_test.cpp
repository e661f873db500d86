#include "engine/widgets/scroll_view.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/widgets/busy_indicator.h"
#include "engine/render/renderer.h"
#include "engine/widgets/table_view.h"
#include "engine_fixture.h"
#include "pixel_checks.h"

namespace engine {
namespace {

using testing::EngineFixture;

struct Scrolling : ::testing::Test, EngineFixture {
    // A finger pressed at (x, fromY), moved in steps to toY and lifted there.
    void drag(double x, double fromY, double toY) {
        engine.touch(1, TouchPhase::Began, x, fromY);
        for (int i = 1; i <= 10; ++i) engine.touch(1, TouchPhase::Moved, x, fromY + (toY - fromY) * i / 10);
        engine.touch(1, TouchPhase::Ended, x, toY);
    }
};

// A view 800 x 1000 centred on the screen (frame from y 460 to 1460) over 3000 units of content.
struct ScrollViewTest : Scrolling {
    std::shared_ptr<ScrollView> view = ScrollView::make(engine, 800, 1000);
    std::vector<double> scrolled;
    ScrollViewTest() {
        view->x = 540, view->y = 960;
        engine.stage().insert(view);
        auto tall = view->content().newRect(0, 0, 800, 3000);
        tall->anchorX = tall->anchorY = 0;
        tall->fill = Color{0.2, 0.2, 0.6, 1};
        view->onScroll = [this](double y) { scrolled.push_back(y); };
    }
};

TEST_F(ScrollViewTest, DragsFollowTheFingerAndStopAtBothEnds) {
    EXPECT_DOUBLE_EQ(view->maxScroll(), 2000);
    struct Step {
        double fromY, toY, want;
    };
    const std::vector<Step> steps = {
        {1200, 700, 500},    // finger up 500: content follows
        {700, 900, 300},     // back down 200
        {1400, 500, 1200},   //
        {1400, 500, 2000},   // would pass the bottom: held at the end
        {1400, 470, 2000},   // and stays there
        {500, 1450, 1050},   //
        {500, 1450, 100},    //
        {500, 1450, 0},      // held at the top
    };
    for (const auto& s : steps) {
        drag(540, s.fromY, s.toY);
        EXPECT_DOUBLE_EQ(view->scrollY(), s.want) << s.fromY << " -> " << s.toY;
    }
    EXPECT_EQ(scrolled.back(), 0);
    // Outside its frame the view takes no drag.
    drag(540, 1600, 1500);
    EXPECT_DOUBLE_EQ(view->scrollY(), 0);
}

TEST_F(ScrollViewTest, OnlyTheFingerThatBeganTheDragMovesTheContent) {
    engine.touch(1, TouchPhase::Began, 540, 1200);
    engine.touch(2, TouchPhase::Began, 540, 1000);
    engine.touch(2, TouchPhase::Moved, 540, 600);
    engine.touch(1, TouchPhase::Moved, 540, 1100);
    engine.touch(2, TouchPhase::Ended, 540, 600);
    engine.touch(1, TouchPhase::Ended, 540, 1100);
    EXPECT_DOUBLE_EQ(view->scrollY(), 100);
    // A drag whose end never came (the finger is gone) does not block the next one.
    engine.touch(3, TouchPhase::Began, 540, 1200);
    engine.clearFocus(3);                           // someone else took the finger away
    engine.touch(3, TouchPhase::Ended, 540, 1600);  // and it was lifted outside the frame
    drag(540, 1200, 1000);
    EXPECT_DOUBLE_EQ(view->scrollY(), 300);
}

TEST_F(ScrollViewTest, ShortContentDoesNotScrollAndScrollToIsHeldInRange) {
    view->content().clear();
    view->content().newRect(400, 100, 800, 200);
    drag(540, 1200, 600);
    EXPECT_DOUBLE_EQ(view->scrollY(), 0);
    view->scrollHeight = 1500;
    for (double want : {-50.0, 300.0, 9999.0, std::nan("")}) view->scrollTo(want);
    EXPECT_DOUBLE_EQ(view->scrollY(), 0);  // NaN goes back to the top
    view->scrollTo(9999);
    EXPECT_DOUBLE_EQ(view->scrollY(), 500);
}

TEST_F(ScrollViewTest, ContentIsClippedToTheFrameForDrawingAndTaps) {
    int taps = 0;
    auto button = view->content().newRect(400, 1200, 200, 100);  // below the frame at first
    button->fill = Color{1, 0, 0, 1};
    button->addTapListener([&](TapEvent&) { return ++taps, true; });
    Renderer renderer{ROZAZED_SOURCE_DIR "/assets", log};
    auto picture = testing::renderScreen(renderer, engine.root());
    EXPECT_TRUE(testing::colourNear(picture.at(540, 1300), {51, 51, 153})) << "inside the frame";
    EXPECT_TRUE(testing::colourNear(picture.at(540, 1500), {0, 0, 0})) << "content below the frame is not drawn";
    tap(540, 960 - 500 + 1200);  // where the button would be without the clip
    EXPECT_EQ(taps, 0);
    drag(540, 1400, 900);  // scroll 500: the button now sits at screen y 1160
    tap(540, 1160);
    EXPECT_EQ(taps, 1);
    picture = testing::renderScreen(renderer, engine.root());
    EXPECT_TRUE(testing::colourNear(picture.at(540, 1160), {255, 0, 0}));
}

// The wheel and the page keys keep to a finger drag's bounds, and reach only what they should:
// the view under the pointer unless something outside any view is drawn on top there.
TEST_F(ScrollViewTest, WheelAndPageKeysScrollWithinTheSameBounds) {
    const struct {
        const char* what;
        std::function<void()> act;
        double expected;
    } steps[] = {
        {"wheel down 3", [&] { engine.wheel(540, 960, 3); }, 3 * ScrollView::kLineHeight},
        {"wheel up 10, past the top", [&] { engine.wheel(540, 960, -10); }, 0},
        {"wheel outside the frame", [&] { engine.wheel(540, 200, 3); }, 0},
        {"page down", [&] { engine.key({"pagedown", true}); }, 900},
        {"end", [&] { engine.key({"end", true}); }, 2000},
        {"page down at the bottom", [&] { engine.key({"pagedown", true}); }, 2000},
        {"home", [&] { engine.key({"home", true}); }, 0},
    };
    for (const auto& step : steps) {
        step.act();
        EXPECT_DOUBLE_EQ(view->scrollY(), step.expected) << step.what;
    }
    auto cover = engine.stage().newRect(540, 960, 1080, 1920);  // a touch cover over everything
    cover->isHitTestable = true;
    cover->isVisible = false;
    EXPECT_FALSE(engine.wheel(540, 960, 3));
    EXPECT_DOUBLE_EQ(view->scrollY(), 0) << "a cover on top keeps the wheel from the view beneath";
}

TEST_F(ScrollViewTest, ChildThatHandlesTouchesCanHandTheDragToTheView) {
    auto button = view->content().newRect(400, 700, 400, 300);
    std::vector<std::string> heard;
    button->addTouchListener([&](TouchEvent& e) {
        heard.push_back(phaseName(e.phase));
        if (e.phase == TouchPhase::Moved && std::abs(e.y - e.yStart) > 20) view->takeFocus(e);
        return true;
    });
    drag(540, 1200, 800);  // starts on the button (screen y 1010 .. 1310)
    EXPECT_DOUBLE_EQ(view->scrollY(), 400);
    EXPECT_EQ(heard, (std::vector<std::string>{"began", "moved"})) << "the rest went to the view";
}

TableRowParams rowOf(double height, std::optional<Color> color = {}, bool isCategory = false) {
    TableRowParams params;
    params.height = height;
    params.rowColor = color;
    params.isCategory = isCategory;
    return params;
}

// Rows of 100 with a 5-unit separator after each, as the order panel draws its columns.
struct TableTest : Scrolling {
    std::shared_ptr<TableView> table = TableView::make(engine, 500, 700);
    std::vector<size_t> tapped;
    TableTest() {
        table->x = 300, table->y = 650;  // frame from y 300 to 1000
        engine.stage().insert(table);
        table->onRowRender = [](TableRow& row) {
            if (row.params.height > 50) row.group->newText("Item " + std::to_string(row.index), 10, 50, "Roboto-Regular", 40);
        };
        table->onRowTap = [this](const TableRow& row) { tapped.push_back(row.index); };
        table->insertRow(rowOf(80, Color{0.3, 0.3, 0.3, 1}, true));  // title
        for (int i = 0; i < 20; ++i) {
            table->insertRow(rowOf(100, Color{0, 0, 0.5, 1}));
            table->insertRow(rowOf(5, Color{0, 0, 0, 1}));
        }
    }
    // Screen y of a point dy into row index, at the present scroll.
    double rowY(size_t index, double dy) const { return 300 + table->rowTop(index) - table->scrollY() + dy; }
};

TEST_F(TableTest, TapOnARowReachesItsListenerWithTheRowIndex) {
    ASSERT_EQ(table->numRows(), 41u);
    EXPECT_DOUBLE_EQ(table->rowTop(3), 80 + 105);
    tap(300, rowY(1, 50));
    tap(300, rowY(3, 99));
    tap(300, rowY(4, 2));  // a separator is a row of its own
    tap(300, rowY(0, 40)); // the title row is a category: ignored
    drag(300, 950, 350);   // scrolls 600; a drag is no tap
    EXPECT_DOUBLE_EQ(table->scrollY(), 600);
    tap(300, rowY(13, 50));
    tap(300, 1050);        // below the frame: the rows there are clipped away
    EXPECT_EQ(tapped, (std::vector<size_t>{1, 3, 4, 13}));
    drag(300, 350, 900);
    drag(300, 350, 310);
    drag(300, 950, 310);
    drag(300, 950, 310);
    drag(300, 950, 310);
    EXPECT_DOUBLE_EQ(table->scrollY(), 80 + 20 * 105 - 700) << "held at the last row";
}

TEST_F(TableTest, RowTapMayRebuildTheTable) {
    // The order panel moves an item and redraws its columns from inside the tap.
    table->onRowTap = [this](const TableRow& row) {
        tapped.push_back(row.index);
        table->deleteAllRows();
        for (int i = 0; i < 3; ++i) table->insertRow(rowOf(100));
    };
    drag(300, 950, 350);
    tap(300, rowY(13, 50));
    EXPECT_EQ(table->numRows(), 3u);
    EXPECT_DOUBLE_EQ(table->scrollY(), 0);
    tap(300, rowY(2, 50));
    EXPECT_EQ(tapped, (std::vector<size_t>{13, 2}));
    for (double bad : {-5.0, std::nan("")}) table->insertRow(rowOf(bad));
    EXPECT_DOUBLE_EQ(table->rowTop(4), 300) << "bad heights count as 0";
    EXPECT_EQ(table->rowGroup(99), nullptr);
    table->onRowTap = [this](const TableRow&) { table->removeSelf(); };
    tap(300, rowY(0, 50));
    EXPECT_TRUE(table->removed());
}

TEST_F(Scrolling, BusyIndicatorSpinsAboveEverythingAndHoldsTouchesOffWhileOn) {
    BusyIndicator busy(engine);
    int taps = 0;
    auto button = engine.stage().newRect(540, 960, 400, 400);
    button->addTapListener([&](TapEvent&) { return ++taps, true; });
    busy.setActive(true);
    busy.setActive(true);  // on twice: one spinner
    ASSERT_TRUE(busy.active());
    auto panel = engine.stage().newRect(540, 960, 1080, 1920);  // a panel opened later
    tap(540, 960);
    EXPECT_EQ(taps, 0);
    const double before = busy.group()->children().back()->rotation;
    engine.advance(clock, 3 * BusyIndicator::kStepMs);
    EXPECT_NE(busy.group()->children().back()->rotation, before) << "it turns";
    EXPECT_EQ(engine.stage().children().back().get(), busy.group()) << "back on top of the later panel";
    size_t spinners = 0;
    for (const auto& child : engine.stage().children()) spinners += child->name == "busyIndicator";
    EXPECT_EQ(spinners, 1u);
    Renderer renderer{ROZAZED_SOURCE_DIR "/assets", log};
    const auto picture = testing::renderScreen(renderer, engine.root());
    int light = 0;
    for (double x = 460; x < 620; x += 4)
        for (double y = 880; y < 1040; y += 4) light += picture.at(x, y).r > 150;
    EXPECT_GT(light, 20) << "white spokes drawn";

    busy.setActive(false);
    busy.setActive(false);
    EXPECT_FALSE(busy.active());
    panel->removeSelf();
    tap(540, 960);
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(engine.timers().pending(), 0u) << "no timer left turning";
}

}  // namespace
}  // namespace engine
