// Every page of the home screen, walked on phone screens of several shapes, with one and with
// three divisions: each indicator is on exactly one page, and nothing drawn overlaps anything
// else (title row, division row, rows, note, swipe band and page dots).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/journal/home_rules.h"
#include "support/home_fixture.h"

namespace {

using qv::Json;
using testsupport::HomeTest;

// Numeric and yes/no rows, wide maxima (1000, 159.7), decimals and one long name.
Json mixedIndicators(int n) {
    Json list = Json::array();
    for (int i = 1; i <= n; ++i) {
        std::string name = "Item " + std::to_string(i);
        // Every list of four or more has this long name, so label wrapping is tried in each run.
        if (i == 4) name = "Blood glucose before breakfast and after a long walk in the park";
        // The remainders mix the cases: item 7 is numeric with decimals and a maximum of 200, item
        // 15 is yes/no with 1000, and item 35 has decimals and 1000, because the test for 5 comes
        // before the one for 7.
        Json d = {{"name", name}, {"itype", i % 3 == 0 ? "yesno" : "numeric"}, {"round", i % 7 != 0},
                  {"max", i % 5 == 0 ? 1000 : i % 7 == 0 ? 200 : 10}, {"baseVal", 0}};
        list.push_back(d);
    }
    return list;
}

struct Box {
    std::string name;
    engine::Bounds bounds;
};

// The comparisons are strict, so boxes that only share an edge, one ending at 100 and the next
// starting at 100, do not overlap.
bool overlap(const engine::Bounds& a, const engine::Bounds& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

class HomeLayoutTest : public HomeTest {
protected:
    // What the page shows: the fixed controls that are shown, and each row.
    std::vector<Box> boxes() const {
        std::vector<Box> out;
        // Controls that are not shown are left out, so the list differs from page to page. The
        // swipe band must stay ahead of the dots here, because the test excuses that pair in this
        // order only.
        for (const char* name : {"title", "day-back", "day-fwd", "menu", "div-name", "div-prev", "div-next",
                                 "notesHeader", "notes", "APPswipeMask", "pageDots"})
            if (const engine::DisplayObject* o = find(name)) out.push_back({name, o->contentBounds()});
        engine::forEachInDrawingOrder(engine->root(), [&](const engine::DisplayObject& o) {
            if (o.isShown() && o.name.rfind("row:", 0) == 0) out.push_back({o.name, o.contentBounds()});
        });
        return out;
    }
    // Within each numeric row, the knob at either end stays clear of the value text.
    void expectKnobsClearOfValues(const std::vector<Box>& shown) {
        for (const Box& row : shown) {
            if (row.name.rfind("row:", 0) != 0) continue;
            const std::string name = row.name.substr(4);
            const engine::DisplayObject* value = find("value:" + name);
            // Rows without a value text, such as yes/no rows, have no knob to check.
            if (!value) continue;
            const engine::DisplayObject* track = nullptr;
            // All tracks share one name, so the row's own is found by height: its centre lies
            // within 60 units of the row's centre.
            engine::forEachInDrawingOrder(engine->root(), [&](const engine::DisplayObject& o) {
                if (o.name == "track" && o.isShown() && std::abs(o.contentBounds().center().y - row.bounds.center().y) < 60)
                    track = &o;
            });
            ASSERT_NE(track, nullptr) << name;
            // A knob standing at the end of its track reaches half its width beyond it, so that
            // much is added before comparing with the value's left edge.
            const double knobRadius = find("slider:" + name)->contentBounds().width() / 2;
            EXPECT_LT(track->contentBounds().right + knobRadius, value->contentBounds().left) << name;
            EXPECT_LT(value->contentBounds().height(), 70) << name << ": the value stays on one line";
        }
    }
};

TEST_F(HomeLayoutTest, EveryIndicatorOnExactlyOnePageAndNothingOverlaps) {
    const std::pair<int, int> screens[] = {{1080, 1920}, {1080, 2340}, {720, 1280}, {1440, 3200}};
    // The counts sit at the edges of the page split. With 13 rows on a page and 9 beside the note,
    // 9, 22, 48 and 61 fill the last page exactly (22 is 13 + 9), while 10 and 23 are one row too
    // many. Screens on which start() lowers the page to 12 rows split elsewhere.
    const int counts[] = {9, 10, 22, 23, 48, 61, 200};
    const char* threeDivisions =
        R"({"R":{"startDiv":"00:00","timeDivName":"Night"},"O":{"startDiv":"08:00","timeDivName":"Morning"},)"
        R"("Y":{"startDiv":"11:00","timeDivName":"Midday"}})";
    for (const auto [width, height] : screens) {
        for (const bool divided : {false, true}) {
            for (const int n : counts) {
                SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height) + (divided ? " divided" : "") +
                             ", " + std::to_string(n) + " indicators");
                screen.widthPx = width;
                screen.heightPx = height;
                // Drops the files of the previous round, so that its divisions and values are not
                // loaded again. This has to come before putDocument(), which makes new folders
                // when there are none.
                folders.reset();
                if (divided) putDocument("wendleDat_Mar.json", threeDivisions);
                start("2027-03-10 12:00", mixedIndicators(n));
                EXPECT_EQ(app->NUMPAGES, app::numPages(n, app->QPERPAGE));
                std::map<std::string, int> seen;
                for (int page = 1; page <= app->NUMPAGES; ++page) {
                    SCOPED_TRACE("page " + std::to_string(page));
                    // The page is set directly and the scene entered again to draw it, so this
                    // test does not depend on swipes.
                    app->PAGENUM = page;
                    engine->scenes().gotoScene("indicators");
                    wait(50);
                    const std::vector<Box> shown = boxes();
                    int rows = 0;
                    for (size_t i = 0; i < shown.size(); ++i) {
                        // Counts the row for this page's limit and, under its name without "row:",
                        // for the whole walk.
                        if (shown[i].name.rfind("row:", 0) == 0) ++rows, ++seen[shown[i].name.substr(4)];
                        for (size_t j = i + 1; j < shown.size(); ++j) {
                            // The dots belong on the swipe band.
                            if (shown[i].name == "APPswipeMask" && shown[j].name == "pageDots") continue;
                            EXPECT_FALSE(overlap(shown[i].bounds, shown[j].bounds))
                                << shown[i].name << " overlaps " << shown[j].name;
                        }
                    }
                    // The note belongs to the last page and to no other.
                    EXPECT_EQ(shown.size() > 0 && find("notes") != nullptr, page == app->NUMPAGES);
                    EXPECT_LE(rows, page == app->NUMPAGES ? app::kRowsBesideNote : app->QPERPAGE);
                    expectKnobsClearOfValues(shown);
                }
                // n different names, each seen once, together prove that no indicator is lost and
                // none is repeated.
                EXPECT_EQ(seen.size(), static_cast<size_t>(n));
                for (const auto& [name, times] : seen) EXPECT_EQ(times, 1) << name;
            }
        }
    }
}

}  // namespace
