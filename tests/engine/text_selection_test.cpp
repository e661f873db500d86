// Selection in the text field and box: mouse drags, double and triple clicks, Shift with the cursor
// keys, typing and deleting over a selection, the clipboard, the highlight, and the caret's blink.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/renderer.h"
#include "engine/widgets/text_boundaries.h"
#include "engine/widgets/scroll_view.h"
#include "engine/widgets/text_field.h"
#include "engine_fixture.h"
#include "pixel_checks.h"

namespace engine {
namespace {

using testing::EngineFixture;

const DisplayObject* findNamed(const DisplayObject& object, const std::string& name) {
    if (object.name == name) return &object;
    if (const auto* group = dynamic_cast<const Group*>(&object))
        for (const auto& child : group->children())
            if (const DisplayObject* found = findNamed(*child, name)) return found;
    return nullptr;
}

// The shown boxes of an editor's selection highlight, in content units.
std::vector<Bounds> highlight(const TextEditor& editor) {
    std::vector<Bounds> out;
    const auto* group = dynamic_cast<const Group*>(findNamed(editor, "selection"));
    if (!group || !group->isShown()) return out;
    for (const auto& box : group->children())
        if (box->isShown()) out.push_back(box->contentBounds());
    return out;
}

struct TextSelection : ::testing::Test, EngineFixture {
    std::shared_ptr<TextField> field = TextField::make(engine, 700, 100);
    std::shared_ptr<TextBox> box = TextBox::make(engine, 800, 400);
    std::vector<TextEditEvent> edits;

    TextSelection() {
        field->x = 540, field->y = 300;
        box->x = 540, box->y = 900;
        engine.stage().insert(field);
        engine.stage().insert(box);
        for (TextEditor* editor : {static_cast<TextEditor*>(field.get()), static_cast<TextEditor*>(box.get())})
            editor->addEditListener([this](const TextEditEvent& e) {
                if (e.phase == EditPhase::Editing) edits.push_back(e);
            });
    }

