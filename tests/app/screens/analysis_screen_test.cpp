/*
 * Drives the analysis screen by touch and back key, from the target list through the choice
 * overlay to the ranked results, and compares what is shown with what the correlation code returns
 * for the same journal. The fixture writes the March document, starts the app at a given moment,
 * registers the screen, works out readiness and opens the list, in that order. Tests then tap
 * objects by name, wait for the overlay and read texts, colours and bounds back from the drawn
 * objects. Scene, overlays and journal state belong to the running app and engine.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/journal/correlations.h"
#include "app/journal/month_data.h"
#include "app/screens/analysis_targets.h"
#include "engine/engine.h"
#include "support/home_fixture.h"

namespace {

using app::Json;

// Builds a numeric indicator entry; the tests differ in names and values, not in rounding, maximum
// or base value.
Json numeric(const std::string& name) {
    return Json{{"name", name}, {"itype", "numeric"}, {"round", true}, {"max", 10}, {"baseVal", 0}};
}

class AnalysisScreenTest : public testsupport::HomeTest {
protected:
    // The journal on moment with indicators and a month file for March, the analysis registered
    // and readiness worked out as the start-up does; then the target list shown.
    app::App& startAnalysis(const std::string& moment, const Json& indicators, const Json& march) {
        // The month has to be stored before the start, since the readiness test below already runs
        // on the journal's values.
        putDocument("wendleDat_Mar.json", Json{{"R", march}}.dump());
        app::App& a = start(moment, indicators, [](app::App& a) {
            app::registerAnalysisScreen(a);
            // More than 9 means that ten days are needed: a journal on 9 March stays unready, one
            // on 10 March is ready.
            if (app::findOldestNonZero(a, a.dailyIndicators) > 9) a.BB.correlationReady = true;
        });
        engine->scenes().gotoScene("correl_scene");
        wait(100);
        return a;
    }
    // The shown objects named name inside the top-most shown object called within.
    std::vector<engine::DisplayObject*> under(const std::string& within, const std::string& name) const {
        // An unknown or hidden parent gives an empty list, so callers that use at(0) fail with an
        // exception instead of reading past the end.
        std::vector<engine::DisplayObject*> found;
        engine::DisplayObject* root = find(within);
        if (!root) return found;
        engine::forEachInDrawingOrder(*root, [&](const engine::DisplayObject& o) {
            // The walk hands out const objects; the const is cast away so that callers can use the
            // result like that of find.
            if (o.name == name && o.isShown()) found.push_back(const_cast<engine::DisplayObject*>(&o));
        });
        return found;
    }
    // Shown texts inside one object in drawing order, which is what lets a whole row be compared
    // with name, percentage and count in one go.
    std::vector<std::string> texts(const std::string& within) const {
        std::vector<std::string> out;
        engine::DisplayObject* root = find(within);
        if (!root) return out;
        engine::forEachInDrawingOrder(*root, [&](const engine::DisplayObject& o) {
            if (o.kind() == engine::Kind::Text && o.isShown()) out.push_back(static_cast<const engine::Text&>(o).text());
        });
        return out;
    }
    // A full press and release, then time for the screen to react before the next check.
    void backKey() {
        engine->key({"back", true});
        engine->key({"back", false});
        wait(50);
    }
};

// Ten days that vary, for three indicators.
Json tenDays() {
    // Ten values each, exactly the number of days at which the analysis becomes ready.
    return Json{{"A", {3, 1, 4, 1, 5, 9, 2, 6, 5, 3}}, {"B", {2, 7, 1, 8, 2, 8, 1, 8, 2, 8}}, {"C", {1, 4, 1, 4, 2, 1, 3, 5, 6, 2}}};
}

TEST_F(AnalysisScreenTest, TheHomeMenuReachesTheTargetListWhichGoesBackHome) {
    putDocument("wendleDat_Mar.json", Json{{"R", tenDays()}}.dump());
    // Started without startAnalysis, because that helper jumps straight to the list and this test
    // has to get there through the menu.
    app::App& a = start("2027-03-10 10:00", Json::array({numeric("A"), numeric("B"), numeric("C")}), [](app::App& a) {
        app::registerAnalysisScreen(a);
        a.BB.correlationReady = true;
    });
    a.BB.DIV = "";
    // The journal is moved off the present, to day 3 of a clock on the 10th, so the checks below
    // pass only if the way to the list sets it back.
    a.NUMDAY = 3;
    tap("menu");
    wait(400);
    tap("menu:analysis");
    wait(100);
    EXPECT_EQ(engine->scenes().currentName(), "correl_scene");
    EXPECT_EQ(textOf("target-title"), "Select Target");
    // The date and division are the present again, the swipe band is hidden.
    EXPECT_EQ(a.NUMDAY, 10);
    EXPECT_EQ(a.BB.DIV, "R");
    EXPECT_FALSE(a.APPswipeMask->isShown());
    // Begins far above the screen so that the first button passes. Each later one must lie more
    // than 100 below its predecessor, which checks the order and the spacing together.
    double above = -1e9;
    for (const char* name : {"A", "B", "C"}) {
        ASSERT_TRUE(shown(std::string("target:") + name));
        EXPECT_EQ(texts(std::string("target:") + name), std::vector<std::string>{name});
        const double y = centre(std::string("target:") + name).y;
        EXPECT_GT(y, above + 100) << name;
        above = y;
    }
    tap("target-back");
    wait(100);
    EXPECT_EQ(engine->scenes().currentName(), "indicators");
}

TEST_F(AnalysisScreenTest, TheListIsDraggedWithoutBoundsAndATapPutsItBack) {
    Json indicators = Json::array();
    for (int i = 1; i <= 40; ++i) indicators.push_back(numeric("Indicator " + std::to_string(i)));
    // No values are needed here: the list comes from the indicator definitions, and no correlation
    // is opened.
    startAnalysis("2027-03-10 10:00", indicators, Json::object());
    const engine::ScreenMetrics& m = engine->metrics();
    const double start1 = centre("target:Indicator 1").y, pitch = centre("target:Indicator 2").y - start1;
    EXPECT_FALSE(shown("target:Indicator 35"));  // below the screen at first
    // Each drag moves the list up by 1500 - 300 = 1200, so three make the 3600 used below.
    drag(540, 1500, 540, 300, 12);
    drag(540, 1500, 540, 300, 12);
    drag(540, 1500, 540, 300, 12);
    EXPECT_FALSE(shown("choice"));  // a drag is no tap
    ASSERT_TRUE(shown("target:Indicator 35"));
    const double moved35 = centre("target:Indicator 35").y;
    // Indicator 35 lies 34 pitches below the first one; less the 3600 dragged, that is where it
    // must stand now.
    EXPECT_NEAR(moved35, start1 + 34 * pitch - 3600, 1);
    // Confirms that the button is clear of the bottom edge, as the tap further down needs to hit
    // it at this same position.
    ASSERT_LT(moved35, m.BOTEDGE - 100);
    EXPECT_FALSE(shown("target:Indicator 1"));
    // Past the end: no bound stops it.
    for (int i = 0; i < 4; ++i) drag(540, 1500, 540, 300, 12);
    EXPECT_FALSE(shown("target:Indicator 40"));
    // Seven drags in all, 7 * 1200 = 8400, though the last button has already left the screen.
    EXPECT_NEAR(find("targets")->y, -8400, 1);
    // Four drags back bring the offset from -8400 to -3600, the place where Indicator 35 was seen
    // before.
    for (int i = 0; i < 4; ++i) drag(540, 300, 540, 1500, 12);
    tap("target:Indicator 35");
    ASSERT_TRUE(shown("choice"));
    EXPECT_EQ(textOf("choice:indicator"), "Indicator 35?");
    // The tap has returned the list to its starting offset, which puts the tapped button below the
    // screen again.
    EXPECT_NEAR(centre("target:Indicator 1").y, start1, 1);
    EXPECT_FALSE(shown("target:Indicator 35"));
    // The header over the list swallows a tap on a button that slid beneath it.
    tap("choice:exit");
    // The distance is the gap between the first button and the title, so the button ends up
    // exactly under the title and the next tap falls on both.
    drag(540, 1000, 540, 1000 - (centre("target:Indicator 1").y - centre("target-title").y), 12);
    tap(centre("target-title").x, centre("target-title").y);
    EXPECT_FALSE(shown("choice"));
}

TEST_F(AnalysisScreenTest, BeforeReadinessTheCorrelationButtonsAreDimmedAndSayWhy) {
    // Nine days: not ready.
    app::App& a = startAnalysis("2027-03-09 10:00", Json::array({numeric("A"), numeric("B")}),
                                Json{{"A", {3, 1, 4, 1, 5, 9, 2, 6, 5}}, {"B", {2, 7, 1, 8, 2, 8, 1, 8, 2}}});
    ASSERT_FALSE(a.BB.correlationReady);
    tap("target:A");
    ASSERT_TRUE(shown("choice"));
    EXPECT_EQ(textOf("choice:question"), "Which Analysis for");
    EXPECT_DOUBLE_EQ(find("choice:full")->alpha, 1);
    // Dimmed is not disabled: at 0.3 the buttons still take the tap, and the loop below relies on
    // that to see the explanation.
    EXPECT_DOUBLE_EQ(find("choice:predicted-by")->alpha, 0.3);
    EXPECT_DOUBLE_EQ(find("choice:predictors-for")->alpha, 0.3);
    EXPECT_EQ(texts("choice:predicted-by"), (std::vector<std::string>{"Predicted by", "A"}));
    EXPECT_EQ(texts("choice:predictors-for"), (std::vector<std::string>{"Predictors for", "A"}));
    for (const char* dimmed : {"choice:predicted-by", "choice:predictors-for"}) {
        tap(dimmed);
        wait(50);
        // Exactly one, so an alert left over from the round before would be noticed.
        EXPECT_EQ(countShownTexts("Not enough data\nYou need at least 10 days of data for correlations to be meaningful."), 1)
            << dimmed;
        EXPECT_TRUE(shown("choice"));
        EXPECT_FALSE(shown("result"));
        backKey();  // the alert goes; so does the overlay, as the back key closes every panel
        EXPECT_FALSE(shown("choice"));
        EXPECT_EQ(engine->scenes().currentName(), "correl_scene");
        // Opens the overlay again for the next round, and after the last round for the Full Graph
        // tap.
        tap("target:A");
    }
    // Full Graph: the overlay goes, then the full graph comes.
    tap("choice:full");
    EXPECT_FALSE(shown("choice"));
    wait(20);
    EXPECT_TRUE(shown("long-graph"));
    EXPECT_EQ(textOf("long-name"), "A");

    // Readiness on the tenth day enables them.
    app::App& b = startAnalysis("2027-03-10 10:00", Json::array({numeric("A"), numeric("B")}), tenDays());
    ASSERT_TRUE(b.BB.correlationReady);
    tap("target:B");
    EXPECT_DOUBLE_EQ(find("choice:predicted-by")->alpha, 1);
    tap("choice:exit");
    EXPECT_FALSE(shown("choice"));
    EXPECT_EQ(engine->scenes().currentName(), "correl_scene");
}

// S with three others over 28 days: the overlay shows exactly what the engine ranks, in its
// columns and colours, with stars where p is small, and its help, exit and back key.
TEST_F(AnalysisScreenTest, TheResultOverlayShowsEveryRankedResult) {
    Json march = Json::object();
    // A ramp of ten that starts over, cut at 28 days. It gives the other series something to
    // follow both on the same day and at a shift.
    const std::vector<int> s = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1, 2, 3, 4, 5, 6, 7, 8};
    Json sList = Json::array(), close = Json::array(), loose = Json::array(), none = Json::array();
    for (size_t d = 0; d < s.size(); ++d) {
        sList.push_back(s[d]);
        // S itself plus 3 on every third day: S of 1, 2, 3, 4 becomes 4, 2, 3, 7, near enough to
        // rank but not identical.
        close.push_back(s[d] + (d % 3 == 0 ? 3 : 0));
        // Stirs S with the square of the day; the first three values are 3, 7 and 2, so it follows
        // S only loosely.
        loose.push_back((s[d] * 3 + static_cast<int>(d * d)) % 11);
        none.push_back(5);  // constant: never a result
    }
    march["S"] = sList;
    march["Close"] = close;
    march["Loose"] = loose;
    march["Flat"] = none;
    app::App& a = startAnalysis("2027-03-28 10:00",
                                Json::array({numeric("S"), numeric("Close"), numeric("Loose"), numeric("Flat")}), march);
    // Forwards asks what leads S, backwards what S leads. The two use different buttons, titles
    // and headings but the same rows, so one loop checks both.
    for (const char* direction : {"forwards", "backwards"}) {
        const bool backwards = std::string(direction) == "backwards";
        tap("target:S");
        tap(backwards ? "choice:predicted-by" : "choice:predictors-for");
        wait(20);
        ASSERT_TRUE(shown("result")) << direction;
        EXPECT_EQ(a.QV.overlays.APPsettingsGroup.get(), find("result"));
        EXPECT_EQ(textOf("result:title"), backwards ? "What does S correlate with or predict?" : "Leading indicators for\nS");
        EXPECT_EQ(textOf("result:head"), backwards ? "S predicts:" : "indicators for S:");
        EXPECT_EQ(textOf("result:head-r"), "Correlation %");
        EXPECT_EQ(textOf("result:head-count"), "# values");

        // Worked out by the same call the screen's figures are compared with, row by row, so a
        // change in the ranking needs no new numbers here.
        const app::CorrelAnalysis expected = app::showBestPredictor(a, "S", direction);
        const char* headings[] = {"Same day", "1 day", "2 days", "3 days", "4 days"};
        int stars = 0;
        for (int k = 0; k < app::kCorrelPasses; ++k) {
            const std::string section = "result:section:" + std::to_string(k);
            ASSERT_TRUE(shown(section));
            EXPECT_EQ(textOf("result:heading:" + std::to_string(k)),
                      std::string(headings[k]) + (backwards && k > 0 ? " later" : ""));
            const auto& rows = expected.passes[static_cast<size_t>(k)];
            // Ranks count from 0 in the results and from 1 in the row names. A rank without a
            // result must have no row at all, not an empty one.
            for (size_t i = 0; i < 3; ++i) {
                const std::string row = "result:row:" + std::to_string(k) + ":" + std::to_string(i + 1);
                if (i >= rows.size()) {
                    EXPECT_FALSE(shown(row)) << row;
                    continue;
                }
                ASSERT_TRUE(shown(row)) << row;
                EXPECT_EQ(texts(row), (std::vector<std::string>{rows[i].name + ":", app::correlPercentText(rows[i].r),
                                                                 std::to_string(rows[i].count)}));
                const auto* percent = static_cast<engine::Text*>(under(row, "result:percent").at(0));
                const auto [r, g, b] = app::correlColor(rows[i]);
                EXPECT_EQ(*percent->fill, (engine::Color{r, g, b, 1})) << row;
                const auto* count = static_cast<engine::Text*>(under(row, "result:count").at(0));
                EXPECT_EQ(*count->fill, engine::Color::grey(0.7));
                const std::string star = "result:stars:" + std::to_string(k) + ":" + std::to_string(i + 1);
                // A row without stars has no star object, so a hidden one counts as empty text and
                // is compared with what correlStars returns.
                EXPECT_EQ(shown(star) ? textOf(star) : "", app::correlStars(rows[i])) << row;
                stars += shown(star);
                // The stars sit right of the number, inside the correlation column.
                if (shown(star)) {
                    EXPECT_GE(find(star)->contentBounds().left, percent->contentBounds().right);
                }
            }
        }
        // Keeps the star checks from passing idly: with this data each direction must show at
        // least one.
        EXPECT_GT(stars, 0);
        EXPECT_EQ(expected.passes[0].size(), 2u);  // Flat never has a result

        tap("result:help");
        wait(50);
        ASSERT_NE(a.QV.overlays.alertGroup, nullptr);
        bool found = false;
        engine::forEachInDrawingOrder(*a.QV.overlays.alertGroup, [&](const engine::DisplayObject& o) {
            if (o.kind() != engine::Kind::Text) return;
            const std::string& t = static_cast<const engine::Text&>(o).text();
            // The help must open with the explanation that belongs to this very analysis; rfind
            // from position 0 matches at the start and nowhere else.
            found |= t.rfind("Pearson correlation r\n" + expected.correlLnthExplain + "\n\n", 0) == 0 &&
                     t.find("p < 0.05") != std::string::npos;
        });
        EXPECT_TRUE(found);
        if (backwards) {
            backKey();  // closes the help and the overlay
        } else {
            // This path closes the help by its own exit and then the overlay by another, while the
            // back key in the other branch closes both at once.
            tap(find("exit")->contentBounds().center().x, find("exit")->contentBounds().center().y);
            tap("result:exit");
        }
        wait(50);
        EXPECT_FALSE(shown("result")) << direction;
        EXPECT_EQ(engine->scenes().currentName(), "correl_scene");
        EXPECT_TRUE(shown("target:S"));
    }
}

TEST_F(AnalysisScreenTest, OneIndicatorShowsOnlyTheHeadings) {
    startAnalysis("2027-03-12 10:00", Json::array({numeric("Alone")}),
                  Json{{"Alone", {1, 5, 2, 6, 3, 7, 4, 8, 5, 9, 6, 1}}});
    tap("target:Alone");
    tap("choice:predictors-for");
    wait(20);
    ASSERT_TRUE(shown("result"));
    // With no second indicator there is nothing to pair, so each section holds its heading as its
    // single text.
    for (int k = 0; k < app::kCorrelPasses; ++k)
        EXPECT_EQ(texts("result:section:" + std::to_string(k)).size(), 1u) << k;
}

// Names with emoji, right-to-left text, quotes and a hundred characters stay inside their places.
TEST_F(AnalysisScreenTest, AwkwardNamesStayInsideTheirPlaces) {
    const std::string hundred(100, 'W');
    const std::vector<std::string> names = {"Mood \xF0\x9F\x98\x80\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB",
                                            "\xD7\xA9\xD7\x99\xD7\xA0\xD7\x94 \xD7\x98\xD7\x95\xD7\x91\xD7\x94",
                                            "\"Quoted\" 'name'", hundred};
    Json indicators = Json::array(), march = Json::object();
    for (size_t i = 0; i < names.size(); ++i) {
        indicators.push_back(numeric(names[i]));
        Json list = Json::array();
        // The factors 3 to 6 share no divisor with 7, so none of the lists is constant and each
        // can be correlated. The first begins 4, 7, 3.
        for (int d = 1; d <= 12; ++d) list.push_back((d * static_cast<int>(i + 3)) % 7 + 1);
        march[names[i]] = list;
    }
    const engine::ScreenMetrics& m = engine::computeScreenMetrics(screen, "");
    startAnalysis("2027-03-12 10:00", indicators, march);
    for (const std::string& name : names) {
        const engine::Bounds button = find("target:" + name)->contentBounds();
        EXPECT_GE(button.left, m.LEFTEDGE);
        EXPECT_LE(button.right, m.RIGHTEDGE);
        EXPECT_LE(button.bottom - button.top, 131) << name;  // one line inside its box
    }
    // The hundred letters test the width and the emoji name the drawing of mixed text, each once
    // as the target in the title and head.
    for (const std::string& name : {names[3], names[0]}) {
        tap("target:" + name);
        EXPECT_LE(find("choice:indicator")->contentBounds().right, m.RIGHTEDGE);
        tap("choice:predicted-by");
        wait(20);
        ASSERT_TRUE(shown("result"));
        const engine::Bounds title = find("result:title")->contentBounds();
        EXPECT_LT(title.bottom, find("result:head")->contentBounds().top);
        EXPECT_LT(find("result:head")->contentBounds().right, find("result:head-r")->contentBounds().left);
        for (int k = 0; k < app::kCorrelPasses; ++k)
            for (int rank = 1; rank <= 3; ++rank) {
                const std::string row = "result:row:" + std::to_string(k) + ":" + std::to_string(rank);
                // A pass may have fewer than three results; the missing ranks have nothing to
                // measure.
                if (!shown(row)) continue;
                EXPECT_LT(under(row, "result:name").at(0)->contentBounds().right,
                          under(row, "result:percent").at(0)->contentBounds().left)
                    << row;
                EXPECT_EQ(under(row, "result:percent").at(0)->kind(), engine::Kind::Text);
                // The percentage must still contain a digit, so a long name may not squeeze the
                // number out of its column.
                EXPECT_NE(static_cast<engine::Text*>(under(row, "result:percent").at(0))->text().find_first_of("0123456789"),
                          std::string::npos);
            }
        tap("result:exit");
    }
}

}  // namespace
