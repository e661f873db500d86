#pragma once
// The text of a text box: a Text whose layout is kept between edits and updated in place, so a
// keystroke in a long note lays out only the lines it changes, and the caret is placed and hit
// from the same kept lines.
#include <memory>
#include <string>

#include "engine/render/text_lines.h"
#include "engine/scene/display.h"

namespace engine {

class EditedText : public Text {
public:
    static std::shared_ptr<EditedText> make(const std::string& font, double size);
    Bounds localBounds() const override;
    const TextLines* keptLines() const override { return &lines(); }
    // The lines of the text as it is now (text, font, size and width).
    const TextLines& lines() const;

protected:
    EditedText() = default;

private:
    mutable TextLines lines_;
};

}  // namespace engine