    // Where the caret stands before byte `at` of the editor's text (content units, mid-line).
    Point before(TextEditor& editor, size_t at) {
        const size_t anchor = editor.anchor(), caret = editor.caret();
        editor.setCaret(at);
        const Point p = findNamed(editor, "caret")->contentBounds().center();
        editor.select(anchor, caret);
        return p;
    }
    // The middle of the character that starts at byte `at`.
    Point on(TextEditor& editor, size_t at) {
        const Point from = before(editor, at), to = before(editor, nextCursorStop(editor.text(), at));
        return {(from.x + to.x) / 2, from.y};
    }
    void press(Point p) { engine.touch(1, TouchPhase::Began, p.x, p.y); }
    void drag(Point from, Point to) {
        press(from);
        for (int i = 1; i <= 4; ++i)
            engine.touch(1, TouchPhase::Moved, from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4);
        engine.touch(1, TouchPhase::Ended, to.x, to.y);
    }
    void click(Point p, int times) {
        for (int i = 0; i < times; ++i) {
            press(p);
            engine.touch(1, TouchPhase::Ended, p.x, p.y);
            engine.advance(clock, 120);
        }
    }
    void key(const std::string& name) { engine.keyboardTarget()->editKey(name); }
    void type(const std::string& text) { engine.keyboardTarget()->typeText(text); }
};

const std::string kNote = "Dizzy 👍🏽 after   café\nslept well";

TEST_F(TextSelection, MouseSelectsByDragDoubleAndTripleClick) {
    struct Case {
        std::string name;
        std::function<void(TextSelection&)> gesture;
        std::string selected;
    };
    const size_t after = kNote.find("after"), cafe = kNote.find("café"), emoji = kNote.find("👍🏽");
    const std::vector<Case> cases = {
        {"drag over a word", [&](TextSelection& t) { t.drag(t.before(*t.box, after), t.before(*t.box, after + 5)); }, "after"},
        {"drag backwards", [&](TextSelection& t) { t.drag(t.before(*t.box, cafe + 5), t.before(*t.box, after)); },
         "after   café"},
        {"drag onto the next line",
         [&](TextSelection& t) { t.drag(t.before(*t.box, cafe), t.before(*t.box, kNote.find("well"))); }, "café\nslept "},
        {"double click on a word", [&](TextSelection& t) { t.click(t.on(*t.box, cafe + 2), 2); }, "café"},
        {"double click on spaces", [&](TextSelection& t) { t.click(t.on(*t.box, after + 6), 2); }, "   "},
        {"double click on an emoji", [&](TextSelection& t) { t.click(t.on(*t.box, emoji), 2); }, "👍🏽"},
        {"double click then drag", [&](TextSelection& t) {
             t.click(t.on(*t.box, after + 1), 1);
             t.press(t.on(*t.box, after + 1));
             t.engine.touch(1, TouchPhase::Moved, t.before(*t.box, cafe + 2).x, t.before(*t.box, cafe + 2).y);
             t.engine.touch(1, TouchPhase::Ended, 0, 0);
         }, "after   ca"},
        {"triple click takes the line", [&](TextSelection& t) { t.click(t.on(*t.box, 1), 3); }, "Dizzy 👍🏽 after   café"},
        {"slow clicks are two single clicks", [&](TextSelection& t) {
             t.click(t.on(*t.box, cafe + 2), 1);
             t.engine.advance(t.clock, TextEditor::kMultiClickMs);
             t.click(t.on(*t.box, cafe + 2), 1);
         }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        box->setText(kNote);
        box->takeKeyboard();
        engine.advance(clock, 1000);  // no click before this one counts
        c.gesture(*this);
        EXPECT_TRUE(box->hasKeyboard());
        EXPECT_EQ(box->selectedText(), c.selected);
        EXPECT_EQ(highlight(*box).empty(), c.selected.empty()) << "the highlight shows what is selected";
        EXPECT_EQ(findNamed(*box, "caret")->isShown(), c.selected.empty()) << "no caret beside a selection";
    }
    // A press on an editor without the keyboard gives it the keyboard and starts the selection there.
    field->setText("Queasy before lunch");
    const Point start = before(*field, 0), end = before(*field, 6);
    box->takeKeyboard();
    drag(start, end);
    EXPECT_TRUE(field->hasKeyboard());
    EXPECT_EQ(field->selectedText(), "Queasy");
}

// In a scrolling view a drag that begins on a field without the keyboard moves the view, as a
// finger expects; once the field has the keyboard a drag selects.
TEST_F(TextSelection, InAScrollingViewAFieldSelectsOnlyOnceItHasTheKeyboard) {
    auto view = ScrollView::make(engine, 1000, 600);
    view->x = 540, view->y = 1500;
    engine.stage().insert(view);
    view->content().newRect(500, 1000, 1000, 2000);  // 2000 tall in a 600 frame
    auto inner = TextField::make(engine, 700, 100);
    inner->x = 500, inner->y = 100;
    view->content().insert(inner);
    inner->setText("Pain in the left knee");
    const Point start = before(*inner, 0), end = before(*inner, 4);
    drag({start.x, start.y}, {end.x, start.y - 200});
    EXPECT_GT(view->scrollY(), 100) << "the view moved";
    EXPECT_FALSE(inner->hasKeyboard());
    view->scrollTo(0);
    click(start, 1);  // a tap gives it the keyboard
    ASSERT_TRUE(inner->hasKeyboard());
    engine.advance(clock, 1000);
    drag(start, end);
    EXPECT_EQ(inner->selectedText(), "Pain");
    EXPECT_DOUBLE_EQ(view->scrollY(), 0);
}

TEST_F(TextSelection, ShiftWithTheCursorKeysMovesOneEndByWholeCharacters) {
    struct Case {
        std::string text;
        size_t caret;
        std::vector<std::string> keys;
        std::string selected;
        size_t anchor;
    };
    const std::string mixed = "aé👍🏽👨‍👩‍👧b";
    const std::vector<Case> cases = {
        {mixed, 0, {"shift+right", "shift+right"}, "aé", 0},
        {mixed, 0, {"shift+right", "shift+right", "shift+right"}, "aé👍🏽", 0},  // the skin tone goes with its hand
        {mixed, mixed.size(), {"shift+left", "shift+left"}, "👨‍👩‍👧b", mixed.size()},  // one family, joined
        {mixed, 1, {"shift+end"}, mixed.substr(1), 1},
        {mixed, 3, {"shift+home", "shift+right"}, "é", 3},  // the anchor stays where the selection began
        {mixed, 3, {"shift+right", "shift+left", "shift+left"}, "é", 3},  // back over the anchor
        {"abc\nabc\nabc", 5, {"shift+down"}, "bc\na", 5},  // the box keeps the column
        {"abc\nabc\nabc", 5, {"shift+up", "shift+up"}, "abc\na", 5},
        {"one\ntwo", 2, {"shift+right", "shift+right", "shift+right"}, "e\nt", 2},  // a line break is one step
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " " + std::to_string(c.caret) + " " + c.keys.back());
        box->setText(c.text);
        box->takeKeyboard();
        box->setCaret(c.caret);
        for (const auto& k : c.keys) key(k);
        EXPECT_EQ(box->selectedText(), c.selected);
        EXPECT_EQ(box->anchor(), c.anchor);
    }
    // A plain arrow ends the selection at its own edge; Home and End go from the caret.
    box->setText(mixed);
    box->select(1, 3);
    key("left");
    EXPECT_FALSE(box->hasSelection());
    EXPECT_EQ(box->caret(), 1u);
    box->select(3, 1);
    key("right");
    EXPECT_EQ(box->caret(), 3u);
    box->select(1, 3);
    key("end");
    EXPECT_EQ(box->caret(), mixed.size());
    EXPECT_FALSE(box->hasSelection());
}

// Desktop editing: Ctrl+Left and Ctrl+Right go by words (with Shift they select), Home and End
// keep to the line as the box wraps it, and Shift with a click reaches from the anchor.
TEST_F(TextSelection, WordKeysHomeEndOnTheWrappedLineAndShiftClick) {
    struct Case {
        std::string text;
        size_t caret;
        std::vector<std::string> keys;
        size_t wantCaret, wantAnchor;
    };
    const std::string words = "Dizzy 👍🏽 after   café\nslept well";
    const size_t after = words.find("after"), cafe = words.find("café"), slept = words.find("slept");
    const std::vector<Case> cases = {
        {words, 0, {"wordright"}, 5, 5},                                    // the end of "Dizzy"
        {words, 5, {"wordright"}, after + 5, after + 5},                    // the thumb is no word
        {words, after, {"wordright", "wordright"}, cafe + 5, cafe + 5},     // "after", then "café"
        {words, cafe + 5, {"wordright"}, slept + 5, slept + 5},             // across the line break
        {words, words.size(), {"wordleft"}, words.find("well"), words.find("well")},
        {words, slept, {"wordleft"}, cafe, cafe},                           // back across the line break
        {words, cafe + 2, {"wordleft", "wordleft"}, after, after},
        {words, 0, {"wordleft"}, 0, 0},
        {words, words.size(), {"wordright"}, words.size(), words.size()},
        {words, after, {"shift+wordright", "shift+wordright"}, cafe + 5, after},
        {words, cafe + 5, {"shift+wordleft"}, cafe, cafe + 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.caret) + " " + c.keys.back());
        box->setText(c.text);
        box->takeKeyboard();
        box->setCaret(c.caret);
        for (const auto& k : c.keys) key(k);
        EXPECT_EQ(box->caret(), c.wantCaret);
        EXPECT_EQ(box->anchor(), c.wantAnchor);
    }

