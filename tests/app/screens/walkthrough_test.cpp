// The walkthrough over the real home screen, item editor and menu: its steps, its arrows on the
// controls they name at the screen sizes people use, its endings and the back key.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/lifecycle/startup.h"
#include "app/screens/help_page.h"
#include "app/screens/settings.h"
#include "app/screens/walkthrough.h"
#include "app/screens/walkthrough_steps.h"
#include "desktop/screen_query.h"
#include "support/engine_config.h"
#include "support/home_fixture.h"
#include "toolkit/display_ops.h"

namespace {

using app::Json;
namespace wt = app::wt;

constexpr int kSteps = 15;

class WalkthroughTest : public testsupport::HomeTest {
protected:
    // Starts the journal with the walkthrough not yet seen, so the home screen opens it.
    app::App& startFresh(int width, int height, const Json& indicators = nullptr) {
        screen.widthPx = width;
        screen.heightPx = height;
        return start("2027-03-10 12:00", indicators, [this](app::App& a) {
            a.lobal.erase("interactiveHelp");
            app::registerHelpScreen(a);
            app::registerWalkthrough(a);
            app::registerSettingsPanel(a);
        });
    }
    void next() {
        tap("walk:next");
        wait(600);
    }
    // The step shown, from its text.
    int shownStep() const {
        const std::string text = textOf("walk:text");
        for (int i = 0; i < kSteps; ++i)
            if (wt::scenes()[static_cast<size_t>(i)].text == text) return i + 1;
        return 0;
    }
    // The box in the dump of the first shown object the arrow names.
    std::optional<engine::Bounds> controlInDump(const wt::Arrow& arrow) const {
        const auto objects = desktop::visibleObjects(engine->root(), engine->metrics());
        for (const std::string& wanted : arrow.controls)
            for (const auto& v : objects) {
                const std::string& name = v.object->name;
                const bool prefix = wanted.back() == ':';
                if (prefix ? name.rfind(wanted, 0) == 0 : name == wanted) return v.bounds;
            }
        return std::nullopt;
    }
    bool menuIsOut() const { return app->QV.overlays.menuMask != nullptr; }
};

bool overlap(const engine::Bounds& a, const engine::Bounds& b) {
    constexpr double kSlack = 1;  // edges that meet do not cover
    return std::min(a.right, b.right) - std::max(a.left, b.left) > kSlack &&
           std::min(a.bottom, b.bottom) - std::max(a.top, b.top) > kSlack;
}

bool insideTour(const engine::DisplayObject& o) {
    for (const engine::Group* p = o.parent(); p; p = p->parent())
        if (p->name == "walk") return true;
    return false;
}

bool touches(const engine::Bounds& box, engine::Point p) {
    constexpr double kSlack = 1;  // the dump rounds to a tenth
    return p.x >= box.left - kSlack && p.x <= box.right + kSlack && p.y >= box.top - kSlack && p.y <= box.bottom + kSlack;
}

struct ScreenCase {
    int width, height;
    const char* indicators;  // "starters", "many" (200) or "emoji" (a 100-character first name)
    bool everyControlShown;  // the starter list on a common screen: every arrow has its control
};

Json indicatorsFor(const std::string& kind) {
    if (kind == "starters") return nullptr;
    Json list = Json::array();
    if (kind == "emoji") {
        std::string name;
        for (int i = 0; i < 100; ++i) name += i % 2 ? "\xF0\x9F\x98\x80" : "a";  // 😀a😀a...
        list.push_back({{"name", name}, {"itype", "numeric"}, {"round", true}, {"max", 10}, {"baseVal", 0}});
        list.push_back({{"name", "Heartburn"}, {"itype", "yesno"}, {"round", true}});
        return list;
    }
    for (int i = 1; i <= 200; ++i)
        list.push_back({{"name", "Item " + std::to_string(i)}, {"itype", i % 4 ? "numeric" : "yesno"},
                        {"round", true}, {"max", 10}, {"baseVal", 0}});
    return list;
}

// Every step on every screen: the text in its box, the icons to the end and the buttons on step 1
// only, the editor only in its steps, and each arrow's point on the control the step names (or
// the arrow hidden when that control is not on screen).
TEST_F(WalkthroughTest, EveryArrowPointsAtItsControlOnEveryStepAndScreen) {
    const ScreenCase cases[] = {
        {1080, 1920, "starters", true}, {1080, 2340, "starters", true}, {1440, 3200, "starters", true},
        {1080, 1200, "starters", false}, {1080, 2340, "many", false},   {1080, 1920, "emoji", false},
    };
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " " + c.indicators);
        startFresh(c.width, c.height, indicatorsFor(c.indicators));
        const engine::ScreenMetrics& m = engine->metrics();
        const engine::Bounds screenBox{m.LEFTEDGE, m.TOPEDGE, m.RIGHTEDGE, m.BOTEDGE};
        for (int step = 1; step <= kSteps; ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            if (step > 1) next();
            ASSERT_EQ(shownStep(), step);
            const engine::Bounds box = find("walk:box")->contentBounds(), text = find("walk:text")->contentBounds();
            EXPECT_TRUE(box.contains({text.left, text.top}) && box.contains({text.right, text.bottom}));
            EXPECT_EQ(shown("walk:start"), step == 1);
            EXPECT_EQ(shown("walk:skip"), step == 1);
            EXPECT_TRUE(shown("walk:next") && shown("walk:exit"));
            const bool editorStep = step == 5 || (step >= 9 && step <= 11);
            EXPECT_EQ(shown("itemEditor"), editorStep);
            EXPECT_EQ(menuIsOut(), step == 7 || step == 8);

            const std::vector<wt::Arrow>& arrows = wt::scenes()[static_cast<size_t>(step - 1)].arrows;
            if (c.everyControlShown) {
                // The box leaves every control the step talks about in sight, and the corner
                // icons cover no control, nor any text, of the screen beneath.
                for (const wt::Arrow& plan : arrows)
                    if (const auto control = controlInDump(plan))
                        EXPECT_FALSE(overlap(box, *control)) << "the box covers " << plan.controls[0];
                for (const char* icon : {"walk:exit", "walk:next"}) {
                    const engine::Bounds b = find(icon)->contentBounds();
                    for (const auto& v : desktop::visibleObjects(engine->root(), m)) {
                        const engine::DisplayObject& o = *v.object;
                        if (o.kind() == engine::Kind::Group || insideTour(o) || !(o.hasListeners() || o.kind() == engine::Kind::Text))
                            continue;
                        if (v.bounds.width() > 0.8 * m.FULLWID || v.bounds.height() > 0.5 * m.FULLHGT) continue;  // backgrounds
                        EXPECT_FALSE(overlap(b, v.visible)) << icon << " covers " << o.name << " " << desktop::textOf(o);
                    }
                }
            }
            for (size_t i = 0; i < 5; ++i) {
                const std::string name = "walk:arrow-" + std::to_string(i + 1);
                engine::DisplayObject* arrow = find(name);
                const auto control = i < arrows.size() ? controlInDump(arrows[i]) : std::nullopt;
                if (c.everyControlShown && i < arrows.size()) {
                    EXPECT_TRUE(control) << arrows[i].controls[0];
                }
                ASSERT_EQ(arrow != nullptr, control.has_value()) << name;
                if (!arrow) continue;
                EXPECT_TRUE(touches(*control, app::arrowTip(*arrow)))
                    << name << " at " << app::arrowTip(*arrow).x << "," << app::arrowTip(*arrow).y << " misses "
                    << arrows[i].controls[0] << " " << control->left << "," << control->top << " " << control->right
                    << "," << control->bottom;
                EXPECT_TRUE(screenBox.contains(arrow->contentBounds().center())) << name;
                // On these screens the table's own places (the tall ones where they apply) hit.
                if (c.everyControlShown) {
                    const wt::ArrowPlace place = wt::placeFor(arrows[i], m);
                    const double r = place.rotation * M_PI / 180, reach = app::kArrowTip * arrow->localBounds().height();
                    const engine::Point tip{m.halfW + place.x * m.FULLWID + std::sin(r) * reach,
                                            m.halfH + place.y * m.FULLHGT - std::cos(r) * reach};
                    EXPECT_TRUE(touches(*control, tip)) << name << " from the table";
                }
            }
        }
        next();
        EXPECT_FALSE(shown("walk"));
        EXPECT_TRUE(shown("title"));
    }
}

