// The runner's tap, type, submit and drag reach the engine's real text field and scroll view.
#include <cairo.h>
#include <gtest/gtest.h>

#include <sstream>

#include "desktop/script_runner.h"
#include "engine/widgets/scroll_view.h"
#include "engine/widgets/text_field.h"
#include "support/script_fixture.h"

namespace desktop {
namespace {

namespace fs = std::filesystem;

class ScriptedWidgets : public testsupport::ScriptFixture {
protected:
    ScriptedWidgets() : ScriptFixture("rozazed-widgets-") {}
};

TEST_F(ScriptedWidgets, TypedNameIsCutTo25CharactersAndSubmitted) {
    auto field = engine::TextField::make(engine_, 700, 100);
    field->name = "nameField";
    field->x = 540, field->y = 400;
    engine_.sceneLayer().insert(field);
    std::vector<std::string> phases;
    field->setListener([&](const engine::TextEditEvent& e) {
        phases.push_back(engine::editPhaseName(e.phase));
        if (e.phase == engine::EditPhase::Editing && e.text.size() > 25) field->setText(e.text.substr(0, 25));
        if (e.phase == engine::EditPhase::Submitted) field->dismissKeyboard();
    });
    ASSERT_EQ(run("tap #nameField\ntype \"Heartburn after late dinner\"\nshot typing\nexpect \"Heartburn after late dinn\"\nsubmit\n"), 0)
        << errors_.str();
    EXPECT_EQ(field->text(), "Heartburn after late dinn");
    ASSERT_GE(phases.size(), 4u);
    EXPECT_EQ(phases.front(), "began");
    EXPECT_EQ(phases[phases.size() - 2], "submitted");
    EXPECT_EQ(phases.back(), "ended");
    EXPECT_EQ(engine_.keyboardTarget(), nullptr);
    EXPECT_EQ(run("type x\n"), 2) << "the keyboard is gone after submitting";
    cairo_surface_t* png = cairo_image_surface_create_from_png((folder_ / "shots" / "typing.png").c_str());
    EXPECT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(png);
}

TEST_F(ScriptedWidgets, ScriptedDragScrollsTheViewToItsEnd) {
    auto view = engine::ScrollView::make(engine_, 1000, 1000);
    view->x = 540, view->y = 960;
    engine_.sceneLayer().insert(view);
    for (int i = 0; i < 20; ++i) view->content().newText("Line " + std::to_string(i), 20, 50 + 100 * i, "Roboto-Regular", 50);
    ASSERT_EQ(run("expect-not \"Line 15\"\ndrag 540 1400 540 600\ndrag 540 1400 540 600\nexpect \"Line 15\"\n"), 0) << errors_.str();
    EXPECT_DOUBLE_EQ(view->scrollY(), view->maxScroll());
}

}  // namespace
}  // namespace desktop
