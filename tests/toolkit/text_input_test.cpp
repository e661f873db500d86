// The one-line text input and the multi-line note editor on the real text field and box, typed
// into through the keyboard target as the window and the runner do.
#include <functional>
#include <ostream>
#include <vector>

#include "engine/widgets/text_field.h"
#include "support/widget_fixture.h"
#include "toolkit/back_button.h"
#include "toolkit/editor_panels.h"
#include "toolkit/text_input.h"

namespace qv::testing {
namespace {

// One run of the input's callback. Equality lets a test compare the whole list of calls, count and
// order included, and the stream operator makes a mismatch readable in the test's output.
struct Call {
    std::string text;
    bool submitted;
    bool operator==(const Call&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const Call& c) {
        return out << "{" << c.text << ", " << c.submitted << "}";
    }
};

// Opens inputs whose callback appends to calls, then types and submits through whatever holds the
// keyboard, so a test sees the same path as real typing and checks the field and the recorded
// calls.
class TextInputTest : public WidgetTest {
protected:
    TextInput open(const std::function<void(TextInputParams&)>& choose) {
        TextInputParams params;
        choose(params);
        // Set after choose has run, so every input opened here records its calls whatever the test
        // chose. The callback captures the fixture and must not outlive it.
        params.rfcn = [this](const std::string& text, bool submitted) { calls.push_back({text, submitted}); };
        return textInput(tk, params);
    }
    // The keyboard target is used unchecked, so a field must hold the keyboard first; after a
    // submission or with nokbset it is null.
    void type(const std::string& text) { engine.keyboardTarget()->typeText(text); }
    void submit() { engine.keyboardTarget()->submit(); }
    // The cast is unchecked and relies on textInput having made its field a TextField.
    static engine::TextField& fieldOf(const TextInput& input) { return static_cast<engine::TextField&>(*input.field); }

