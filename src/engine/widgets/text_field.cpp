/*
 * Places the text, caret, placeholder and selection of the one-line field and the multi-line box,
 * and turns taps back into byte offsets. Each layout measures the caret first, slides the text
 * just far enough to show it, then positions the parts from that slide. The tap methods subtract
 * the same offsets again, so they answer for the latest layout. The field measures its text with
 * the free caret functions at wrap width 0, while the box asks the lines kept by its own text
 * object.
 */
#include "engine/widgets/text_field.h"

#include <algorithm>

#include "engine/widgets/text_caret.h"

namespace engine {
namespace {

constexpr double kCaretWidth = 3;
// Room kept between the caret and the clipped edge when the text slides.
constexpr double kCaretMargin = 8;

// Slides scroll (<= 0) so that [from, to] (unslid) lies inside [0, room].
double keepInView(double scroll, double from, double to, double room) {
    // With room 100 and a stretch from 150 to 170, a scroll of 0 becomes -70.
    if (to + scroll > room) scroll = room - to;
    // Checked second, so the start of a stretch longer than room wins over its end.
    if (from + scroll < 0) scroll = -from;
    // A caret at 0 less its margin gives from = -8, hence a scroll of 8; the cap brings that back
    // to 0.
    return std::min(0.0, scroll);
}

}  // namespace

// ---- One-line field --------------------------------------------------------------------------

std::shared_ptr<TextField> TextField::make(Engine& engine, double width, double height) {
    std::shared_ptr<TextField> field(new TextField(engine, width, height));
    field->fontSize = 0.6 * height;
    field->build();
    return field;
}

std::string TextField::acceptTyped(std::string utf8) const {
    // Each character is replaced one for one, so a "\r\n" pair becomes two spaces. Bytes of longer
    // UTF-8 characters never match these three.
    std::replace_if(utf8.begin(), utf8.end(), [](char c) { return c == '\n' || c == '\r' || c == '\t'; }, ' ');
    return utf8;
}

void TextField::returnKey() { notify(EditPhase::Submitted); }

size_t TextField::verticalTarget(int direction) const { return direction < 0 ? 0 : text().size(); }

void TextField::layout() {
    styleParts();
    const CaretPlace caret = caretPlace(text(), font, fontSize, 0, this->caret());
    const double lineHeight = caret.height > 0 ? caret.height : fontSize * 1.2;
    const double room = std::max(0.0, width_ - 2 * padding_);
    // Short texts sit at the left; a slid text never leaves empty room at its right end.
    const double textWidth = caretPlace(text(), font, fontSize, 0, text().size()).x;
    // With room 200 and text 300 wide the limit is 200 - 8 - 300 = -108, so a scroll of -150 left
    // from a longer text comes back to -108. Text that fits has limit 0.
    scrollX_ = std::max(scrollX_, std::min(0.0, room - kCaretMargin - textWidth));
    // Runs after the limit above because the caret has the last word: at x 300 it needs 200 - 311
    // = -111, slightly past that limit.
    scrollX_ = keepInView(scrollX_, caret.x - kCaretMargin, caret.x + kCaretWidth + kCaretMargin, room);
    if (!hasKeyboard()) scrollX_ = 0;  // at rest a field shows the start of its text
    scroller_->x = scrollX_;
    scroller_->y = (height_ - lineHeight) / 2;
    textObject_->x = textObject_->y = 0;
    placeholderObject_->x = placeholderObject_->y = 0;
    caretObject_->x = caret.x;
    caretObject_->y = caret.y;
    caretObject_->width = kCaretWidth;
    caretObject_->height = lineHeight;
    std::vector<Bounds> boxes = selectionBoxes(text(), font, fontSize, selectionStart(), selectionEnd());
    // Only left and right are kept from the measured boxes; top and height come from the caret, so
    // runs of different directions line up with it.
    for (Bounds& box : boxes) box = {box.left, caret.y, box.right, caret.y + lineHeight};
    showSelection(boxes);
}

// A tap above the text would give a negative y, which is raised to 0 to fall on the line.
size_t TextField::caretForTap(Point local) const {
    const Point inText{local.x - textArea_->x - scroller_->x, local.y - textArea_->y - scroller_->y};
    return caretIndexAt(text(), font, fontSize, 0, {inText.x, std::max(0.0, inText.y)});
}

// Unlike caretForTap, a tap on the right half of a letter gives that letter's start, not the
// boundary after it.
size_t TextField::characterForTap(Point local) const {
    const Point inText{local.x - textArea_->x - scroller_->x, local.y - textArea_->y - scroller_->y};
    return characterIndexAt(text(), font, fontSize, 0, {inText.x, std::max(0.0, inText.y)});
}

// ---- Multi-line box --------------------------------------------------------------------------

std::shared_ptr<TextBox> TextBox::make(Engine& engine, double width, double height) {
    std::shared_ptr<TextBox> box(new TextBox(engine, width, height));
    box->build();
    return box;
}

std::string TextBox::acceptTyped(std::string utf8) const {
    // Windows line ends and lone returns become line breaks; tabs stay.
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size(); ++i) {
        if (utf8[i] == '\r') {
            out += '\n';
            // Skips the second half of a "\r\n" pair, so "a\r\nb\rc" becomes "a\nb\nc" and no line
            // break is doubled.
            if (i + 1 < utf8.size() && utf8[i + 1] == '\n') ++i;
        } else {
            out += utf8[i];
        }
    }
    return out;
}

