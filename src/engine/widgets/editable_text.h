#pragma once
// What the one-line text field and the multi-line text box share: the edited text and its caret,
// the keyboard focus, the editing keys and the notices sent to listeners. Both are drawn in the
// canvas with the engine's own display objects, so screenshots and dumps show them.
//
// The group's origin is the centre of the frame; the frame is width x height content units.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace engine {

class TextEditor;

enum class EditPhase { Began, Editing, Submitted, Ended };
const char* editPhaseName(EditPhase phase);  // "began", "editing", "submitted", "ended"

struct TextEditEvent {
    EditPhase phase = EditPhase::Began;
    std::string text;           // the text now (editing: after the change)
    // Editing only: what changed.
    std::string oldText;
    std::string newCharacters;  // typed or pasted; empty for a deletion
    size_t startPosition = 0;   // characters before the change
    size_t numDeleted = 0;      // characters removed
    TextEditor* target = nullptr;
};

// Listeners may change the text (setText) or remove the editor while they run.
using TextEditListener = std::function<void(const TextEditEvent&)>;

class TextEditor : public Group, public KeyboardTarget {
public:
    ~TextEditor() override;

    const std::string& text() const { return text_; }
    // Replaces the text (invalid UTF-8 is repaired) and puts the caret at its end. No notice.
    void setText(const std::string& text);
    // The caret as a byte offset into text(). Placing the caret ends a selection.
    size_t caret() const { return caret_; }
    void setCaret(size_t byteOffset);
    // The selection runs from the anchor (where it began) to the caret (its moving end); both are
    // character boundaries. Typed text, a paste, Backspace and Delete replace it; a cut takes it.
    size_t anchor() const { return anchor_; }
    size_t selectionStart() const { return std::min(anchor_, caret_); }
    size_t selectionEnd() const { return std::max(anchor_, caret_); }
    bool hasSelection() const { return anchor_ != caret_; }
    std::string selectedText() const { return text_.substr(selectionStart(), selectionEnd() - selectionStart()); }
    // Selects from anchor to caret (byte offsets, moved back to character boundaries).
    void select(size_t anchor, size_t caret);
    // The whole text selected, the caret at its end: the next typed text or deletion replaces it.
    void selectAll();
    bool allSelected() const { return !text_.empty() && selectionStart() == 0 && selectionEnd() == text_.size(); }
    // Whether the caret is drawn now (it blinks while the editor has the keyboard).
    bool caretShown() const;

    // The caret blinks kBlinkMs on, kBlinkMs off on the engine's clock; it stays on while the
    // text or the caret changes and for kBlinkMs after, and stops (on) after kBlinkStopMs without
    // either, so an idle window draws nothing more.
    static constexpr int64_t kBlinkMs = 530;
    static constexpr int64_t kBlinkStopMs = 10000;
    // Presses this close in time and place count as a double (or triple) click.
    static constexpr int64_t kMultiClickMs = 500;
    static constexpr double kMultiClickUnits = 30;

    // Takes the keyboard (began); the editor that had it ends first. A tap on the frame does this.
    void takeKeyboard();
    // Gives the keyboard up (ended) when this editor has it.
    void releaseKeyboard();
    bool hasKeyboard() const { return engine_.keyboardTarget() == this; }
    // Hides the keyboard, ending whichever editor has it (this one or another).
    void dismissKeyboard() { hideKeyboard(engine_); }
    static void hideKeyboard(Engine& engine);

    // The editor's own listener (one; a new one replaces it). Runs before added listeners.
    void setListener(TextEditListener listener);
    ListenerId addEditListener(TextEditListener listener);
    void removeEditListener(ListenerId id);

    // Look. Call refresh() after changing any of these.
    double width() const { return width_; }
    double height() const { return height_; }
    std::string font = "Roboto-Regular";
    double fontSize = 40;
    Color textColor{0.1, 0.1, 0.1, 1};
    Color frameColor{1, 1, 1, 1};
    Color borderColor{0.6, 0.6, 0.6, 1};
    Color focusColor{0.16, 0.5, 0.9, 1};
    std::string placeholder;  // shown grey while the text is empty
    void refresh() { layout(); }

