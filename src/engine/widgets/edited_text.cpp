/*
 * Brings the kept lines up to date whenever they are read, so measuring the box and other readers
 * of lines() work from the current text, font, size and width.
 */
#include "engine/widgets/edited_text.h"

#include <algorithm>

namespace engine {

std::shared_ptr<EditedText> EditedText::make(const std::string& font, double size) {
    std::shared_ptr<EditedText> text(new EditedText());
    text->font = font;
    text->size = size;
    return text;
}

const TextLines& EditedText::lines() const {
    lines_.update(text(), font, size, width);
    return lines_;
}

// As Text's box, measured from the kept lines.
Bounds EditedText::localBounds() const {
    const TextExtent extent = lines().extent();
    // A set width is only a minimum: width 200 with a 230-unit line gives 230.
    const double w = width > 0 ? std::max(width, extent.width) : extent.width;
    const double h = height > 0 ? height : extent.height;
    return anchoredBox(w, h);
}

}  // namespace engine