void TextBox::returnKey() { typeText("\n"); }

std::shared_ptr<Text> TextBox::makeTextObject() const { return EditedText::make(font, fontSize); }

// The cast is unchecked and relies on makeTextObject returning an EditedText; change the two
// together.
const TextLines& TextBox::lines() const {
    return static_cast<const EditedText&>(*textObject_).lines();
}

size_t TextBox::verticalTarget(int direction) const {
    const TextLines::Place caret = lines().caretPlace(this->caret());
    const double lineHeight = caret.height > 0 ? caret.height : fontSize * 1.2;
    // Half a line of tolerance decides whether the caret is on the first line, and likewise the
    // last line below.
    if (direction < 0 && caret.y < lineHeight / 2) return 0;
    const double lastLineY = lines().caretPlace(text().size()).y;
    if (direction > 0 && caret.y >= lastLineY - lineHeight / 2) return text().size();
    // Aims at the middle of the neighbouring line: with height 40 and the caret at y 80, up looks
    // at 60 and down at 140.
    const double targetY = direction < 0 ? caret.y - lineHeight / 2 : caret.y + lineHeight * 1.5;
    return lines().indexAt({caret.x, targetY});
}

std::pair<size_t, size_t> TextBox::homeEndLine(size_t byteOffset) const { return lines().lineAround(byteOffset); }

void TextBox::layout() {
    styleParts();
    // Set before lines() is read, since the text wraps at this width.
    textObject_->width = placeholderObject_->width = innerWidth();
    // The caret is placed from the text's kept lines, brought up to date with this edit only.
    const TextLines::Place caret = lines().caretPlace(this->caret());
    const double lineHeight = caret.height > 0 ? caret.height : fontSize * 1.2;
    const double room = height_ - 2 * padding_;
    scrollY_ = keepInView(scrollY_, caret.y, caret.y + lineHeight, room);
    scroller_->x = 0;
    scroller_->y = padding_ + scrollY_;
    textObject_->x = textObject_->y = 0;
    placeholderObject_->x = placeholderObject_->y = 0;
    // At the end of a full line the caret would start at the right edge and be clipped, so it is
    // held inside by its own width.
    caretObject_->x = std::min(caret.x, innerWidth() - kCaretWidth);
    caretObject_->y = caret.y;
    caretObject_->width = kCaretWidth;
    caretObject_->height = lineHeight;
    // Only the selected lines inside the frame get boxes.
    const double shownTop = -scroller_->y;
    // shownTop is the text's y at the frame's top edge: padding 10 and scroll -80 put the scroller
    // at -70, so boxes are wanted from 70 down.
    showSelection(lines().selectionBoxes(selectionStart(), selectionEnd(), shownTop, shownTop + height_));
}

size_t TextBox::caretForTap(Point local) const {
    const Point inText{local.x - textArea_->x - scroller_->x, local.y - textArea_->y - scroller_->y};
    return lines().indexAt({inText.x, std::max(0.0, inText.y)});
}

size_t TextBox::characterForTap(Point local) const {
    const Point inText{local.x - textArea_->x - scroller_->x, local.y - textArea_->y - scroller_->y};
    return lines().characterAt({inText.x, std::max(0.0, inText.y)});
}

}  // namespace engine
