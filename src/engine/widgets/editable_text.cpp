/*
 * Keeps an editor's UTF-8 text, caret and selection, and turns key names, typed text, touches and
 * timer ticks into changes of them. Typing and deleting go through replaceRange(), which edits,
 * lays out, restarts the blink and then tells the listeners; setText() and select() lay out and
 * restart the blink without a notice. The engine's keyboard target decides which editor has the
 * focus, and the frame's stroke, caret, selection boxes and blink follow from it. Listeners may
 * remove the editor, so work that goes on after a notice holds a shared pointer and checks
 * removed().
 */
#include "engine/widgets/editable_text.h"

#include <glib.h>

#include <algorithm>
#include <cmath>
#include <tuple>

#include "engine/widgets/text_boundaries.h"

namespace engine {
namespace {

// Whether some group holding object scrolls: a press there may be the start of a drag of the view.
bool inScrollingView(const DisplayObject& object) {
    // The walk starts at the parent, so an object that itself scrolls does not count, and it ends
    // at the group without a parent.
    for (const Group* p = object.parent(); p; p = p->parent())
        if (p->scrolls()) return true;
    return false;
}

}  // namespace

const char* editPhaseName(EditPhase phase) {
    switch (phase) {
        case EditPhase::Began: return "began";
        case EditPhase::Editing: return "editing";
        case EditPhase::Submitted: return "submitted";
        case EditPhase::Ended: return "ended";
    }
    // Reached only by a value outside the four phases, such as one cast from an integer.
    return "unknown";
}

// Steps back one byte, then over UTF-8 continuation bytes, whose top two bits are 10. In "aé"
// (bytes 61 C3 A9) offset 3 goes to 2, finds A9 and ends at 1.
size_t previousCharacter(const std::string& text, size_t offset) {
    if (offset == 0) return 0;
    size_t at = std::min(offset, text.size()) - 1;
    while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
    return at;
}

// The mirror of previousCharacter(): in "aé" offset 1 goes to 2, finds the continuation byte A9
// and ends at 3. At or past the end the answer is the text's size.
size_t nextCharacter(const std::string& text, size_t offset) {
    if (offset >= text.size()) return text.size();
    size_t at = offset + 1;
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
    return at;
}

// Counts the bytes that begin a character, so the three bytes of "aé" give 2. A limit that cuts a
// character in two still counts it, because its first byte is inside.
size_t characterCount(const std::string& text, size_t bytes) {
    size_t count = 0;
    for (size_t i = 0; i < std::min(bytes, text.size()); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++count;
    return count;
}

std::string cleanText(const std::string& utf8) {
    gchar* valid = g_utf8_make_valid(utf8.data(), static_cast<gssize>(utf8.size()));
    std::string out(valid);
    g_free(valid);
    // Filtering byte by byte cannot split a character, since every byte of a multi-byte one is
    // 0x80 or more. The cast matters: where char is signed those bytes would be negative and
    // compare below a space. A carriage return goes too, so CR LF becomes a plain line break.
    out.erase(std::remove_if(out.begin(), out.end(),
                             [](char c) { return (static_cast<unsigned char>(c) < ' ' && c != '\n' && c != '\t') || c == 0x7f; }),
              out.end());
    return out;
}

TextEditor::TextEditor(Engine& engine, double width, double height) : engine_(engine), width_(width), height_(height) {}

TextEditor::~TextEditor() {
    // A removed editor let go of the keyboard already (and the engine may be gone by now).
    if (!removed() && engine_.keyboardTarget() == this) engine_.setKeyboardTarget(nullptr);
}

// Not done in the constructor, because makeTextObject() and layout() are virtual and would not
// reach the subclass from there. The selection group is made before the texts and the caret after
// them, which keeps the boxes behind the text. With a width of 400 and padding of 12 the text area
// starts at x -188 and is 376 wide.
void TextEditor::build() {
    frame_ = newRect(0, 0, width_, height_);
    frame_->strokeWidth = 3;
    textArea_ = newGroup();
    textArea_->x = -width_ / 2 + padding_;
    textArea_->y = -height_ / 2;
    textArea_->clip = Bounds{0, 0, width_ - 2 * padding_, height_};
    scroller_ = textArea_->newGroup();
    selectionObject_ = scroller_->newGroup();
    selectionObject_->name = "selection";
    selectionObject_->isVisible = false;
    placeholderObject_ = scroller_->newText("", 0, 0, font, fontSize);
    textObject_ = makeTextObject();
    scroller_->insert(textObject_);
    caretObject_ = scroller_->newRect(0, 0, 3, fontSize);
    caretObject_->name = "caret";
    for (auto* object : {static_cast<DisplayObject*>(placeholderObject_.get()), static_cast<DisplayObject*>(textObject_.get()),
                         static_cast<DisplayObject*>(caretObject_.get())})
        object->anchorX = object->anchorY = 0;
    // A press gives the editor the keyboard and places the caret; a drag selects, a double click
    // takes a word and a triple click the line. In a scrolling view a press on an editor without
    // the keyboard may be a drag of the view: there the tap gives the keyboard.
    frame_->addTouchListener([this](TouchEvent& touch) { return onFrameTouch(touch); });
    frame_->addTapListener([this](TapEvent& tap) {
        if (pressTaken_) return true;
        const auto self = shared_from_this();
        // The position is worked out before the keyboard is taken: taking it lays the editor out
        // again and runs listeners, which may change what lies under the point or remove the
        // editor.
        const size_t at = caretForTap(contentToLocal({tap.x, tap.y}));
        takeKeyboard();
        if (!removed()) setCaret(at);
        return true;
    });
    layout();
}

std::pair<size_t, size_t> TextEditor::homeEndLine(size_t byteOffset) const { return paragraphAround(text_, byteOffset); }

std::shared_ptr<Text> TextEditor::makeTextObject() const { return Text::make("", font, fontSize); }

void TextEditor::styleParts() {
    frame_->width = width_;
    frame_->height = height_;
    frame_->fill = frameColor;
    frame_->stroke = hasKeyboard() ? focusColor : borderColor;
    textArea_->x = -width_ / 2 + padding_;
    textArea_->y = -height_ / 2;
    // An editor narrower than its two paddings gets an empty clip, not a negative one: 20 - 24
    // gives 0.
    textArea_->clip = Bounds{0, 0, std::max(0.0, width_ - 2 * padding_), height_};
    for (Text* part : {textObject_.get(), placeholderObject_.get()}) {
        part->font = font;
        part->size = fontSize;
    }
    textObject_->setText(text_);
    textObject_->fill = textColor;
    placeholderObject_->setText(text_.empty() ? placeholder : "");
    placeholderObject_->fill = Color{textColor.r, textColor.g, textColor.b, textColor.a * 0.45};
    caretObject_->isVisible = caretShown();
    caretObject_->fill = focusColor;
    selectionObject_->isVisible = false;  // a field's layout shows it
    engine_.markDirty();
}

// Runs the same two filters as typeText(), so text set by code keeps the same rules as typed text.
// As no notice is sent, a listener can call this without setting off another round.
void TextEditor::setText(const std::string& text) {
    text_ = cleanText(acceptTyped(text));
    caret_ = anchor_ = text_.size();
    layout();
    restartBlink();
}

void TextEditor::selectAll() { select(0, text_.size()); }

void TextEditor::select(size_t anchor, size_t caret) {
    // Offsets past the end become the end, which is itself a boundary. One inside a character
    // moves back to its first byte: 2 in "aé" becomes 1.
    const auto boundary = [this](size_t at) {
        at = std::min(at, text_.size());
        while (at > 0 && at < text_.size() && (static_cast<unsigned char>(text_[at]) & 0xC0) == 0x80) --at;
        return at;
    };
    anchor_ = boundary(anchor);
    caret_ = boundary(caret);
    layout();
    restartBlink();
}

void TextEditor::setCaret(size_t byteOffset) { select(byteOffset, byteOffset); }

// Without extend the anchor goes along with the caret, which ends any selection.
void TextEditor::moveCaret(size_t byteOffset, bool extend) { select(extend ? anchor_ : byteOffset, byteOffset); }

bool TextEditor::caretShown() const { return hasKeyboard() && caretOn_ && !hasSelection(); }

void TextEditor::showSelection(const std::vector<Bounds>& runs) {
    // Runs that touch on one line (a run and the reach past the line's end) make one box.
    std::vector<Bounds> boxes;
    // Each run is compared only with the box before it, so runs that should join must follow one
    // another. Half a unit of slack absorbs rounding: 10..50 and 50.3..60 on one line become
    // 10..60.
    for (const Bounds& run : runs) {
        Bounds* last = boxes.empty() ? nullptr : &boxes.back();
        if (last && last->top == run.top && last->bottom == run.bottom && run.left <= last->right + 0.5 &&
            run.right >= last->left - 0.5)
            *last = last->united(run);
        else
            boxes.push_back(run);
    }
    // Losing the keyboard only hides the boxes; anchor and caret stay, so the selection shows
    // again when the keyboard returns.
    const bool shown = hasKeyboard() && hasSelection() && !boxes.empty();
    selectionObject_->isVisible = shown;
    if (!shown) return;
    // The boxes are kept and reused: a drag changes them every frame.
    const auto& made = selectionObject_->children();
    // Only the shortfall is made: with 2 boxes kept and 5 needed, i runs from 2 to 4. When fewer
    // are needed, the loop below hides the surplus.
    for (size_t i = made.size(); i < boxes.size(); ++i) {
        auto box = selectionObject_->newRect(0, 0, 0, 0);
        box->anchorX = box->anchorY = 0;
    }
    for (size_t i = 0; i < made.size(); ++i) {
        auto* box = static_cast<Rect*>(made[i].get());
        box->isVisible = i < boxes.size();
        if (i >= boxes.size()) continue;
        box->x = boxes[i].left;
        box->y = boxes[i].top;
        box->width = boxes[i].width();
        box->height = boxes[i].height();
        box->fill = Color{focusColor.r, focusColor.g, focusColor.b, 0.35};
    }
}

// ---- Caret blink --------------------------------------------------------------------------

void TextEditor::restartBlink() {
    caretOn_ = true;
    // The pending tick is cancelled first, or two chains of ticks would toggle the caret against
    // each other.
    if (blinkTimer_) engine_.timers().cancel(blinkTimer_);
    blinkTimer_ = 0;
    // Comes before the return below, so that an editor that has just lost the keyboard hides its
    // caret.
    showCaret();
    if (removed() || !hasKeyboard()) return;
    // Set here and not in blink(), so the idle time is measured from the last edit, caret move or
    // focus change.
    lastChangeMs_ = engine_.clock().nowMs();
    // A weak pointer, so a waiting timer does not keep the editor alive and does nothing once it
    // is destroyed.
    std::weak_ptr<DisplayObject> weak = weak_from_this();
    blinkTimer_ = engine_.performWithDelay(kBlinkMs, [weak] {
        if (const auto self = weak.lock()) static_cast<TextEditor&>(*self).blink();
    });
}

void TextEditor::blink() {
    // This timer has fired; clearing the id keeps restartBlink() from cancelling a spent one.
    blinkTimer_ = 0;
    if (removed() || !hasKeyboard()) return;
    // Long unchanged: the caret stays on and no more frames are asked for.
    if (engine_.clock().nowMs() - lastChangeMs_ >= kBlinkStopMs) {
        // No new timer is set, which ends the chain until restartBlink() runs again. With ticks
        // exactly 530 ms apart this is the 19th, at 10070 ms.
        caretOn_ = true;
        return showCaret();
    }
    caretOn_ = !caretOn_;
    showCaret();
    std::weak_ptr<DisplayObject> weak = weak_from_this();
    blinkTimer_ = engine_.performWithDelay(kBlinkMs, [weak] {
        if (const auto self = weak.lock()) static_cast<TextEditor&>(*self).blink();
    });
}

void TextEditor::showCaret() {
    if (!caretObject_) return;
    const bool shown = caretShown();
    // A frame is asked for only when the visibility really changes.
    if (caretObject_->isVisible != shown) engine_.markDirty();
    caretObject_->isVisible = shown;
}

// ---- Mouse and finger ---------------------------------------------------------------------

bool TextEditor::onFrameTouch(const TouchEvent& touch) {
    if (removed()) return false;
    const auto self = shared_from_this();
    const Point local = contentToLocal({touch.x, touch.y});
    switch (touch.phase) {
        case TouchPhase::Began: {
            const int64_t now = engine_.clock().nowMs();
            // Each press is compared with the one just before it, not with the first of the row:
            // presses at 0, 400 and 800 ms in one place count 1, 2 and 3. The starting value of -1
            // keeps the first press from counting as a repeat.
            const bool again = lastPressMs_ >= 0 && now - lastPressMs_ <= kMultiClickMs &&
                               std::hypot(touch.x - lastPress_.x, touch.y - lastPress_.y) <= kMultiClickUnits;
            clicks_ = again ? clicks_ + 1 : 1;
            lastPressMs_ = now;
            lastPress_ = {touch.x, touch.y};
            // Decided before the keyboard is taken and kept after the touch, because the tap
            // listener reads it to know whether the press was already handled here.
            pressTaken_ = hasKeyboard() || !inScrollingView(*this);
            if (!pressTaken_) return false;
            takeKeyboard();
            // A listener told of the focus change may have removed this editor or moved the
            // keyboard elsewhere.
            if (removed() || !hasKeyboard()) return true;
            engine_.setFocus(frame_.get(), touch.id);
            if (clicks_ == 1 && touch.shift) {
                // Shift+click reaches from where the selection began (or the caret) to here, and a
                // drag goes on from there.
                dragFrom_ = dragTo_ = anchor_;
                select(anchor_, caretForTap(local));
                return true;
            }
            if (clicks_ == 1) {
                dragFrom_ = dragTo_ = caretForTap(local);
            } else {
                const size_t under = characterForTap(local);
                // dragFrom_ and dragTo_ hold the whole word or paragraph, for the Moved phase to
                // extend. A fourth quick press and later ones select the paragraph again.
                std::tie(dragFrom_, dragTo_) = clicks_ == 2 ? wordAround(text_, under) : paragraphAround(text_, under);
            }
            select(dragFrom_, dragTo_);
            return true;
        }
        case TouchPhase::Moved: {
            if (!pressTaken_ || !hasKeyboard()) return pressTaken_;
            // A drag after a double click keeps the word it began on and reaches out from it.
            const size_t at = caretForTap(local);
            // With the word 4..9 double-clicked, a drag to 2 selects from 9 back to 2, one to 12
            // selects 4..12, and one to 6 leaves 4..9. After a single click both ends are equal,
            // so this is a plain selection from the press to the finger.
            if (at < dragFrom_) select(dragTo_, at);
            else select(dragFrom_, std::max(at, dragTo_));
            return true;
        }
        case TouchPhase::Ended:
        case TouchPhase::Cancelled: return pressTaken_;
    }
    return false;
}

void TextEditor::takeKeyboard() {
    if (removed() || hasKeyboard()) return;
    const auto self = shared_from_this();
    // Only another editor is told that it ends; a keyboard target of another kind is simply
    // replaced below.
    if (auto* previous = dynamic_cast<TextEditor*>(engine_.keyboardTarget())) {
        previous->loseKeyboard();
        // The other editor's listener may have removed this one or given the keyboard elsewhere.
        if (removed() || engine_.keyboardTarget()) return;
    }
    // The target is set first because layout() and restartBlink() both ask hasKeyboard(). The
    // notice goes last, when the state is complete, since a listener may change or remove the
    // editor.
    engine_.setKeyboardTarget(this);
    layout();
    restartBlink();
    notify(EditPhase::Began);
}

void TextEditor::releaseKeyboard() {
    if (hasKeyboard()) loseKeyboard();
}

void TextEditor::loseKeyboard() {
    const auto self = shared_from_this();
    // Cleared before the layout, so that the frame gets its border colour back, the caret hides
    // and no new blink starts.
    engine_.setKeyboardTarget(nullptr);
    if (removed()) return;
    layout();
    restartBlink();
    notify(EditPhase::Ended);
}

void TextEditor::hideKeyboard(Engine& engine) {
    // The cast also gives null when nothing has the keyboard; clearing the target then changes
    // nothing.
    if (auto* editor = dynamic_cast<TextEditor*>(engine.keyboardTarget()))
        editor->releaseKeyboard();
    else
        engine.setKeyboardTarget(nullptr);
}

void TextEditor::onRemoved() {
    // A removed editor says nothing more; it only lets go of the keyboard. Dropping the listeners
    // breaks cycles through handles they hold.
    if (engine_.keyboardTarget() == this) engine_.setKeyboardTarget(nullptr);
    if (blinkTimer_) engine_.timers().cancel(blinkTimer_);
    blinkTimer_ = 0;
    ownListener_ = nullptr;
    listeners_.clear();
}

void TextEditor::setListener(TextEditListener listener) { ownListener_ = std::move(listener); }

ListenerId TextEditor::addEditListener(TextEditListener listener) {
    const ListenerId id = newListenerId();
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

void TextEditor::removeEditListener(ListenerId id) {
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

void TextEditor::notify(EditPhase phase) {
    TextEditEvent event;
    event.phase = phase;
    event.text = text_;
    event.target = this;
    tellListeners(event);
}

void TextEditor::tellListeners(TextEditEvent& event) {
    const auto self = shared_from_this();
    // Copies: listeners may replace or remove listeners while they run.
    const TextEditListener own = ownListener_;
    // Because of the copy, a listener removed by an earlier one still gets this event, and one
    // added meanwhile waits for the next.
    const auto listeners = listeners_;
    if (own && !removed()) {
        event.text = text_;
        own(event);
    }
    for (const auto& [id, listener] : listeners) {
        if (removed()) return;
        event.text = text_;
        listener(event);
    }
}

// The range must lie inside the text, with from no greater than to and both on character
// boundaries; inserted must already be filtered, as typeText() does.
void TextEditor::replaceRange(size_t from, size_t to, const std::string& inserted) {
    const auto self = shared_from_this();
    TextEditEvent event;
    event.phase = EditPhase::Editing;
    event.oldText = text_;
    event.newCharacters = inserted;
    // Counted before the text changes, and in characters, not bytes: deleting bytes 1..3 of "aéb"
    // reports start 1 and one character deleted.
    event.startPosition = characterCount(text_, from);
    event.numDeleted = characterCount(text_.substr(from, to - from), to - from);
    event.target = this;
    text_.replace(from, to - from, inserted);
    caret_ = anchor_ = from + inserted.size();
    layout();
    restartBlink();
    tellListeners(event);
    // A listener that changed the text moved the caret itself; keep it inside the text.
    if (!removed() && caret_ > text_.size()) setCaret(text_.size());
}

void TextEditor::typeText(const std::string& utf8) {
    const std::string typed = cleanText(acceptTyped(utf8));
    // Input that filters down to nothing, such as a paste from an empty clipboard, leaves the
    // selection in place instead of deleting it.
    if (typed.empty() || removed()) return;
    replaceRange(selectionStart(), selectionEnd(), typed);
}

void TextEditor::clearAll() {
    // Unlike setText(""), this sends an editing notice, but none when the text is already empty.
    if (!text_.empty() && !removed()) replaceRange(0, text_.size(), "");
}

void TextEditor::submit() {
    if (!removed()) returnKey();
}

// Callers check hasSelection() first; an empty range would still send an editing notice.
void TextEditor::deleteSelection() { replaceRange(selectionStart(), selectionEnd(), ""); }

void TextEditor::copySelection() {
    // Without a selection the clipboard keeps what it had.
    if (hasSelection()) engine_.clipboard().setText(selectedText());
}

void TextEditor::editKey(const std::string& name) {
    if (removed()) return;
    // "shift+left" becomes the key "left" with extend set. A name that matches nothing below does
    // nothing.
    const bool extend = name.starts_with("shift+");
    const std::string key = extend ? name.substr(6) : name;
    if (key == "selectall") return selectAll();
    if (key == "copy") return copySelection();
    if (key == "cut") {
        if (!hasSelection()) return;
        // Copied first, because the deletion collapses the selection.
        copySelection();
        return deleteSelection();
    }
    if (key == "paste") return typeText(engine_.clipboard().text());
    if (key == "backspace" || key == "delete") {
        // Shift+Delete cuts a selection, as on other desktops; without one it deletes.
        if (hasSelection() && extend && key == "delete") copySelection();
        if (hasSelection()) return deleteSelection();
        // The tests against the ends of the text keep a key press with nothing to delete from
        // sending a notice.
        if (key == "backspace" && caret_ > 0) replaceRange(backspaceStop(text_, caret_), caret_, "");
        if (key == "delete" && caret_ < text_.size()) replaceRange(caret_, nextCursorStop(text_, caret_), "");
        return;
    }
    // Left and right end a selection at its own edge; the other moves go from the caret.
    if (hasSelection() && !extend && (key == "left" || key == "right"))
        return setCaret(key == "left" ? selectionStart() : selectionEnd());
    // Each of these moves starts from the caret, the moving end; with shift the anchor stays, so
    // repeated presses grow or shrink the selection.
    if (key == "left") {
        moveCaret(previousCursorStop(text_, caret_), extend);
    } else if (key == "right") {
        moveCaret(nextCursorStop(text_, caret_), extend);
    } else if (key == "wordleft") {
        moveCaret(previousWordStart(text_, caret_), extend);
    } else if (key == "wordright") {
        moveCaret(nextWordEnd(text_, caret_), extend);
    } else if (key == "home") {
        moveCaret(homeEndLine(caret_).first, extend);
    } else if (key == "end") {
        moveCaret(homeEndLine(caret_).second, extend);
    } else if (key == "up" || key == "down") {
        // The direction is -1 for up and 1 for down; the subclass decides where that leads.
        moveCaret(verticalTarget(key == "up" ? -1 : 1), extend);
    }
}

}  // namespace engine