    // A note longer than the box is wide: Home and End stay on the shown line.
    std::string longNote;
    for (int i = 0; i < 12; ++i) longNote += "word" + std::to_string(i) + " ";
    longNote += "end";
    box->setText(longNote);
    box->takeKeyboard();
    const size_t middle = longNote.find("word9");  // on the second line
    box->setCaret(middle);
    const double lineY = findNamed(*box, "caret")->contentBounds().center().y;
    key("home");
    const size_t home = box->caret();
    EXPECT_GT(home, 0u) << "not the start of the whole note";
    EXPECT_LE(home, middle);
    EXPECT_DOUBLE_EQ(findNamed(*box, "caret")->contentBounds().center().y, lineY);
    key("end");
    EXPECT_GT(box->caret(), middle);
    EXPECT_LT(box->caret(), longNote.size()) << "not the end of the whole note";
    EXPECT_DOUBLE_EQ(findNamed(*box, "caret")->contentBounds().center().y, lineY) << "the caret stays on the line";
    key("shift+home");
    EXPECT_EQ(box->selectionStart(), home);
    // A field is one line: Home and End go to its ends.
    field->setText("one two");
    field->takeKeyboard();
    field->setCaret(4);
    key("home");
    EXPECT_EQ(field->caret(), 0u);