TEST_F(WalkthroughTest, SkipAtTheFirstStepEndsAtOnceAndItNeverComesBack) {
    startFresh(1080, 2340);
    ASSERT_EQ(shownStep(), 1);
    EXPECT_TRUE(qv::isSet(app->lobal, "interactiveHelp"));
    tap("walk:skip");
    EXPECT_FALSE(shown("walk"));
    EXPECT_TRUE(shown("label:Queasy"));
    tap("label:Queasy");  // the home screen takes taps again
    EXPECT_TRUE(shown("itemEditor"));
    engine->scenes().gotoScene("indicators");
    wait(600);
    EXPECT_FALSE(shown("walk"));
}

TEST_F(WalkthroughTest, TheStartButtonAndATapAnywhereGoOnTheExitIconEndsAndPastTheLastStepTheSettingsStayOpen) {
    startFresh(1080, 1920);
    tap("walk:start");
    EXPECT_EQ(shownStep(), 2);
    tap(540, 700);  // on the dark layer, over a row that must not react
    EXPECT_EQ(shownStep(), 3);
    EXPECT_EQ(fileValue("Mar", "Queasy", 10), "<no file>");
    tap("walk:exit");
    EXPECT_FALSE(shown("walk"));
    EXPECT_EQ(app->APPswipeMask->isVisible, false) << "one page: the band the notes step showed is hidden again";

    app->nav.open(app::screen::walkthrough, Json{{"scope", "indicators"}});
    wait(100);
    for (int step = 1; step <= kSteps; ++step) next();
    EXPECT_FALSE(shown("walk"));
    EXPECT_FALSE(shown("itemEditor"));
    EXPECT_FALSE(menuIsOut());
    EXPECT_TRUE(qv::OverlaySlots::holds(app->QV.overlays.APPsettingsGroup)) << "the settings panel stays open";
    EXPECT_TRUE(shown("settings"));
}

