/*
 * Checks that scene changes call the create, show, hide and destroy handlers in an exact order.
 * The fixture registers two scenes whose handlers append to one shared log, and the tests call
 * gotoScene or removeScene and compare the whole log or an entry of it. The log keeps growing, so
 * tests clear it between steps to look at one change alone. A test can also run code of its own
 * inside a show handler, to redirect or to throw.
 */
#include "engine/scene/scenes.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine_fixture.h"

namespace engine {
namespace {

using Phases = std::vector<std::string>;

// Records every phase of every scene as "name.phase".
struct Scenes : ::testing::Test, testing::EngineFixture {
    SceneManager& scenes = engine.scenes();
    Phases phases;
    // Stays empty unless a test sets it, hence the check before the call. It runs after the phase
    // is logged, so a show phase that throws still leaves its entry.
    std::function<void(const std::string&, ScenePhase)> onShow;

    void addScene(const std::string& name) {
        SceneHandlers handlers;
        // The name is captured by value because the handlers are kept after addScene returns, when
        // its parameter is gone.
        handlers.create = [this, name](Group& view) {
            phases.push_back(name + ".create");
            // One child per run: a second create on the same view would raise numChildren from 1
            // to 2.
            view.newRect(0, 0, 10, 10)->name = name + "-content";
        };
        handlers.show = [this, name](Group& view, ScenePhase phase) {
            phases.push_back(name + (phase == ScenePhase::Will ? ".show-will" : ".show-did"));
            EXPECT_TRUE(view.isVisible);
            EXPECT_EQ(scenes.currentName(), name);
            if (onShow) onShow(name, phase);
        };
        handlers.hide = [this, name](Group&, ScenePhase phase) {
            phases.push_back(name + (phase == ScenePhase::Will ? ".hide-will" : ".hide-did"));
        };
        handlers.destroy = [this, name](Group&) { phases.push_back(name + ".destroy"); };
        scenes.add(name, std::move(handlers));
    }

    Scenes() {
        addScene("indicators");
        addScene("correl_scene");
    }
};

TEST_F(Scenes, FirstEntryCreatesThenShows) {
    EXPECT_EQ(scenes.currentView(), nullptr);
    scenes.gotoScene("indicators");
    EXPECT_EQ(phases, (Phases{"indicators.create", "indicators.show-will", "indicators.show-did"}));
    ASSERT_NE(scenes.currentView(), nullptr);
    EXPECT_EQ(scenes.currentView()->parent(), &engine.sceneLayer());
}

TEST_F(Scenes, ChangeHidesTheOldSceneAndOnlyTheCurrentViewIsShown) {
    scenes.gotoScene("indicators");
    phases.clear();
    scenes.gotoScene("correl_scene");
    EXPECT_EQ(phases, (Phases{"indicators.hide-will", "indicators.hide-did", "correl_scene.create",
                              "correl_scene.show-will", "correl_scene.show-did"}));
    EXPECT_FALSE(scenes.view("indicators")->isShown());
    EXPECT_TRUE(scenes.view("correl_scene")->isShown());

    phases.clear();
    scenes.gotoScene("indicators");  // created once only; its view and content are kept
    EXPECT_EQ(phases, (Phases{"correl_scene.hide-will", "correl_scene.hide-did", "indicators.show-will",
                              "indicators.show-did"}));
    EXPECT_EQ(scenes.view("indicators")->numChildren(), 1u);
    EXPECT_TRUE(scenes.view("indicators")->isShown());
    EXPECT_FALSE(scenes.view("correl_scene")->isShown());
}

TEST_F(Scenes, GoingToTheCurrentSceneAgainRerunsOnlyItsShowPhases) {
    scenes.gotoScene("indicators");
    phases.clear();
    scenes.gotoScene("indicators");
    EXPECT_EQ(phases, (Phases{"indicators.show-will", "indicators.show-did"}));
}

TEST_F(Scenes, AGoToInsideAShowHandlerRunsRightAfterTheChange) {
    bool redirected = false;
    onShow = [&](const std::string& name, ScenePhase phase) {
        if (name == "indicators" && phase == ScenePhase::Will && !redirected) {
            redirected = true;
            scenes.gotoScene("correl_scene");
            // The mark is logged as soon as the inner gotoScene returns. Its place before
            // indicators.show-did shows that the call only queued the change, so the running
            // change finished both show phases first.
            phases.push_back("(queued)");
        }
    };
    scenes.gotoScene("indicators");
    EXPECT_EQ(phases, (Phases{"indicators.create", "indicators.show-will", "(queued)", "indicators.show-did",
                              "indicators.hide-will", "indicators.hide-did", "correl_scene.create",
                              "correl_scene.show-will", "correl_scene.show-did"}));
    EXPECT_EQ(scenes.currentName(), "correl_scene");
}

TEST_F(Scenes, AThrowingHandlerReachesTheHookAndTheChangeGoesOn) {
    std::vector<std::string> errors;
    engine.setUnhandledErrorHook([&](const std::string& message) { errors.push_back(message); });
    // Only the first show phase throws, so one error is expected and show-did must still be the
    // last entry.
    onShow = [](const std::string&, ScenePhase phase) {
        if (phase == ScenePhase::Will) throw std::runtime_error("row build failed");
    };
    scenes.gotoScene("indicators");
    EXPECT_EQ(errors, std::vector<std::string>{"row build failed"});
    EXPECT_EQ(phases.back(), "indicators.show-did");
}

TEST_F(Scenes, UnknownNamesAndRemovingScenes) {
    scenes.gotoScene("nowhere");
    EXPECT_TRUE(log.contains("no scene named \"nowhere\""));
    EXPECT_TRUE(phases.empty());

    scenes.gotoScene("indicators");
    scenes.gotoScene("correl_scene");
    // Taken before the removal, so the view itself can be asked afterwards whether it was removed.
    const GroupPtr oldView = scenes.view("indicators");
    phases.clear();
    scenes.removeScene("correl_scene");  // current: refused
    EXPECT_TRUE(phases.empty());
    scenes.removeScene("indicators");
    EXPECT_EQ(phases, (Phases{"indicators.destroy"}));
    EXPECT_TRUE(oldView->removed());

    phases.clear();
    scenes.gotoScene("indicators");
    // Entries 0 and 1 are the two hide phases of correl_scene, so the create stands at index 2.
    EXPECT_EQ(phases.at(2), "indicators.create") << "a removed scene is created again";
}

}  // namespace
}  // namespace engine
