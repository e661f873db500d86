#include "engine/widgets/editable_text.h"

#include <glib.h>

#include <algorithm>

namespace engine {

const char* editPhaseName(EditPhase phase) {
    switch (phase) {
        case EditPhase::Began: return "began";
        case EditPhase::Editing: return "editing";
        case EditPhase::Submitted: return "submitted";
        case EditPhase::Ended: return "ended";
    }
    return "unknown";
}

size_t previousCharacter(const std::string& text, size_t offset) {
    if (offset == 0) return 0;
    size_t at = std::min(offset, text.size()) - 1;
    while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
    return at;
}

size_t nextCharacter(const std::string& text, size_t offset) {
    if (offset >= text.size()) return text.size();
    size_t at = offset + 1;
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
    return at;
}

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

void TextEditor::build() {
    frame_ = newRect(0, 0, width_, height_);
    frame_->strokeWidth = 3;
    textArea_ = newGroup();
    textArea_->x = -width_ / 2 + padding_;
    textArea_->y = -height_ / 2;
    textArea_->clip = Bounds{0, 0, width_ - 2 * padding_, height_};
    scroller_ = textArea_->newGroup();
    selectionObject_ = scroller_->newRect(0, 0, 0, fontSize);
    selectionObject_->name = "selection";
    selectionObject_->anchorX = selectionObject_->anchorY = 0;
    selectionObject_->isVisible = false;
    placeholderObject_ = scroller_->newText("", 0, 0, font, fontSize);
    textObject_ = makeTextObject();
    scroller_->insert(textObject_);
    caretObject_ = scroller_->newRect(0, 0, 3, fontSize);
    caretObject_->name = "caret";
    for (auto* object : {static_cast<DisplayObject*>(placeholderObject_.get()), static_cast<DisplayObject*>(textObject_.get()),
                         static_cast<DisplayObject*>(caretObject_.get())})
        object->anchorX = object->anchorY = 0;
    // A tap on the frame gives it the keyboard and puts the caret where the finger was.
    frame_->addTapListener([this](TapEvent& tap) {
        const auto self = shared_from_this();
        const size_t at = caretForTap(contentToLocal({tap.x, tap.y}));
        takeKeyboard();
        if (!removed()) setCaret(at);
        return true;
    });
    layout();
}

std::shared_ptr<Text> TextEditor::makeTextObject() const { return Text::make("", font, fontSize); }

void TextEditor::styleParts() {
    frame_->width = width_;
    frame_->height = height_;
    frame_->fill = frameColor;
    frame_->stroke = hasKeyboard() ? focusColor : borderColor;
    textArea_->x = -width_ / 2 + padding_;
    textArea_->y = -height_ / 2;
    textArea_->clip = Bounds{0, 0, std::max(0.0, width_ - 2 * padding_), height_};
    for (Text* part : {textObject_.get(), placeholderObject_.get()}) {
        part->font = font;
        part->size = fontSize;
    }
    textObject_->setText(text_);
    textObject_->fill = textColor;
    placeholderObject_->setText(text_.empty() ? placeholder : "");
    placeholderObject_->fill = Color{textColor.r, textColor.g, textColor.b, textColor.a * 0.45};
    caretObject_->isVisible = hasKeyboard();
    caretObject_->fill = focusColor;
    selectionObject_->isVisible = false;  // a field's layout shows it
    selectionObject_->fill = Color{focusColor.r, focusColor.g, focusColor.b, 0.35};
    engine_.markDirty();
}

void TextEditor::setText(const std::string& text) {
    text_ = cleanText(acceptTyped(text));
    caret_ = text_.size();
    allSelected_ = false;
    layout();
}

void TextEditor::selectAll() {
    allSelected_ = true;
    caret_ = text_.size();
    layout();
}

void TextEditor::setCaret(size_t byteOffset) {
    allSelected_ = false;
    caret_ = std::min(byteOffset, text_.size());
    while (caret_ > 0 && caret_ < text_.size() && (static_cast<unsigned char>(text_[caret_]) & 0xC0) == 0x80) --caret_;
    layout();
}

void TextEditor::takeKeyboard() {
    if (removed() || hasKeyboard()) return;
    const auto self = shared_from_this();
    if (auto* previous = dynamic_cast<TextEditor*>(engine_.keyboardTarget())) {
        previous->loseKeyboard();
        // The other editor's listener may have removed this one or given the keyboard elsewhere.
        if (removed() || engine_.keyboardTarget()) return;
    }
    engine_.setKeyboardTarget(this);
    layout();
    notify(EditPhase::Began);
}

void TextEditor::releaseKeyboard() {
    if (hasKeyboard()) loseKeyboard();
}

void TextEditor::loseKeyboard() {
    const auto self = shared_from_this();
    engine_.setKeyboardTarget(nullptr);
    if (removed()) return;
    layout();
    notify(EditPhase::Ended);
}

void TextEditor::hideKeyboard(Engine& engine) {
    if (auto* editor = dynamic_cast<TextEditor*>(engine.keyboardTarget()))
        editor->releaseKeyboard();
    else
        engine.setKeyboardTarget(nullptr);
}

void TextEditor::onRemoved() {
    // A removed editor says nothing more; it only lets go of the keyboard. Dropping the listeners
    // breaks cycles through handles they hold.
    if (engine_.keyboardTarget() == this) engine_.setKeyboardTarget(nullptr);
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

void TextEditor::replaceRange(size_t from, size_t to, const std::string& inserted) {
    const auto self = shared_from_this();
    TextEditEvent event;
    event.phase = EditPhase::Editing;
    event.oldText = text_;
    event.newCharacters = inserted;
    event.startPosition = characterCount(text_, from);
    event.numDeleted = characterCount(text_.substr(from, to - from), to - from);
    event.target = this;
    text_.replace(from, to - from, inserted);
    caret_ = from + inserted.size();
    allSelected_ = false;
    layout();
    tellListeners(event);
    // A listener that changed the text moved the caret itself; keep it inside the text.
    if (!removed() && caret_ > text_.size()) setCaret(text_.size());
}

void TextEditor::typeText(const std::string& utf8) {
    const std::string typed = cleanText(acceptTyped(utf8));
    if (typed.empty() || removed()) return;
    if (allSelected())
        replaceRange(0, text_.size(), typed);
    else
        replaceRange(caret_, caret_, typed);
}

void TextEditor::clearAll() {
    if (!text_.empty() && !removed()) replaceRange(0, text_.size(), "");
}

void TextEditor::submit() {
    if (!removed()) returnKey();
}

void TextEditor::editKey(const std::string& key) {
    if (removed()) return;
    if (allSelected()) {
        if (key == "backspace" || key == "delete") return replaceRange(0, text_.size(), "");
        if (key == "left" || key == "home" || key == "up") return setCaret(0);
        if (key == "right" || key == "end" || key == "down") return setCaret(text_.size());
    }
    if (key == "backspace") {
        if (caret_ > 0) replaceRange(previousCharacter(text_, caret_), caret_, "");
    } else if (key == "delete") {
        if (caret_ < text_.size()) replaceRange(caret_, nextCharacter(text_, caret_), "");
    } else if (key == "left") {
        setCaret(previousCharacter(text_, caret_));
    } else if (key == "right") {
        setCaret(nextCharacter(text_, caret_));
    } else if (key == "home") {
        const size_t lineBreak = caret_ == 0 ? std::string::npos : text_.rfind('\n', caret_ - 1);
        setCaret(lineBreak == std::string::npos ? 0 : lineBreak + 1);
    } else if (key == "end") {
        const size_t lineEnd = text_.find('\n', caret_);
        setCaret(lineEnd == std::string::npos ? text_.size() : lineEnd);
    } else if (key == "up" || key == "down") {
        verticalMove(key == "up" ? -1 : 1);
    }
    // "paste" needs nothing here: the shell types the clipboard's text.
}

}  // namespace engine