    std::vector<Call> calls;
};

TEST_F(TextInputTest, TmaxCutsTheTwentySixthCharacterAndReturnCallsBackOnce) {
    TextInput input = open([&](TextInputParams& p) { p.header = "Indicator text"; p.tmax = 25; });
    ASSERT_TRUE(fieldOf(input).hasKeyboard()) << "the keyboard goes to the field at once";
    type(std::string(25, 'a'));
    // The field already holds its 25 characters, so this one is dropped and nothing before it is
    // pushed out.
    type("b");
    EXPECT_EQ(fieldOf(input).text(), std::string(25, 'a'));
    submit();  // one submission: a submitted and an ended notice
    EXPECT_EQ(calls, (std::vector<Call>{{std::string(25, 'a'), true}}));
    EXPECT_EQ(engine.keyboardTarget(), nullptr) << "the keyboard is dismissed";

    // A new edit clears the stall at once: the next submission calls back again.
    wait(50);
    // The submission dismissed the keyboard, so the field has to take it back before type can
    // reach it.
    fieldOf(input).takeKeyboard();
    type("c");
    submit();
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(TextInputTest, EndingTheEditByLosingTheKeyboardCallsBackAndClearEmptiesTheField) {
    TextInput input = open([&](TextInputParams& p) { p.text = "12"; p.clear = true; });
    type("3");
    auto other = engine::TextField::make(engine, 300, 80);
    sceneView().insert(other);
    other->takeKeyboard();  // the field loses the keyboard: its edit ends
    // Losing the keyboard is reported as submitted, just like the return key, and the callback
    // gets the text from before the field is emptied.
    EXPECT_EQ(calls, (std::vector<Call>{{"123", true}}));
    EXPECT_EQ(fieldOf(input).text(), "");
}

TEST_F(TextInputTest, NokbsetLeavesTheKeyboardAloneAndAClosedInputNeverCallsBack) {
    TextInput quiet = open([&](TextInputParams& p) { p.text = "kept"; p.nokbset = true; });
    EXPECT_EQ(engine.keyboardTarget(), nullptr);
    EXPECT_EQ(fieldOf(quiet).text(), "kept");

    TextInput input = open([&](TextInputParams& p) { p.header = "Indicator value"; });
    type("42");
    // The back key closes what the cleanup slot holds, so the input's group is put there by hand.
    tk.overlays.cleanup = input.group;
    installBackKey(tk, [] { return std::string("indicators"); });
    pressBack();
    EXPECT_TRUE(input.group->removed());
    EXPECT_EQ(engine.keyboardTarget(), nullptr);
    EXPECT_TRUE(calls.empty()) << "closing by the back key is no submission";
    EXPECT_FALSE(engine.exitRequested());
}

TEST_F(TextInputTest, HeaderPanelFieldAndPlacementFollowTheScreen) {
    const engine::ScreenMetrics& m = metrics();
    TextInput input = open([&](TextInputParams& p) { p.width = 216; p.fsize = 84; p.header = "Base value"; });
    const double height = 0.48 * m.FULLHGT;
    // Below the given place where the panel would reach above the screen's top edge.
    const double yloc = std::max(0.17 * m.FULLHGT - m.HEXTRA, m.TOPEDGE + 20 + height / 2);
    const engine::Bounds panel = input.panel->contentBounds();
    EXPECT_NEAR(panel.width(), 0.75 * m.WIDTH, 1);
    EXPECT_NEAR(panel.height(), height, 1);
    EXPECT_NEAR(panel.center().y, yloc, 1);
    EXPECT_GE(panel.top, m.TOPEDGE) << "wholly on the screen";
    // The field sits below the panel's centre by three tenths of the panel's height.
    EXPECT_NEAR(input.field->y, yloc + 0.3 * height, 1e-9);
    EXPECT_NEAR(fieldOf(input).width(), 216, 1e-9);
    EXPECT_NEAR(fieldOf(input).height(), 84, 1e-9);
    EXPECT_NEAR(find("header")->y, yloc - 100, 1e-9);
    EXPECT_TRUE(shown("touchCover"));
    input.group->removeSelf();

    TextInput deep = open([&](TextInputParams& p) { p.yloc = 1500; p.height = 1200; p.header = "Low"; });
    // 620 is half the panel's height of 1200 plus a margin of 20: the highest centre that keeps
    // the top below the screen's edge.
    EXPECT_NEAR(deep.panel->contentBounds().center().y, std::max(0.3 * m.FULLHGT, m.TOPEDGE + 620), 1)
        << "a deep input is raised, as far as the top edge lets it";
    // Read before the tap, because the tap may move the panel.
    const double bottom = deep.panel->contentBounds().bottom;
    tap(deep.panel->contentBounds().left + 30, deep.panel->contentBounds().top + 30);
    const double limit = 0.5 * m.FULLHGT;
    // A lower edge already above half the screen stays where it is. 1220 is the whole height plus
    // the margin of 20, the least the lower edge can be.
    EXPECT_NEAR(deep.panel->contentBounds().bottom, std::max(std::min(bottom, limit), m.TOPEDGE + 1220), 1)
        << "a tap lifts its lower edge, never its top past the screen's";
    deep.group->removeSelf();

    // On a screen too low for it the panel is shortened to fit.
    TextInput tall = open([&](TextInputParams& p) { p.height = 5000; p.header = "Tall"; });
    EXPECT_GE(tall.panel->contentBounds().top, m.TOPEDGE);
    EXPECT_LE(tall.panel->contentBounds().bottom, m.BOTEDGE);
}

TEST_F(TextInputTest, AnyTextIsCutAtWholeCharactersOrKeptWhole) {
    std::string huge;
    while (huge.size() < 10000) huge += "Symptom 😀 שלום مرحبا ";
    const std::string texts[] = {"", huge, "👩‍👩‍👧‍👦🏳️‍🌈", "שלום עולם", std::string(10000, 'W')};
    for (const std::string& text : texts) {
        // Each text starts from an empty record, so the count of two below means one call from
        // each input and none from removing the first.
        calls.clear();
        TextInput limited = open([&](TextInputParams& p) { p.tmax = 25; });
        type(text);
        // The expected cut comes from firstCharacters, which is itself checked against literal
        // text after the loop.
        EXPECT_EQ(fieldOf(limited).text(), firstCharacters(text, 25));
        EXPECT_LE(characterCount(fieldOf(limited).text()), 25u);
        submit();
        limited.group->removeSelf();

        TextInput whole = open([&](TextInputParams& p) { p.text = text; });
        submit();
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[1].text, text) << "without tmax nothing is cut";
        whole.group->removeSelf();
        wait(300);
    }
    // The four characters take 1, 2, 4 and 1 bytes, so a count of bytes would give 8 and cut
    // within the emoji.
    EXPECT_EQ(firstCharacters("aé😀b", 3), "aé😀");
    EXPECT_EQ(characterCount("aé😀b"), 4u);
}

// Adds the note editor to the input fixture. Its callback has no submitted flag and fires on
// saving, so the notes go to a list of their own, and an empty list shows that closing saved
// nothing.
class TextEditorTest : public TextInputTest {
protected:
    TextEditor openEditor(const std::string& oldtext, bool notext = false) {
        return textEditor(tk, "Notes", oldtext, [this](const std::string& text) { saved.push_back(text); }, 0, notext);
    }
    // Not for an editor opened with notext, which shows no box.
    engine::TextBox& boxOf(const TextEditor& editor) { return static_cast<engine::TextBox&>(*editor.box); }
    std::vector<std::string> saved;
};

TEST_F(TextEditorTest, SaveReturnsWhatTheBoxHoldsAndPutsEverythingBack) {
    TextEditor editor = openEditor("slept badly");
    EXPECT_TRUE(OverlaySlots::holds(tk.overlays.APPeditGroup));
    ASSERT_TRUE(boxOf(editor).hasKeyboard()) << "the keyboard is the box's as it opens";
    // Kept from before the tap, to show that the view was lifted on opening and is not lifted a
    // second time.
    const double top = editor.box->contentBounds().top;
    EXPECT_NEAR(top, metrics().TOPEDGE + 0.12 * metrics().HEIGHT, 1) << "the view is lifted above the keyboard";
    tap(*editor.box);
    EXPECT_DOUBLE_EQ(editor.box->contentBounds().top, top) << "a click in the box moves nothing";
    type(", woke at 4");
    tap(*find("save"));
    EXPECT_EQ(saved, (std::vector<std::string>{"slept badly, woke at 4"}));
    EXPECT_TRUE(editor.group->removed());
    EXPECT_FALSE(tk.overlays.APPeditGroup);
    EXPECT_EQ(engine.keyboardTarget(), nullptr);
    EXPECT_EQ(sceneView().y, 0);

    openEditor("unchanged");
    tap(*find("save"));
    EXPECT_EQ(saved.back(), "unchanged");
    // With notext there is no box to read, so saving hands back the old text as it was given.
    openEditor("ignored", true);
    EXPECT_FALSE(shown("textBox"));
    tap(*find("save"));
    EXPECT_EQ(saved.back(), "ignored");
}

TEST_F(TextEditorTest, ExitIconAndBackKeyCloseWithoutSavingAndTheNextBackKeyExits) {
    TextEditor editor = openEditor("old");
    tap(*editor.box);
    type(" new");
    tap(*find("exit"));
    EXPECT_TRUE(saved.empty());
    EXPECT_FALSE(tk.overlays.APPeditGroup);
    EXPECT_EQ(sceneView().y, 0);
    EXPECT_EQ(engine.keyboardTarget(), nullptr);

    installBackKey(tk, [] { return std::string("indicators"); });
    editor = openEditor("old");
    tap(*editor.box);
    pressBack();
    EXPECT_TRUE(editor.group->removed());
    EXPECT_EQ(sceneView().y, 0);
    EXPECT_FALSE(engine.exitRequested()) << "the first press closes the editor and stays";
    // With the editor gone there is no overlay left to close, and the scene reported is the home
    // scene, so this press leaves the program.
    pressBack();
    EXPECT_TRUE(engine.exitRequested());
    EXPECT_TRUE(saved.empty());
}

TEST_F(TextEditorTest, PanelFollowsExtraAndAnyNoteComesBackWhole) {
    const engine::ScreenMetrics& m = metrics();
    // The callback is empty, so this editor is only measured and then removed, never saved.
    TextEditor tall = textEditor(tk, "Header text for graph pages", "", {}, 200);
    const engine::Bounds panel = find("panel")->contentBounds();
    EXPECT_NEAR(panel.width(), 0.9 * m.WIDTH, 1);
    EXPECT_NEAR(panel.height(), m.HEIGHT / 2 + 200, 1);
    // Bounds are in screen coordinates, so the view's lift is taken off first. The centre is half
    // of HEIGHT / 2 + 200, which puts the panel's top at the view's own top.
    EXPECT_NEAR(panel.center().y - sceneView().y, m.HEIGHT / 4 + 100, 1) << "in the view, lifted for the keyboard";
    EXPECT_NEAR(tall.box->contentBounds().width(), 0.75 * m.WIDTH, 1);
    EXPECT_NEAR(tall.box->contentBounds().height(), m.HEIGHT / 3.2, 1);
    tall.group->removeSelf();

    std::string huge;
    while (huge.size() < 10000) huge += "Line of a long note 😀 שלום\n";
    for (const std::string& note : {std::string(), huge, std::string("مرحبا 👩‍👩‍👧‍👦"), std::string(10000, 'W')}) {
        TextEditor editor = openEditor("");
        tap(*editor.box);
        type(note);
        tap(*find("save"));
        // Neighbouring notes differ, so a save that failed to call back would leave the previous
        // note here and be noticed.
        EXPECT_EQ(saved.back(), note);
    }
}

}  // namespace
}  // namespace qv::testing
