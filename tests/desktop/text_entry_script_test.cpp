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
        // Characters arrive one by one, so the cut happens while typing: the 26th makes the text
        // too long and is taken off again, and so is the 27th. size() counts bytes, which equals
        // characters for this plain ASCII text.
        if (e.phase == engine::EditPhase::Editing && e.text.size() > 25) field->setText(e.text.substr(0, 25));
        // Giving up the keyboard from inside the submitted notice is what makes "ended" the last
        // phase.
        if (e.phase == engine::EditPhase::Submitted) field->dismissKeyboard();
    });
    ASSERT_EQ(run("tap #nameField\ntype \"Heartburn after late dinner\"\nshot typing\nexpect \"Heartburn after late dinn\"\nsubmit\n"), 0)
        << errors_.str();
    EXPECT_EQ(field->text(), "Heartburn after late dinn");
    // Guards the size() - 2 below against running past the front of the list.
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

// The runner's own clipboard stands in for the desktop's: a script copies, cuts and pastes in a
// note, and two quick taps select a word.
TEST_F(ScriptedWidgets, ScriptedSelectionCutAndPasteUseTheRunnersClipboard) {
    auto box = engine::TextBox::make(engine_, 800, 400);
    box->name = "noteBox";
    box->x = 540, box->y = 900;
    engine_.sceneLayer().insert(box);
    std::string stored;
    box->setListener([&](const engine::TextEditEvent& e) {
        if (e.phase == engine::EditPhase::Editing) stored = e.text;
    });
    // Five steps to the left select the five letters of "badly". The cut leaves "Slept ", and the
    // first paste puts the word in front of it. Then the clipboard gets a new text, which replaces
    // everything because all is selected.
    ASSERT_EQ(run("tap #noteBox\ntype \"Slept badly\"\nkey shift+left\nkey shift+left\nkey shift+left\nkey shift+left\n"
                  "key shift+left\nkey cut\nexpect-clipboard \"badly\"\nkey home\nkey paste\n"
                  "clipboard \"Héllo\"\nkey selectall\nkey paste\nexpect \"Héllo\"\n"),
              0)
        << errors_.str();
    EXPECT_EQ(box->text(), "Héllo");
    EXPECT_EQ(stored, "Héllo") << "every change went through the box's editing notice";
    EXPECT_EQ(run("key copy\nexpect-clipboard \"badly\"\n"), 1) << "nothing is selected after the paste: the copy kept it";
    EXPECT_NE(errors_.str().find("but it holds \"Héllo\""), std::string::npos) << errors_.str();
    box->setText("Slept badly");
    const engine::Bounds frame = box->contentBounds();
    // A point 14 units in and 30 down from the frame's corner, which lies in the first word.
    const std::string tap = "tap " + std::to_string(frame.left + 14) + " " + std::to_string(frame.top + 30) + "\n";
    // The wait separates the two taps from anything before them. Nothing waits between them, so
    // they count as a double tap and select "Slept".
    ASSERT_EQ(run("wait 1000\n" + tap + tap + "key copy\nexpect-clipboard \"Slept\"\n"), 0) << errors_.str();
}

}  // namespace
}  // namespace desktop
