// The detail behind an analysis result: a tap on a row opens it over the list; its scatter holds
// one point per pair of days, its words say "goes with", and its exit and the back key return to
// the list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "app/journal/correlation_detail.h"
#include "app/journal/correlations.h"
#include "app/journal/month_data.h"
#include "app/screens/analysis_detail.h"
#include "app/screens/analysis_targets.h"
#include "engine/engine.h"
#include "support/home_fixture.h"

namespace {

using app::Json;

// Builds an indicator entry for the journal. Name and itype are the parts the tests vary, so the
// numeric and yes/no indicators share the same rounding, maximum and base value.
Json definition(const std::string& name, const char* itype) {
    return Json{{"name", name}, {"itype", itype}, {"round", true}, {"max", 10}, {"baseVal", 0}};
}

// Fixture that leaves each test on the result list of Pain's predictors. Its lookups go by object
// name in what is on the screen, so they have something to find once startJournal has run.
class AnalysisDetailTest : public testsupport::HomeTest {
protected:
    // Thirty days of March: Pain drifts, Sleep leads it by a day, Walk is a yes/no that goes
    // with Pain on the same day.
    app::App& startJournal() {
        std::vector<int> pain, sleep;
        Json walk = Json::array();
        for (int d = 1; d <= 30; ++d) {
            // 7d + d*d modulo 9 repeats every nine days, so Pain runs 9, 1, 4, 9, 7, 7, 9, 4, 1
            // and starts over: varied, within 1 to 9, and the same on every run.
            pain.push_back(1 + (d * 7 + d * d) % 9);
            // Yes when Pain is above 5, and also on every seventh day. Of days 7, 14, 21 and 28
            // the second test changes day 21 alone, whose Pain is 4, so the link with Pain is
            // strong but not perfect.
            walk.push_back(pain.back() > 5 || d % 7 == 0);
        }
        // pain is indexed from 0, so pain[d] belongs to day d + 1 and Sleep mirrors the next day's
        // Pain: day 1 gets 10 - 1 + 1 = 10 because Pain on day 2 is 1. Day 30 has no next day, and
        // its fixed 4 keeps the index in range.
        for (int d = 1; d <= 30; ++d) sleep.push_back(d < 30 ? 10 - pain[static_cast<size_t>(d)] + d % 2 : 4);
        Json march{{"Pain", pain}, {"Sleep", sleep}, {"Walk", walk}};
        putDocument("wendleDat_Mar.json", Json{{"R", march}}.dump());
        app::App& a = start("2027-03-30 10:00",
                            Json::array({definition("Pain", "numeric"), definition("Sleep", "numeric"), definition("Walk", "yesno")}),
                            [](app::App& a) {
                                app::registerAnalysisScreen(a);
                                app::registerResultDetail(a);
                                // Readiness is set directly, so the choice buttons work whatever
                                // the app's own count of days would say.
                                a.BB.correlationReady = true;
                            });
        engine->scenes().gotoScene("correl_scene");
        wait(100);
        tap("target:Pain");
        tap("choice:predictors-for");
        wait(20);
        return a;
    }
    // The texts shown inside the detail.
    std::vector<std::string> detailTexts() const {
        // Stays empty when no detail is open; a caller that loops over the texts must also check
        // that it saw one.
        std::vector<std::string> out;
        if (engine::DisplayObject* detail = find("result:detail"))
            engine::forEachInDrawingOrder(*detail, [&](const engine::DisplayObject& o) {
                if (o.kind() == engine::Kind::Text && o.isShown()) out.push_back(static_cast<const engine::Text&>(o).text());
            });
        return out;
    }
    // The row of the pass k that shows name.
    std::string rowOf(int k, const std::string& name) const {
        // Rows are numbered from 1, three at most, and fill from the top, so the first missing row
        // ends the search. An empty result means that name has no row in this pass.
        for (int i = 1; i <= 3; ++i) {
            const std::string row = "result:row:" + std::to_string(k) + ":" + std::to_string(i);
            if (!shown(row)) break;
            bool match = false;
            engine::forEachInDrawingOrder(*find(row), [&](const engine::DisplayObject& o) {
                // The name is compared first, so the cast to Text is reached just for the name
                // label, which shows the indicator followed by a colon.
                match |= o.name == "result:name" && static_cast<const engine::Text&>(o).text() == name + ":";
            });
            if (match) return row;
        }
        return {};
    }
    void backKey() {
        engine->key({"back", true});
        engine->key({"back", false});
        wait(50);
    }
};

TEST_F(AnalysisDetailTest, ARowOpensItsPairsOverTheListAndExitAndBackReturnToIt) {
    app::App& a = startJournal();
    const std::string row = rowOf(1, "Sleep");
    ASSERT_FALSE(row.empty());
    // The expected figures are worked out again from the same journal instead of being written
    // down here. Pass 1 pairs each day with the day before, and Sleep must come first in it.
    const app::CorrelAnalysis analysis = app::showBestPredictor(a, "Pain", "forwards");
    const app::CorrelResult& result = analysis.passes[1][0];
    ASSERT_EQ(result.name, "Sleep");

    // The second round opens the same row again, so it also proves that closing by the exit left
    // the list usable.
    for (const bool byBackKey : {false, true}) {
        tap(row);
        wait(20);
        ASSERT_TRUE(shown("result:detail"));
        EXPECT_EQ(a.QV.overlays.APPdetailsGroup.get(), find("result:detail"));
        EXPECT_EQ(textOf("detail:title"), "Sleep and Pain\n1 day later");
        EXPECT_EQ(textOf("detail:summary"), std::string(result.r > 0 ? "Higher Sleep goes with higher Pain 1 day later."
                                                                      : "Higher Sleep goes with lower Pain 1 day later."));
        // Pairs of 2 to 30 March with the day before: the first day used is 1 March.
        EXPECT_EQ(textOf("detail:days"), "Days used: 29, from 1 Mar 2027 to 30 Mar 2027");
        const auto [low, high] = app::correlInterval(result.r, result.nEff);
        EXPECT_EQ(textOf("detail:r"), "Correlation: " + app::correlPercentText(result.r) + "% (95% interval " +
                                          app::correlPercentText(low) + "% to " + app::correlPercentText(high) + "%)");
        // Strict on both sides: the interval must have a width and must enclose r itself.
        EXPECT_LT(low, result.r);
        EXPECT_GT(high, result.r);
        // One point per pair, inside the plot's frame.
        const auto* scatter = dynamic_cast<const engine::Line*>(find("detail:scatter"));
        ASSERT_NE(scatter, nullptr);
        EXPECT_TRUE(scatter->dots);
        // Thirty days paired one day apart leave 29 pairs, hence 29 points.
        EXPECT_EQ(static_cast<int>(scatter->points.size()), result.count);
        const engine::Bounds plot = find("detail:plot")->contentBounds();
        for (const engine::Point& p : scatter->points) {
            EXPECT_GT(p.x, plot.left);
            EXPECT_LT(p.x, plot.right);
            EXPECT_GT(p.y, plot.top);
            EXPECT_LT(p.y, plot.bottom);
        }
        // Going together, never more.
        bool goesWith = false;
        // Each text is taken by value because it is lowered in place. The unsigned char keeps
        // tolower defined for bytes above 127, which UTF-8 text can contain.
        for (std::string text : detailTexts()) {
            std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
            goesWith |= text.find("goes with") != std::string::npos;
            EXPECT_EQ(text.find("cause"), std::string::npos) << text;
            EXPECT_EQ(text.find("predict"), std::string::npos) << text;
        }
        EXPECT_TRUE(goesWith);

        if (byBackKey) {
            backKey();
        } else {
            tap("detail:exit");
        }
        wait(20);
        EXPECT_FALSE(shown("result:detail"));
        // The detail's slot has to be emptied as well as its objects hidden, while the list under
        // it stays.
        EXPECT_EQ(a.QV.overlays.APPdetailsGroup, nullptr);
        EXPECT_TRUE(shown("result")) << (byBackKey ? "back key" : "exit");
        EXPECT_TRUE(shown(row));
    }
}

TEST_F(AnalysisDetailTest, AYesNoResultShowsTheMeansOfTheOtherOnYesAndNoDays) {
    app::App& a = startJournal();
    const std::string row = rowOf(0, "Walk");
    ASSERT_FALSE(row.empty());
    tap(row);
    wait(20);
    ASSERT_TRUE(shown("result:detail"));
    const std::vector<app::CorrelSeries> series = app::correlSeries(a);
    const app::CorrelAnalysis analysis = app::analyseSeries(series, "Pain", false);
    const auto detail = app::correlDetail(series, analysis, "Walk", 0);
    // Both tests are needed before the lines below: the detail may be absent, and means is present
    // just when there is a yes/no split to show.
    ASSERT_TRUE(detail && detail->means);
    EXPECT_EQ(detail->means->grouping, "Walk");
    // Plain averages of the fixture give 136 / 17 = 8.0 for the yes days and 31 / 13 = 2.4 for the
    // no days, with day 21 counted as a yes.
    EXPECT_GT(detail->means->yesMean, detail->means->noMean);
    char means[160];
    // The number and "days" are joined by a no-break space, so the expected text must contain it
    // too; an ordinary space would not compare equal.
    std::snprintf(means, sizeof means, "Pain when Walk is \"yes\": %.1f (%d\u00A0days); \"no\": %.1f (%d\u00A0days)", detail->means->yesMean,
                  detail->means->yesDays, detail->means->noMean, detail->means->noDays);
    EXPECT_EQ(textOf("detail:means"), means);
    EXPECT_EQ(textOf("detail:difference").rfind("Difference ", 0), 0u);
    EXPECT_EQ(textOf("detail:summary"), "A \"yes\" for Walk goes with higher Pain on the same day.");
    // The yes/no axis is spread a little around its two values, never onto the other.
    const auto* scatter = dynamic_cast<const engine::Line*>(find("detail:scatter"));
    ASSERT_NE(scatter, nullptr);
    std::vector<double> xs;
    for (const engine::Point& p : scatter->points) xs.push_back(p.x);
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    // Walk has two values and Pain just 1, 4, 7 and 9, so more than ten distinct x positions can
    // come from the spreading alone.
    EXPECT_GT(xs.size(), 10u);
}

// Everything of the detail on the screen and apart, on a tall and a taller phone.
TEST_F(AnalysisDetailTest, TheDetailFitsTheScreen) {
    for (const int height : {1920, 2340}) {
        // Set before the start, so that the app lays itself out for this height; the metrics are
        // read afterwards for the same reason.
        screen.heightPx = height;
        startJournal();
        tap(rowOf(0, "Walk"));
        wait(20);
        ASSERT_TRUE(shown("result:detail"));
        const engine::ScreenMetrics& m = engine->metrics();
        std::vector<engine::Bounds> placed;
        // Listed from top to bottom as they stand on the screen, because the overlap check below
        // relies on this order. The means and the difference belong to a yes/no result, which is
        // why the Walk row is opened.
        for (const char* name : {"detail:title", "detail:summary", "detail:plot", "detail:days", "detail:r", "detail:drift",
                                 "detail:stars", "detail:means", "detail:difference", "detail:caution"}) {
            ASSERT_TRUE(shown(name)) << name;
            const engine::Bounds b = find(name)->contentBounds();
            EXPECT_GE(b.left, m.LEFTEDGE) << name;
            EXPECT_LE(b.right, m.RIGHTEDGE) << name;
            EXPECT_GE(b.top, m.TOPEDGE) << name;
            EXPECT_LE(b.bottom, m.BOTEDGE) << name << " at " << height;
            // Each item must begin below all those before it, with one pixel allowed for rounding.
            for (const engine::Bounds& other : placed) EXPECT_LE(other.bottom, b.top + 1) << name << " at " << height;
            placed.push_back(b);
        }
        EXPECT_LT(find("detail:exit")->contentBounds().right, m.RIGHTEDGE + 1);
    }
}

}  // namespace