    // Shift+click extends from where the selection began; a plain click ends it.
    box->setText(words);
    box->takeKeyboard();
    engine.advance(clock, 1000);
    box->setCaret(after);
    engine.setShiftHeld(true);
    click(before(*box, cafe), 1);
    EXPECT_EQ(box->selectedText(), "after   ");
    engine.advance(clock, 1000);
    click(before(*box, slept), 1);
    EXPECT_EQ(box->selectedText(), "after   café\n") << "the anchor stays where it began";
    engine.setShiftHeld(false);
    engine.advance(clock, 1000);
    click(before(*box, cafe), 1);
    EXPECT_FALSE(box->hasSelection());
}

TEST_F(TextSelection, TypingPastingAndDeletingReplaceTheSelectionThroughTheEditPath) {
    struct Case {
        size_t anchor, caret;
        std::string action;  // "+text" types text; else an editing key
        std::string want;
        size_t startPosition, numDeleted;  // characters, as the editing notice tells them
    };
    const std::string text = "héllo wörld";  // é and ö are two bytes each
    const std::vector<Case> cases = {
        {0, 6, "+Hi", "Hi wörld", 0, 5},
        {13, 7, "+W", "héllo W", 6, 5},  // caret before the anchor
        {0, 6, "backspace", " wörld", 0, 5},
        {7, 13, "delete", "héllo ", 6, 5},
        {6, 7, "+\n", "héllo wörld", 5, 1},  // a field turns a typed line break into a space
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        field->setText(text);
        field->takeKeyboard();
        field->select(c.anchor, c.caret);
        edits.clear();
        c.action[0] == '+' ? type(c.action.substr(1)) : key(c.action);
        EXPECT_EQ(field->text(), c.want);
        EXPECT_FALSE(field->hasSelection());
        ASSERT_EQ(edits.size(), 1u);
        EXPECT_EQ(edits[0].startPosition, c.startPosition);
        EXPECT_EQ(edits[0].numDeleted, c.numDeleted);
    }
}

TEST_F(TextSelection, CopyCutAndPasteGoThroughTheClipboard) {
    box->setText("Headache 😣 all morning");
    box->takeKeyboard();
    engine.clipboard().setText("kept");
    key("copy");  // nothing selected: the clipboard keeps what it had
    key("cut");
    EXPECT_EQ(engine.clipboard().text(), "kept");
    EXPECT_TRUE(edits.empty());

    const size_t face = box->text().find("😣");
    box->select(face, face + std::string("😣 all").size());
    key("copy");
    EXPECT_EQ(engine.clipboard().text(), "😣 all");
    EXPECT_EQ(box->text(), "Headache 😣 all morning");
    key("cut");
    EXPECT_EQ(box->text(), "Headache  morning");
    ASSERT_EQ(edits.size(), 1u) << "a cut is an edit as typing is";
    EXPECT_EQ(edits[0].text, "Headache  morning");
    EXPECT_EQ(edits[0].numDeleted, 5u);
    key("end");
    key("paste");
    EXPECT_EQ(box->text(), "Headache  morning😣 all");
    key("shift+left");
    engine.clipboard().setText("");
    key("shift+delete");  // cuts a selection
    EXPECT_EQ(engine.clipboard().text(), "l");
    key("home");
    key("shift+delete");  // without one it deletes as Delete does
    EXPECT_EQ(box->text(), "eadache  morning😣 al");
    EXPECT_EQ(engine.clipboard().text(), "l");
    key("selectall");
    EXPECT_TRUE(box->allSelected());
    engine.clipboard().setText("Fine\r\nnow");
    key("paste");  // pasted over the whole text, its line end made the box's own
    EXPECT_EQ(box->text(), "Fine\nnow");
    field->takeKeyboard();
    key("paste");
    EXPECT_EQ(field->text(), "Fine  now") << "a field pastes one line";
}

TEST_F(TextSelection, TheHighlightCoversTheSelectedTextLineByLine) {
    Renderer renderer{ROZAZED_SOURCE_DIR "/assets", log};
    box->setText("first line\nsecond line");
    box->takeKeyboard();
    box->select(box->text().find("line"), box->text().find("second") + 3);  // "line\nsec"
    const std::vector<Bounds> boxes = highlight(*box);
    ASSERT_EQ(boxes.size(), 2u);
    const Point lineStart = before(*box, box->text().find("line")), secEnd = before(*box, box->text().find("ond"));
    EXPECT_NEAR(boxes[0].left, lineStart.x, 2);
    EXPECT_NEAR(boxes[0].right, box->contentBounds().right - 12, 2) << "a selected line end reaches across the box";
    EXPECT_NEAR(boxes[1].left, box->contentBounds().left + 12, 2);
    EXPECT_NEAR(boxes[1].right, secEnd.x, 2);
    EXPECT_LT(boxes[0].bottom, boxes[1].top + 1);
    // Drawn behind the text in the focus colour, see-through: white there turns pale blue.
    const auto picture = testing::renderScreen(renderer, engine.root());
    const double y = boxes[0].top + 1;  // above the letters' tops
    EXPECT_TRUE(testing::colourNear(picture.at(boxes[0].right - 20, y), {180, 210, 246}, 20));
    EXPECT_TRUE(testing::colourNear(picture.at(boxes[0].left - 20, y), {255, 255, 255})) << "nothing before the selection";
    // One field line: its boxes sit on the line, between the carets at the selection's ends.
    field->setText("Queasy before lunch");
    field->takeKeyboard();
    field->select(7, 13);
    const std::vector<Bounds> fieldBoxes = highlight(*field);
    ASSERT_EQ(fieldBoxes.size(), 1u);
    EXPECT_NEAR(fieldBoxes[0].left, before(*field, 7).x, 2);
    EXPECT_NEAR(fieldBoxes[0].right, before(*field, 13).x, 2);
    EXPECT_TRUE(fieldBoxes[0].contains(before(*field, 10)));
    field->releaseKeyboard();
    EXPECT_TRUE(highlight(*field).empty()) << "a field without the keyboard shows no selection";
}

TEST_F(TextSelection, ALongSelectionInALongNoteBuildsBoxesOnlyForTheShownLines) {
    std::string note;
    for (int i = 0; i < 3000; ++i) note += "Day " + std::to_string(i) + ": slept badly, headache by noon\n";
    box->setText(note);
    box->takeKeyboard();
    box->selectAll();
    const auto* group = dynamic_cast<const Group*>(findNamed(*box, "selection"));
    ASSERT_NE(group, nullptr);
    const auto shown = highlight(*box);
    EXPECT_GE(shown.size(), 5u);
    EXPECT_LE(group->children().size(), 20u) << "a 400-unit box shows about eight lines";
    for (const Bounds& b : shown) EXPECT_LT(b.top, box->contentBounds().bottom + 60);
    key("shift+up");  // one line less, still as cheap
    EXPECT_LE(group->children().size(), 20u);
    EXPECT_TRUE(box->hasSelection());
}

TEST_F(TextSelection, TheCaretBlinksOnTheEnginesClockAndStaysOnWhileTyping) {
    const DisplayObject* caret = findNamed(*field, "caret");
    field->takeKeyboard();
    const auto shownAt = [&](int64_t ms) {
        engine.advance(clock, ms);
        return caret->isShown();
    };
    EXPECT_TRUE(caret->isShown());
    EXPECT_TRUE(shownAt(TextEditor::kBlinkMs - 1));
    EXPECT_FALSE(shownAt(1)) << "off after 530 ms";
    EXPECT_TRUE(shownAt(TextEditor::kBlinkMs)) << "on again 530 ms later";
    EXPECT_FALSE(shownAt(TextEditor::kBlinkMs));
    type("a");
    EXPECT_TRUE(caret->isShown()) << "a keystroke brings the caret back at once";
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(shownAt(400)) << "typing faster than the blink keeps it on";
        type("b");
    }
    EXPECT_TRUE(shownAt(TextEditor::kBlinkMs - 1));
    EXPECT_FALSE(shownAt(1));
    // Left alone it stops blinking, on, and asks for no more frames.
    engine.advance(clock, TextEditor::kBlinkStopMs + TextEditor::kBlinkMs);
    EXPECT_TRUE(caret->isShown());
    EXPECT_FALSE(engine.nextWakeMs()) << "no timer is left to wake the loop";
    key("left");
    EXPECT_TRUE(engine.nextWakeMs()) << "a caret move starts the blink again";
    field->releaseKeyboard();
    EXPECT_FALSE(caret->isShown());
    EXPECT_FALSE(engine.nextWakeMs()) << "without the keyboard nothing blinks";
    // Removed while blinking: its timer goes with it.
    box->takeKeyboard();
    box->removeSelf();
    EXPECT_FALSE(engine.nextWakeMs());
}

}  // namespace
}  // namespace engine