// The back key in the middle of any step ends the tour and takes off what the step opened.
TEST_F(WalkthroughTest, TheBackKeyInEveryStepLeavesNothingBehind) {
    startFresh(1080, 2340);
    for (int stop = 1; stop <= kSteps; ++stop) {
        // The desktop's Escape ends the tour as the back key does.
        const std::string key = stop % 2 ? "back" : "escape";
        SCOPED_TRACE(key + " at step " + std::to_string(stop));
        app->nav.open(app::screen::walkthrough, Json{{"scope", "indicators"}});
        wait(100);
        for (int step = 2; step <= stop; ++step) next();
        ASSERT_EQ(shownStep(), stop);
        engine->key({key, true});
        engine->key({key, false});
        wait(600);
        EXPECT_FALSE(shown("walk"));
        EXPECT_FALSE(shown("itemEditor"));
        EXPECT_FALSE(shown("settings"));
        EXPECT_FALSE(menuIsOut());
        EXPECT_FALSE(app->QV.overlays.anyPanelOpen());
        EXPECT_FALSE(app->APPswipeMask->isVisible);
        EXPECT_TRUE(shown("title"));
        EXPECT_FALSE(engine->exitRequested()) << "the back key ended the tour, not the app";
    }
}

TEST_F(WalkthroughTest, ASecondStartBeginsAgainWithOneOverlayAndTapsDuringAStepsActionGoOn) {
    startFresh(1080, 2340, indicatorsFor("many"));
    for (int step = 2; step <= 5; ++step) next();
    ASSERT_TRUE(shown("itemEditor"));
    app->nav.open(app::screen::walkthrough, Json{{"scope", "indicators"}});
    wait(100);
    EXPECT_EQ(shownStep(), 1);
    EXPECT_FALSE(shown("itemEditor"));
    int overlays = 0;
    for (const auto& child : engine->stage().children()) overlays += child->name == "walk" && !child->removed();
    EXPECT_EQ(overlays, 1);

    // Step 7 slides the menu in; taps while it moves go on at once, and step 8's arrow still
    // ends on the mail button once the menu has settled.
    for (int step = 2; step <= 6; ++step) next();
    tap("walk:next");
    tap("walk:next");
    EXPECT_EQ(shownStep(), 8);
    wait(600);
    const auto mail = controlInDump(wt::scenes()[7].arrows[0]);
    ASSERT_TRUE(mail);
    EXPECT_TRUE(touches(*mail, app::arrowTip(*find("walk:arrow-1"))));
    next();
    EXPECT_FALSE(menuIsOut()) << "leaving the mail step slides the menu out";
    EXPECT_TRUE(shown("itemEditor"));
    EXPECT_FALSE(app->APPswipeMask->isVisible) << "the editor hides the band while it is open";
    tap("walk:exit");
    EXPECT_TRUE(app->APPswipeMask->isVisible) << "two pages: the band is back";
}

// The real start-up on the same folders twice, the first run ending without a suspend (the app
// killed): the tour comes on the first start only.
TEST(WalkthroughOnce, TheFirstStartShowsItAndNoLaterStartDoes) {
    testsupport::TempFolders folders;
    engine::VirtualClock ticks;
    engine::SetWallClock wall{ticks, *engine::LocalDateTime::parse("2027-03-10 12:00")};
    engine::Log log;
    log.setEcho(false);
    engine::Files files(folders.documents(), folders.temporary());
    for (const bool first : {true, false}) {
        engine::Engine engine(testsupport::engineConfig(ticks, wall, files, log));
        std::shared_ptr<app::App> journal = app::startJournal(engine, Json::object());
        engine.advance(ticks, 1000);
        bool walk = false;
        engine::forEachInDrawingOrder(engine.root(), [&](const engine::DisplayObject& o) {
            walk = walk || (o.name == "walk:text" && o.isShown());
        });
        EXPECT_EQ(walk, first);
        journal.reset();
    }
}

}  // namespace
