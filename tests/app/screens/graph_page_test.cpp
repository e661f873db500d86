// The graph page and the full graph on the real home screen: what they plot, read from the
// display tree as the runner's dump reads it.
#include <gtest/gtest.h>

#include "app/screens/full_graph.h"
#include "app/screens/graph_page.h"
#include "support/home_fixture.h"
#include "toolkit/colors.h"

namespace {

using app::Json;

class GraphsTest : public testsupport::HomeTest {
protected:
    app::App& a() { return *app; }
    app::App& startWith(const std::string& moment, const Json& indicators,
                        const std::function<void(app::App&)>& prepare = {}) {
        return start(moment, indicators, [prepare](app::App& a) {
            app::registerGraphPage(a);
            if (prepare) prepare(a);
        });
    }
    void openGraphPage() {
        tap("menu");
        wait(400);
        tap("menu:graph");
        wait(100);
    }
    // The shown objects named name under the shown object named parent, in drawing order.
    std::vector<const engine::DisplayObject*> under(const std::string& parent, const std::string& name) const {
        std::vector<const engine::DisplayObject*> out;
        if (const engine::DisplayObject* root = find(parent))
            engine::forEachInDrawingOrder(*root, [&](const engine::DisplayObject& o) {
                if (o.name == name && o.isShown()) out.push_back(&o);
            });
        return out;
    }
    // A line's points on the content canvas.
    static std::vector<engine::Point> points(const engine::DisplayObject* object) {
        std::vector<engine::Point> out;
        const auto* line = dynamic_cast<const engine::Line*>(object);
        if (!line) return out;
        for (const engine::Point& p : line->points) out.push_back(line->contentTransform().apply(p));
        return out;
    }
};

Json numeric(const std::string& name, double base, double max, bool round = true, bool skipZero = false) {
    return {{"name", name}, {"itype", "numeric"}, {"baseVal", base}, {"max", max}, {"round", round}, {"skipZero", skipZero}};
}
Json yesno(const std::string& name) { return {{"name", name}, {"itype", "yesno"}, {"round", true}, {"max", 10}}; }

TEST_F(GraphsTest, YesNoOnTheFifthShowsTwentyEightDaysWithThePreviousMonth) {
    Json february = Json::array();
    for (int d = 1; d <= 28; ++d) february.push_back(d >= 20);  // 20..28 February: yes
    putDocument("wendleDat_Feb.json", Json{{"R", {{"Heartburn", february}}}}.dump());
    putDocument("wendleDat_Mar.json", Json{{"R", {{"Heartburn", {false, true, false, false, true}}}}}.dump());
    startWith("2027-03-05 10:00", Json::array({yesno("Heartburn")}));
    openGraphPage();
    ASSERT_TRUE(shown("graph-page"));
    const auto bars = under("graph:Heartburn", "graph-bar");
    // Nine yes in February (20..28), two in March (2nd and 5th); a no has no bar.
    ASSERT_EQ(bars.size(), 11u);
    const engine::Bounds box = find("graph-x-axis")->contentBounds();
    const double step = 0.99 * box.width() / 28;
    const auto position = [&](const engine::DisplayObject* bar) {
        return static_cast<int>(std::lround((points(bar).front().x - box.left) / step));
    };
    EXPECT_EQ(position(bars.front()), 20 - 5);  // 20 February is the 15th of 28 positions
    EXPECT_EQ(position(bars.back()), 28);       // today at the right end
    // A yes reaches half the graph's height.
    const auto foot = points(bars.back()).front(), top = points(bars.back()).back();
    EXPECT_NEAR(foot.y - top.y, 0.85 * a().INDICOFF / 2, 0.5);
}

TEST_F(GraphsTest, NumericOnTheTenthWithoutAPreviousMonthEndsShort) {
    putDocument("wendleDat_Mar.json", Json{{"R", {{"Pain", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}}}}.dump());
    startWith("2027-03-10 10:00", Json::array({numeric("Pain", 0, 10)}));
    openGraphPage();
    const auto lines = under("graph:Pain", "graph-line");
    ASSERT_EQ(lines.size(), 1u);
    const auto p = points(lines.front());
    ASSERT_EQ(p.size(), 11u);  // the origin, then ten days
    const engine::Bounds box = find("graph-x-axis")->contentBounds();
    EXPECT_NEAR(p.front().x, box.left, 0.01);
    EXPECT_NEAR(p.back().x, box.left + 10 * 0.99 * box.width() / 28, 0.01);
    EXPECT_LT(p.back().x, box.left + box.width() / 2);
    EXPECT_NEAR(p.back().y, box.center().y - 0.85 * a().INDICOFF, 0.01);  // 10 of 10 at the top
}

TEST_F(GraphsTest, SkipZeroBridgesTheSkippedDaysAndValuesStayOnTheScale) {
    putDocument("wendleDat_Mar.json",
                Json{{"R", {{"Skip", {0, 4, 0, 6}}, {"Sugar", {65, 250, 135, 0}}}}}.dump());
    startWith("2027-03-04 10:00", Json::array({numeric("Skip", 0, 10, true, true), numeric("Sugar", 70, 200)}));
    openGraphPage();
    const auto skip = points(under("graph:Skip", "graph-line").at(0));
    ASSERT_EQ(skip.size(), 2u);  // 4 joined to 6 directly
    // An older file: the 1st holds nothing but what the journal fills in (65 is under the base),
    // so Sugar's line begins on the 2nd; 250 is drawn at the maximum, 135 halfway, 0 on the base.
    const auto sugar = points(under("graph:Sugar", "graph-line").at(0));
    ASSERT_EQ(sugar.size(), 3u);
    const double bottom = under("graph:Sugar", "graph-x-axis").at(0)->contentBounds().center().y;
    const double full = 0.85 * a().INDICOFF;
    EXPECT_NEAR(sugar[0].y, bottom - full, 0.01);
    EXPECT_NEAR(sugar[1].y, bottom - full / 2, 0.01);
    EXPECT_NEAR(sugar[2].y, bottom, 0.01);
    // Drawn fitted, stored as recorded.
    EXPECT_EQ(a().BB.didata["Mar"]["R"]["Sugar"], Json::parse("[65,250,135,0]"));
}

// A day that is not recorded is a gap: each run of recorded days is a line of its own, a lone
// day a dot, and zeros are bridged only inside a run.
TEST_F(GraphsTest, DaysNotRecordedAreGapsInTheLine) {
    putDocument("wendleDat_Mar.json", Json{{"R", {{"Pain", {2, 3, 0, 5, 0, 4, 6}}, {"Skip", {2, 0, 0, 0, 0, 0, 6}},
                                                  {"recordedDays", {1, 2, 4, 6, 7}}, {"datyear", 2027}}}}.dump());
    startWith("2027-03-07 10:00", Json::array({numeric("Pain", 0, 10), numeric("Skip", 0, 10, true, true)}));
    openGraphPage();
    const auto lines = under("graph:Pain", "graph-line");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(points(lines[0]).size(), 3u);  // the origin, the 1st and the 2nd
    EXPECT_EQ(points(lines[1]).size(), 2u);  // the 6th and the 7th
    EXPECT_EQ(under("graph:Pain", "graph-point").size(), 1u);  // the 4th
    // Skip: 2 on the 1st, 6 on the 7th, recorded zeros between them broken by the 3rd and 5th.
    EXPECT_TRUE(under("graph:Skip", "graph-line").empty());
    EXPECT_EQ(under("graph:Skip", "graph-point").size(), 2u);
}

TEST_F(GraphsTest, MidlineLabelsFollowTheSetting) {
    const Json indicators = Json::array({numeric("Glucose", 70, 200), numeric("Temp", 35, 39, false),
                                         numeric("Nine", 0, 9), yesno("Check")});
    const struct {
        const char* mode;
        size_t labels;
        double rotation;
    } modes[] = {{"horizontal", 3, 0}, {"vertical", 3, -90}, {"none", 0, 0}};
    for (const auto& mode : modes) {
        startWith("2027-03-10 10:00", indicators, [&](app::App& a) {
            a.lobal["noMidPt"] = std::string(mode.mode) == "none";
            a.lobal["verticalMidpt"] = std::string(mode.mode) == "vertical";
        });
        openGraphPage();
        std::vector<std::string> texts;
        for (const auto* label : under("graph-page", "graph-midline-label")) {
            texts.push_back(static_cast<const engine::Text*>(label)->text());
            EXPECT_EQ(label->rotation, mode.rotation) << mode.mode;
        }
        if (mode.labels == 0)
            EXPECT_TRUE(texts.empty());
        else
            EXPECT_EQ(texts, (std::vector<std::string>{"135", "37", "5"})) << mode.mode;
    }
}

qv::RGBA colourOf(const engine::DisplayObject* object) {
    const auto* text = dynamic_cast<const engine::Text*>(object);
    const engine::Color c = text && text->fill ? *text->fill : engine::Color{};
    return {c.r, c.g, c.b, 1};
}

TEST_F(GraphsTest, TextsOverTheUsersColourAreWhiteOrBlackWhicheverStandsOutInEitherCase) {
    const char* palette[] = {"6B5B95", "ECDB54", "E94B3C", "6F9FD8", "944743", "DBB1CD",
                             "0000ff", "ffff00", "800080", "00A591", "000000", "FFFFFF"};
    startWith("2027-03-10 10:00", Json::array({numeric("Pain", 0, 10)}), [](app::App& a) {
        a.lobal["headerText"] = "Dr. Lee";
        a.lobal["orderedDivs"] = Json::array({"R", "O"});
    });
    for (const char* colour : palette) {
        std::string lower = colour, upper = colour;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        for (const std::string& variant : {lower, upper, "#" + lower}) {
            for (const char* key : {"R", "O"}) {
                a().lobal["colors"]["graphbg"][key] = variant;
                a().lobal["colors"]["background"][key] = variant;
            }
            openGraphPage();
            const qv::RGBA ground = qv::convHexColor(colour);
            for (const char* name : {"graph-div-name", "graph-date", "graph-page-number", "graph-header"}) {
                const qv::RGBA text = colourOf(find(name));
                EXPECT_GE(qv::contrastRatio(text, ground), 4.5) << name << " over " << variant;
                EXPECT_EQ(text, qv::textColorOver(ground)) << name << " over " << variant;
            }
            tap("graph-exit");
            wait(100);
            // The home screen's title and division name over the same colour.
            for (const char* name : {"title", "div-name"})
                EXPECT_GE(qv::contrastRatio(colourOf(find(name)), ground), 4.5) << name << " over " << variant;
        }
    }
}

TEST_F(GraphsTest, ALongDivisionNameStaysBetweenTheArrowsEndingInAnEllipsis) {
    const std::string longName(100, 'W');
    putDocument("wendleDat_Mar.json", Json{{"R", {{"timeDivName", "After dinner, before going to bed"}, {"startDiv", "00:00"}}},
                                           {"O", {{"timeDivName", longName}, {"startDiv", "12:00"}}}}
                                          .dump());
    startWith("2027-03-10 15:00", Json::array({numeric("Pain", 0, 10)}), [](app::App& a) {
        a.lobal["orderedDivs"] = Json::array({"R", "O"});
    });
    const auto between = [&](const char* name, const char* previous, const char* next) {
        const engine::Bounds text = find(name)->contentBounds();
        // A hidden arrow's place is kept free all the same.
        EXPECT_GT(text.left, a().engine().metrics().halfW - 300 + 40) << name;
        EXPECT_LT(text.right, a().engine().metrics().halfW + 300 - 40) << name;
        if (shown(previous)) {
            EXPECT_GT(text.left, find(previous)->contentBounds().right) << name;
        }
        if (shown(next)) {
            EXPECT_LT(text.right, find(next)->contentBounds().left) << name;
        }
        return text;
    };
    // On the home screen and on the graph page, the long name is cut with an ellipsis...
    between("div-name", "div-prev", "div-next");
    EXPECT_EQ(textOf("div-name").substr(textOf("div-name").size() - 3), "\u2026");
    openGraphPage();
    between("graph-div-name", "graph-div-prev", "graph-div-next");
    EXPECT_EQ(textOf("graph-div-name").substr(textOf("graph-div-name").size() - 3), "\u2026");
    // ...and a shorter one only made smaller, whole.
    tap("graph-div-prev");
    wait(100);
    EXPECT_EQ(textOf("graph-div-name"), "After dinner, before going to bed");
    between("graph-div-name", "graph-div-prev", "graph-div-next");
}

TEST_F(GraphsTest, EmptyLastPageShowsHeaderAndFooterOnly) {
    Json indicators = Json::array();
    for (int i = 1; i <= 10; ++i) indicators.push_back(numeric("N" + std::to_string(i), 0, 10));
    startWith("2027-03-10 10:00", indicators, [](app::App& a) { a.lobal["headerText"] = "Dr. Lee, ward 4"; });
    openGraphPage();
    EXPECT_TRUE(shown("graph-row:N1"));
    EXPECT_EQ(textOf("graph-header"), "Dr. Lee, ward 4");
    EXPECT_EQ(textOf("graph-date"), "10 Mar 2027");
    EXPECT_EQ(textOf("graph-page-number"), "1");
    // A swipe skips the empty last page while graphing...
    drag(900, 1000, 200, 1000);
    wait(100);
    EXPECT_EQ(a().PAGENUM, 1);
    // ...but the page can still be drawn (the exports capture it).
    a().PAGENUM = 2;
    a().nav.goHome();
    wait(100);
    EXPECT_TRUE(shown("graph-page"));
    EXPECT_FALSE(shown("graph-row:N1"));
    EXPECT_TRUE(under("graph-page", "graph-line").empty());
    EXPECT_EQ(textOf("graph-page-number"), "2");
    EXPECT_TRUE(shown("graph-header"));
}

TEST_F(GraphsTest, DivisionArrowsExitAndTheBackKey) {
    putDocument("wendleDat_Mar.json",
                Json{{"R", {{"timeDivName", "Early"}, {"startDiv", "00:00"}}},
                     {"O", {{"timeDivName", "Late"}, {"startDiv", "12:00"}}}}
                    .dump());
    startWith("2027-03-10 15:00", Json::array({numeric("Pain", 0, 10)}), [](app::App& a) {
        a.lobal["orderedDivs"] = Json::array({"R", "O"});
    });
    openGraphPage();
    EXPECT_EQ(textOf("graph-div-name"), "Late");
    EXPECT_FALSE(shown("graph-div-next"));  // today's last reachable division
    tap("graph-div-prev");
    wait(100);
    EXPECT_EQ(textOf("graph-div-name"), "Early");
    EXPECT_EQ(a().BB.graphTD, "R");
    tap("graph-exit");
    wait(100);
    EXPECT_FALSE(shown("graph-page"));
    EXPECT_FALSE(a().GRAPHING);

    openGraphPage();
    ASSERT_TRUE(shown("graph-page"));
    engine->key({"back", true});
    engine->key({"back", false});
    wait(50);
    EXPECT_FALSE(shown("graph-page"));
    // The next showing of the home screen does not bring a closed page back.
    tap("day-back");
    wait(100);
    EXPECT_FALSE(shown("graph-page"));
    EXPECT_FALSE(a().GRAPHING);
}

TEST_F(GraphsTest, FullGraphColumnsPaddingAndMaximum) {
    Json r = Json::array(), o = Json::array(), y = Json::array();
    for (int d = 1; d <= 20; ++d) r.push_back(d == 20 ? 50 : 5);  // 50 above the maximum of 10
    for (int d = 1; d <= 20; ++d) o.push_back(4);
    putDocument("wendleDat_Mar.json", Json{{"R", {{"Pain", r}}}, {"O", {{"Pain", o}, {"startDiv", "08:00"}}},
                                           {"Y", {{"startDiv", "16:00"}}}}
                                          .dump());
    putDocument("wendleDat_Feb.json", Json{{"R", {{"Pain", Json::array()}}}}.dump());
    startWith("2027-03-20 20:00", Json::array({numeric("Pain", 2, 10)}), [](app::App& a) {
        a.lobal["orderedDivs"] = Json::array({"R", "O", "Y"});
    });
    ASSERT_TRUE(app::longGraph(a(), "Pain"));
    wait(50);
    ASSERT_TRUE(shown("long-graph"));
    std::vector<double> centres;
    for (const char* key : {"R", "O", "Y"}) {
        const auto bg = under(std::string("long-column:") + key, "long-background");
        ASSERT_EQ(bg.size(), 1u) << key;
        centres.push_back(bg[0]->contentBounds().center().x);
    }
    // Evenly spaced in what the name along the left edge leaves, at most 900 units for three.
    EXPECT_NEAR(centres[2] - centres[1], centres[1] - centres[0], 0.01);
    EXPECT_LE(centres[1] - centres[0], 300);
    EXPECT_GT(centres[1] - centres[0], 250);
    // Each column names its division above it; the indicator's name along the left edge stays
    // clear of the first column, its descenders included.
    EXPECT_EQ(textOf("long-column-name:O"), "O");
    EXPECT_LT(find("long-column-name:R")->contentBounds().bottom,
              under("long-column:R", "long-background")[0]->contentBounds().top);
    EXPECT_LT(find("long-name")->contentBounds().right, under("long-column:R", "long-background")[0]->contentBounds().left);

    // R reaches back through February (28 + 20 rows); O has a record only in March, so its
    // oldest rows are padded with the base; Y has no values and lies on the base throughout.
    // R reaches back through February (28 + 20 rows), which recorded nothing: only March's 20
    // days are drawn. O has a record only in March: its oldest rows are padding, drawn as
    // nothing. Y recorded nothing at all.
    const auto rLine = points(under("long-column:R", "long-line").at(0));
    const auto oLine = points(under("long-column:O", "long-line").at(0));
    ASSERT_EQ(rLine.size(), 20u);
    ASSERT_EQ(oLine.size(), 20u);
    const double rAxis = under("long-column:R", "long-axis").at(0)->contentBounds().center().x;
    const double width = rAxis - rLine[1].x;  // yesterday: 5 of 2..10, so 3/8 of the width
    EXPECT_NEAR(rAxis - rLine[0].x, width * 8 / 3, 0.01);  // today's 50 is drawn at the maximum
    const double oAxis = under("long-column:O", "long-axis").at(0)->contentBounds().center().x;
    EXPECT_NEAR(oAxis - oLine[0].x, width * 2 / 3, 0.01);  // 4 of 2..10
    EXPECT_NEAR(oLine.back().y, rLine.back().y, 0.01);     // the 1st of March on both
    EXPECT_TRUE(under("long-column:Y", "long-line").empty());

    tap("long-exit");
    wait(50);
    EXPECT_FALSE(shown("long-graph"));
    app::longGraph(a(), "no such name");  // the first indicator stands in
    wait(50);
    EXPECT_TRUE(shown("long-graph"));
    engine->key({"back", true});
    engine->key({"back", false});
    wait(50);
    EXPECT_FALSE(shown("long-graph"));
}

TEST_F(GraphsTest, FullGraphTicsOnTheFirstOfMarch) {
    // Stamped with this year, so the year check of the 1st leaves the day alone.
    putDocument("wendleDat_Mar.json",
                Json{{"R", {{"Pain", Json::array({3})}, {"Yes", Json::array({true})}, {"datyear", 2027}}}}.dump());
    // January and February recorded every day, with nothing but zeros and no.
    const auto everyDay = [](int days) {
        Json list = Json::array();
        for (int d = 1; d <= days; ++d) list.push_back(d);
        return list;
    };
    putDocument("wendleDat_Feb.json", Json{{"R", {{"Pain", Json::array()}, {"Yes", Json::array()}, {"recordedDays", everyDay(28)}}}}.dump());
    putDocument("wendleDat_Jan.json", Json{{"R", {{"Pain", Json::array()}, {"Yes", Json::array()}, {"recordedDays", everyDay(31)}}}}.dump());
    startWith("2027-03-01 10:00", Json::array({numeric("Pain", 0, 10), yesno("Yes"), numeric("Skip", 0, 10, true, true)}));
    app::longGraph(a(), "Pain");
    wait(50);
    const auto line = points(under("long-column:R", "long-line").at(0));
    ASSERT_EQ(line.size(), 60u);  // 1 March, 28 February days, 31 January days
    // Skipping zeros leaves today and yesterday out; every older day keeps its own row.
    app::longGraph(a(), "Skip");
    wait(50);
    const auto skipped = points(under("long-column:R", "long-line").at(0));
    ASSERT_EQ(skipped.size(), 58u);
    EXPECT_NEAR(skipped.front().y, line[2].y, 0.01);
    app::longGraph(a(), "Pain");
    wait(50);
    const auto feb = under("long-column:R", "long-tic:Feb");
    ASSERT_EQ(feb.size(), 1u);
    EXPECT_NEAR(feb[0]->contentBounds().center().y, line[29].y, 0.01);  // 31 January, row 30
    EXPECT_TRUE(under("long-column:R", "long-tic:Mar").empty());      // 28 February: none on numeric columns
    EXPECT_EQ(under("long-column:R", "long-midline-label").size(), 1u);

    app::longGraph(a(), "Yes");
    wait(50);
    const auto mar = under("long-column:R", "long-tic:Mar");
    ASSERT_EQ(mar.size(), 1u);
    const auto feb2 = under("long-column:R", "long-tic:Feb");
    ASSERT_EQ(feb2.size(), 1u);
    const double pitch = (feb2[0]->contentBounds().center().y - mar[0]->contentBounds().center().y) / 28;
    EXPECT_GT(pitch, 0);
    EXPECT_EQ(under("long-column:R", "long-midline-label").size(), 0u);
    EXPECT_EQ(under("long-column:R", "long-bar").size(), 1u);  // today's yes
}

}  // namespace
