/*
 * Drives a one-line field and a multi-line box as a user would, and checks the text, caret,
 * notices and drawn pixels. A tap or takeKeyboard makes an editor the engine's keyboard target;
 * typed text and keys then go to that target, and it reports began, editing, submitted and ended
 * to its listeners. There is one target at a time, so giving the keyboard to one editor ends the
 * other. Caret offsets count UTF-8 bytes, while positions in an editing notice count characters.
 */
#include "engine/widgets/text_field.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/renderer.h"
#include "engine_fixture.h"
#include "pixel_checks.h"

namespace engine {
namespace {

using testing::EngineFixture;

// A field and a box on the stage, each recording what its listener heard as "phase:text".
struct TextEntry : ::testing::Test, EngineFixture {
    std::shared_ptr<TextField> field = TextField::make(engine, 600, 100);
    std::shared_ptr<TextBox> box = TextBox::make(engine, 800, 400);
    std::vector<std::string> heard;

    TextEntry() {
        field->x = 540, field->y = 300;
        box->x = 540, box->y = 900;
        engine.stage().insert(field);
        engine.stage().insert(box);
        for (TextEditor* editor : {static_cast<TextEditor*>(field.get()), static_cast<TextEditor*>(box.get())}) {
            const std::string who = editor == field.get() ? "field " : "box ";
            editor->setListener([this, who](const TextEditEvent& e) { heard.push_back(who + editPhaseName(e.phase) + ":" + e.text); });
        }
    }
    // What the shell and the runner do: act on whatever has the keyboard.
    void type(const std::string& text) {
        // A failed ASSERT leaves only this helper, not the calling test; it is here to keep a null
        // target from being used.
        ASSERT_NE(engine.keyboardTarget(), nullptr);
        engine.keyboardTarget()->typeText(text);
    }
    // Needs an editor that holds the keyboard, since the target is used directly.
    void key(const std::string& name) { engine.keyboardTarget()->editKey(name); }
};

using Heard = std::vector<std::string>;

// Searches depth first, the object itself included, and returns the first match or null. Tests use
// it to reach the caret and selection parts inside an editor; the pointer is good only while that
// part lives.
const DisplayObject* findNamed(const DisplayObject& object, const std::string& name) {
    if (object.name == name) return &object;
    if (const auto* group = dynamic_cast<const Group*>(&object))
        for (const auto& child : group->children())
            if (const DisplayObject* found = findNamed(*child, name)) return found;
    return nullptr;
}

TEST_F(TextEntry, PhasesRunBeganEditingSubmittedAndEndedWhenTheKeyboardMoves) {
    tap(540, 300);
    EXPECT_TRUE(field->hasKeyboard());
    type("a");
    type("bc");  // a paste arrives as one piece
    key("backspace");
    // Submitting leaves the keyboard with the field, so its ended notice comes only with the tap
    // below.
    engine.keyboardTarget()->submit();
    tap(540, 900);  // the box takes the keyboard: the field ends first
    EXPECT_TRUE(box->hasKeyboard());
    type("x");
    box->dismissKeyboard();
    EXPECT_EQ(engine.keyboardTarget(), nullptr);
    EXPECT_EQ(heard, (Heard{"field began:", "field editing:a", "field editing:abc", "field editing:ab", "field submitted:ab",
                            "field ended:ab", "box began:", "box editing:x", "box ended:x"}));
}

TEST_F(TextEntry, EditingNoticeTellsWhatChanged) {
    std::vector<TextEditEvent> edits;
    field->addEditListener([&](const TextEditEvent& e) {
        if (e.phase == EditPhase::Editing) edits.push_back(e);
    });
    // The listener is already attached, but setText sends no editing notice: the two counted later
    // are the typing and the backspace.
    field->setText("héllo");
    field->takeKeyboard();
    // A byte offset: h takes 1 byte and é takes 2. The notice below gives the same place as
    // character 2.
    field->setCaret(3);  // after "hé"
    type("😀!");
    key("backspace");
    ASSERT_EQ(edits.size(), 2u);
    EXPECT_EQ(edits[0].oldText, "héllo");
    EXPECT_EQ(edits[0].newCharacters, "😀!");
    EXPECT_EQ(edits[0].startPosition, 2u);
    EXPECT_EQ(edits[0].numDeleted, 0u);
    EXPECT_EQ(edits[1].text, "hé😀llo");
    EXPECT_EQ(edits[1].startPosition, 3u);
    EXPECT_EQ(edits[1].numDeleted, 1u);
}

// The journal keeps names to 25 characters by cutting the text from its editing listener.
TEST_F(TextEntry, ListenerCuttingTheTextWhileItIsEditedHolds) {
    auto cut = [](const std::string& text, size_t max) {
        // The offset is limited to the text's length, because the pointer walk does not stop at
        // the end by itself.
        const char* end = g_utf8_offset_to_pointer(text.c_str(), std::min<long>(max, g_utf8_strlen(text.c_str(), -1)));
        return std::string(text.c_str(), end);
    };
    // Takes the place of the fixture's recorder and changes the text in the middle of its own
    // notice. It does not call itself again, as setText sends no editing notice.
    field->setListener([&](const TextEditEvent& e) {
        if (e.phase == EditPhase::Editing && g_utf8_strlen(e.text.c_str(), -1) > 25) field->setText(cut(e.text, 25));
    });
    std::string seenLast;
    field->addEditListener([&](const TextEditEvent& e) { seenLast = e.text; });
    field->takeKeyboard();
    const std::string thirty = "Blood glucose after breakfast";  // 29 characters
    // Each substr is one character because the text is plain ASCII. From the 26th on, each one is
    // cut off again.
    for (size_t i = 0; i < thirty.size(); ++i) type(thirty.substr(i, 1));
    EXPECT_EQ(field->text(), "Blood glucose after break");
    EXPECT_EQ(seenLast, field->text()) << "later listeners see the cut text";
    type("xyz");
    EXPECT_EQ(field->text(), "Blood glucose after break");
    field->clearAll();
    type("😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀");  // 30 emoji pasted at once
    // These 25 emoji take 100 bytes; cutting at byte 25 instead would split the seventh one.
    EXPECT_EQ(g_utf8_strlen(field->text().c_str(), -1), 25);
    EXPECT_TRUE(g_utf8_validate(field->text().c_str(), -1, nullptr));
    type("a");
    // The "a" went in at byte 100 and was cut at once, so the caret must not stay at 101.
    EXPECT_EQ(field->caret(), field->text().size());
}

TEST_F(TextEntry, CursorKeysMoveByCharactersAndLines) {
    struct Case {
        std::string start;
        std::vector<std::string> keys;  // "+text" types text
        std::string want;
    };
    // setText leaves the caret at the end. In the third row home goes to 0, delete leaves "ello",
    // right steps past the e and backspace removes it, giving "llo".
    const std::vector<Case> cases = {
        {"hello", {"left", "left", "+X"}, "helXlo"},
        {"hello", {"home", "+A", "end", "+Z"}, "AhelloZ"},
        {"hello", {"home", "delete", "right", "backspace"}, "llo"},
        {"hello", {"delete", "right", "right"}, "hello"},  // nothing past the end
        {"a😀é", {"backspace", "backspace", "+b"}, "ab"},  // whole characters
        {"", {"backspace", "delete", "left", "home", "up", "down", "paste"}, ""},
        {"ab", {"up", "+1", "down", "+2"}, "1ab2"},  // a field: up = start, down = end
    };
    for (const auto& c : cases) {
        field->setText(c.start);
        field->takeKeyboard();
        for (const auto& k : c.keys) k[0] == '+' ? type(k.substr(1)) : key(k);
        EXPECT_EQ(field->text(), c.want) << c.start;
    }
}

// A text opened selected goes with the first keystroke; a cursor key or a tap keeps it.
TEST_F(TextEntry, ASelectedTextIsReplacedByTheFirstKeystrokeUnlessDeselected) {
    struct Case {
        std::string start;
        std::vector<std::string> keys;  // "+text" types text
        std::string want;
    };
    // With all selected, left and home go to the start, right and end to the end, and the text
    // stays. In the second row the 7 replaces "12.5" and the 0 is then simply added, giving "70".
    const std::vector<Case> cases = {
        {"?", {"+Pain"}, "Pain"},
        {"12.5", {"+7", "+0"}, "70"},
        {"12.5", {"backspace", "+3"}, "3"},
        {"12.5", {"delete"}, ""},
        {"12.5", {"right", "+1"}, "12.51"},
        {"12.5", {"end", "backspace"}, "12."},
        {"12.5", {"left", "+9"}, "912.5"},
        {"12.5", {"home", "+9"}, "912.5"},
    };
    for (const auto& c : cases) {
        field->setText(c.start);
        field->takeKeyboard();
        field->selectAll();
        EXPECT_TRUE(field->allSelected());
        EXPECT_TRUE(findNamed(*field, "selection")->isShown()) << "the field shows the selection";
        for (const auto& k : c.keys) k[0] == '+' ? type(k.substr(1)) : key(k);
        EXPECT_EQ(field->text(), c.want) << c.start;
        EXPECT_FALSE(field->allSelected());
        EXPECT_FALSE(findNamed(*field, "selection")->isShown());
    }
    field->setText("12.5");
    field->selectAll();
    tap(field->contentBounds().left + 14, 300);  // a tap inside: the caret goes there
    type("4");
    EXPECT_EQ(field->text(), "412.5");
}

TEST_F(TextEntry, FieldKeepsOneLineAndBoxTakesLineBreaks) {
    field->takeKeyboard();
    type("one\ntwo\r\nthree");
    field->submit();
    // Each \r and \n becomes a space of its own, so the \r\n leaves two.
    EXPECT_EQ(field->text(), "one two  three");
    box->takeKeyboard();
    type("one");
    box->submit();  // the return key
    type("two\r\nthree\rfour");
    EXPECT_EQ(box->text(), "one\ntwo\nthree\nfour");
    EXPECT_EQ(heard.back(), "box editing:" + box->text()) << "a box does not submit";
    // Up and down move between lines and keep the column as near as they can.
    box->setText("abc\ndef\nghi");
    // The line "def" starts at byte 4, so 5 is column 1; the same column is byte 1 in the first
    // line and byte 9 in the last.
    box->setCaret(5);  // after "d"
    key("up");
    EXPECT_EQ(box->caret(), 1u);  // after "a"
    key("down");
    key("down");
    EXPECT_EQ(box->caret(), 9u);  // after "g"
    // The first two reach the first line; the third has no line above and goes to the start of the
    // text.
    key("up");
    key("up");
    key("up");
    EXPECT_EQ(box->caret(), 0u);
    key("down");
    key("down");
    key("down");
    EXPECT_EQ(box->caret(), box->text().size());
}

TEST_F(TextEntry, TapPutsTheCaretWhereTheFingerIs) {
    field->setText("iiiiiiii WWWWWWWW");
    tap(field->contentBounds().left + 14, 300);
    EXPECT_EQ(field->caret(), 0u);
    tap(field->contentBounds().right - 20, 300);
    EXPECT_EQ(field->caret(), field->text().size());
}

TEST_F(TextEntry, RemovingAnEditorFromItsListenerEndsQuietlyAndFreesTheKeyboard) {
    // Replaces the fixture's listener, which is why the entries have no "field " in front.
    field->setListener([&](const TextEditEvent& e) {
        heard.push_back(std::string(editPhaseName(e.phase)) + ":" + e.text);
        if (e.phase == EditPhase::Submitted) field->removeSelf();
    });
    int later = 0;
    field->addEditListener([&](const TextEditEvent&) { ++later; });
    field->takeKeyboard();
    type("ok");
    field->submit();
    EXPECT_TRUE(field->removed());
    EXPECT_EQ(engine.keyboardTarget(), nullptr);
    EXPECT_EQ(later, 2) << "began and editing only: nothing is heard after the removal";
    // The fixture still holds the field, so it can be called after its removal; it must neither
    // send a notice nor take the keyboard.
    field->typeText("more");
    field->takeKeyboard();
    EXPECT_EQ(engine.keyboardTarget(), nullptr);
    EXPECT_EQ(heard, (Heard{"began:", "editing:ok", "submitted:ok"}));
}

// Long, emoji, right-to-left, mixed and broken texts: typed, moved through, drawn, never a crash.
TEST_F(TextEntry, HostileTextsAreEditedAndDrawnSafely) {
    Renderer renderer{ROZAZED_SOURCE_DIR "/assets", log};
    // The last two hold bytes that are not valid UTF-8 and a zero byte; the length 10 is passed
    // since the string would otherwise end at the zero.
    const std::vector<std::string> texts = {
        std::string(10000, 'w'),
        "😀👍🏽👨‍👩‍👧‍👦🇫🇷",
        "مرحبا بالعالم",
        "שלום abc 123 עולם",
        std::string("bad \xff\xfe bytes \xc3"),
        std::string("nul\0inside", 10),
    };
    for (TextEditor* editor : {static_cast<TextEditor*>(field.get()), static_cast<TextEditor*>(box.get())}) {
        for (const auto& text : texts) {
            editor->setText("");
            editor->takeKeyboard();
            type(text);
            ASSERT_TRUE(g_utf8_validate(editor->text().data(), static_cast<gssize>(editor->text().size()), nullptr));
            EXPECT_EQ(editor->text().find('\0'), std::string::npos);
            for (const char* k : {"left", "left", "up", "home", "right", "down", "end", "backspace", "delete"}) key(k);
            EXPECT_LE(editor->caret(), editor->text().size());
            const auto picture = testing::renderScreen(renderer, engine.root());
            EXPECT_GT(picture.width, 0);
        }
    }
    // The long line slid left so that the caret (at its end) stays inside the frame.
    field->setText(std::string(10000, 'w'));
    field->takeKeyboard();
    const DisplayObject* caret = findNamed(*field, "caret");
    ASSERT_NE(caret, nullptr);
    EXPECT_TRUE(caret->isShown());
    EXPECT_GT(caret->contentBounds().left, field->contentBounds().left);
    EXPECT_LT(caret->contentBounds().right, field->contentBounds().right);
}

TEST_F(TextEntry, FocusedFieldShowsTextAndCaretInsideItsFrame) {
    Renderer renderer{ROZAZED_SOURCE_DIR "/assets", log};
    field->setText("Queasy");
    const DisplayObject* caret = findNamed(*field, "caret");
    EXPECT_FALSE(caret->isShown()) << "no caret without the keyboard";
    field->takeKeyboard();
    const auto picture = testing::renderScreen(renderer, engine.root());
    const Bounds c = caret->contentBounds();
    EXPECT_TRUE(testing::colourNear(picture.at(c.center().x, c.center().y), {41, 128, 230}));
    // Dark ink of the text lies between the frame's left edge and the caret.
    int ink = 0;
    // Stops at the caret's left edge, because the caret's red of about 41 is under 100 too and
    // would be counted as ink.
    for (double x = field->contentBounds().left + 14; x < c.left; x += 2)
        for (double y = 270; y < 330; y += 2) ink += picture.at(x, y).r < 100;
    EXPECT_GT(ink, 50);
}

}  // namespace
}  // namespace engine
