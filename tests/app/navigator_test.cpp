// The navigator: panels by name with their arguments, scenes by name, one log line for what is
// not built, and nothing of the journal left on an engine that outlives it.
#include <gtest/gtest.h>

#include "app/app.h"
#include "engine/engine.h"
#include "support/widget_fixture.h"

namespace {

// The app is held by pointer so that a test can destroy it while the engine lives on and can still
// be asked what is left.
class NavigatorTest : public qv::testing::WidgetTest {
protected:
    std::unique_ptr<app::App> journal = std::make_unique<app::App>(engine, app::BuildSettings{});
};

TEST_F(NavigatorTest, OpensPanelsWithTheirArgumentsAndScenesByName) {
    app::Navigator& nav = journal->nav;
    qv::Json seen;
    nav.addPanel(app::screen::graphs, [&](const qv::Json& args) { seen = args; });
    EXPECT_TRUE(nav.open(app::screen::graphs, {{"division", "O"}}));
    EXPECT_EQ(seen["division"], "O");

    int shown = 0;
    // The callback runs for more than one phase, so the comparison adds one only for Did. A count
    // of 1 means that the scene came fully on once.
    nav.addScene("time_divisions", {.create = {}, .show = [&](engine::Group&, engine::ScenePhase phase) {
                                        shown += phase == engine::ScenePhase::Did;
                                    }, .hide = {}, .destroy = {}});
    // A screen name finds a scene as well as a panel, so callers need not know which of the two
    // they open.
    EXPECT_TRUE(nav.has(app::screen::divisions));
    EXPECT_TRUE(nav.open(app::screen::divisions));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(engine.scenes().currentName(), "time_divisions");
}

// The third argument says who asked and begins the log line. A false return together with an
// unchanged scene lets a menu offer the entry without harm.
TEST_F(NavigatorTest, WhatIsNotBuiltGivesOneLogLineAndNothingElse) {
    const std::string before = engine.scenes().currentName();
    EXPECT_FALSE(journal->nav.has(app::screen::help));
    EXPECT_FALSE(journal->nav.open(app::screen::help, qv::Json::object(), "home menu"));
    EXPECT_TRUE(log.contains("home menu: help is not built yet"));
    EXPECT_EQ(engine.scenes().currentName(), before);
}

TEST_F(NavigatorTest, PlacingAPanelClosesTheOneBeforeAndTheAppTakesEverythingWithIt) {
    // The slot is a reference into the app, so it dangles once the journal is reset. The checks
    // after that use the groups held here.
    engine::GroupPtr& slot = journal->QV.overlays.APPsettingsGroup;
    engine::GroupPtr first = engine::Group::make(), second = engine::Group::make();
    engine.stage().insert(first);
    engine.stage().insert(second);
    app::Navigator::place(slot, first);
    // Placing removes the group that was in the slot, so a panel opened twice does not leave its
    // first copy on the stage.
    app::Navigator::place(slot, second);
    EXPECT_TRUE(first->removed());
    EXPECT_FALSE(second->removed());

    journal->nav.addScene("correl_scene", {});
    // Without this clean-up the engine would keep a panel and a scene whose owner is gone.
    journal.reset();
    EXPECT_TRUE(second->removed());
    EXPECT_FALSE(engine.scenes().has("correl_scene"));
}

}  // namespace
