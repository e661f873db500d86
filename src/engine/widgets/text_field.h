#pragma once
// The one-line text field and the multi-line text box, drawn in the canvas.
//
//   +----------------------------------+  frame: width x height, centred on the group's origin
//   | padding | text ... |caret         |  the text area is clipped to the frame less padding;
//   +----------------------------------+  the text slides so the caret stays in view
//
// Both take the keyboard when tapped (or by takeKeyboard) and then hear the window's text input
// and the runner's `type`, `clear` and `submit` through Engine::keyboardTarget().
#include <memory>

#include "engine/widgets/edited_text.h"
#include "engine/widgets/editable_text.h"

namespace engine {

// One line: line breaks typed or pasted become spaces; return submits (phase submitted). The
// text slides sideways to keep the caret in view; up goes to the start, down to the end.
class TextField : public TextEditor {
public:
    // width x height content units; the font size starts at 0.6 x height.
    static std::shared_ptr<TextField> make(Engine& engine, double width, double height);

protected:
    using TextEditor::TextEditor;
    void layout() override;
    std::string acceptTyped(std::string utf8) const override;
    void returnKey() override;
    size_t verticalTarget(int direction) const override;
    size_t caretForTap(Point local) const override;
    size_t characterForTap(Point local) const override;

private:
    double scrollX_ = 0;  // <= 0: how far the text is slid left
};

// Several lines wrapped at the frame's inner width; return inserts a line break (a box never
// submits by itself: its owner ends editing, for example with a Save button). The text slides up
// to keep the caret's line in view; up and down move a line.
class TextBox : public TextEditor {
public:
    // width x height content units; the font size starts at 40.
    static std::shared_ptr<TextBox> make(Engine& engine, double width, double height);

protected:
    using TextEditor::TextEditor;
    void layout() override;
    std::string acceptTyped(std::string utf8) const override;
    void returnKey() override;
    size_t verticalTarget(int direction) const override;
    size_t caretForTap(Point local) const override;
    size_t characterForTap(Point local) const override;
    std::pair<size_t, size_t> homeEndLine(size_t byteOffset) const override;
    std::shared_ptr<Text> makeTextObject() const override;

private:
    double innerWidth() const { return width_ - 2 * padding_; }
    // The kept lines of the text as it stands (the text object is an EditedText).
    const TextLines& lines() const;
    double scrollY_ = 0;  // <= 0: how far the text is slid up
};

}  // namespace engine