    // KeyboardTarget.
    void typeText(const std::string& utf8) override;
    void clearAll() override;
    void submit() override;
    void editKey(const std::string& key) override;

protected:
    TextEditor(Engine& engine, double width, double height);
    // Builds the frame and text objects; called by the subclass's maker once the object is shared.
    void build();
    // Subclasses place the text, the caret and the placeholder for the present state.
    virtual void layout() = 0;
    // Characters as this kind of editor accepts them (a field drops line breaks).
    virtual std::string acceptTyped(std::string utf8) const = 0;
    // The return key: a field submits, a box may insert a line break.
    virtual void returnKey() = 0;
    // Where up or down a line from the caret is (boxes); fields go to the start or end.
    virtual size_t verticalTarget(int direction) const = 0;
    // The caret position for a tap at a point in the group's coordinates.
    virtual size_t caretForTap(Point local) const = 0;
    // The start of the character under a point in the group's coordinates.
    virtual size_t characterForTap(Point local) const = 0;
    // The line Home and End go to the ends of, as [start, end): between line breaks, unless the
    // editor wraps its lines on screen.
    virtual std::pair<size_t, size_t> homeEndLine(size_t byteOffset) const;
    // The object that shows the text (a plain Text unless the editor keeps its layout).
    virtual std::shared_ptr<Text> makeTextObject() const;
    void onRemoved() override;

    // Sets the frame, colours, fonts, texts and caret visibility from the present state; the
    // subclass's layout() then places the text and the caret.
    void styleParts();
    void notify(EditPhase phase);
    // Replaces [from, to) of the text with inserted and sends the editing notice.
    void replaceRange(size_t from, size_t to, const std::string& inserted);
    // Shows the selection as these boxes (scroller coordinates), or none.
    void showSelection(const std::vector<Bounds>& runs);

    Engine& engine_;
    double width_, height_;
    double padding_ = 12;
    std::shared_ptr<Rect> frame_;
    std::shared_ptr<Group> textArea_;   // clipped to the inside of the frame
    std::shared_ptr<Group> scroller_;   // moved to keep the caret in view
    std::shared_ptr<Text> textObject_;
    std::shared_ptr<Text> placeholderObject_;
    std::shared_ptr<Rect> caretObject_;
    std::shared_ptr<Group> selectionObject_;  // boxes behind the text; placed by the field's layout

private:
    void loseKeyboard();
    bool onFrameTouch(const TouchEvent& event);
    // Moves the caret to byteOffset, keeping the anchor when extending the selection.
    void moveCaret(size_t byteOffset, bool extend);
    void deleteSelection();
    void copySelection();
    // The caret on and the blink started again (or stopped without the keyboard).
    void restartBlink();
    void blink();
    void showCaret();
    // Calls every listener with event (its text refreshed before each), stopping when removed.
    void tellListeners(TextEditEvent& event);
    std::string text_;
    size_t caret_ = 0, anchor_ = 0;
    bool caretOn_ = true;
    TimerId blinkTimer_ = 0;
    int64_t lastChangeMs_ = 0;
    // The press being followed: where the last ones were, how many in a row, what a drag extends.
    bool pressTaken_ = false;
    Point lastPress_;
    int64_t lastPressMs_ = -1;
    int clicks_ = 0;
    size_t dragFrom_ = 0, dragTo_ = 0;
    TextEditListener ownListener_;
    std::vector<std::pair<ListenerId, TextEditListener>> listeners_;
};

// Byte offset of the character boundary before / after offset in UTF-8 text.
size_t previousCharacter(const std::string& text, size_t offset);
size_t nextCharacter(const std::string& text, size_t offset);
// Characters (code points) in the first bytes of text.
size_t characterCount(const std::string& text, size_t bytes);
// Text with invalid UTF-8 repaired and control characters other than line breaks and tabs removed.
std::string cleanText(const std::string& utf8);

}  // namespace engine
