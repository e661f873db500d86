/*
 * Puts a rounded box and its centred label into one new group under parent; both listeners sit on
 * the box, and the returned group moves or removes the whole button.
 */
#include "toolkit/text_button.h"

#include "toolkit/toolkit.h"

namespace qv {

engine::GroupPtr textButton(Toolkit& tk, engine::Group& parent, const TextButtonParams& params) {
    engine::GroupPtr button = parent.newGroup();
    button->name = params.name;
    auto box = button->newRoundedRect(params.x, params.y, params.width, params.height, params.height / 4);
    box->fill = params.fill;
    if (params.outline) {
        box->stroke = params.outline;
        box->strokeWidth = params.outlineWidth;
    }
    auto label = button->newText(params.label, params.x, params.y, tk.QVvars.labelFontB, params.fontSize);
    label->align = engine::TextAlign::Center;
    label->fill = params.labelColour;
    box->addTouchListener([](engine::TouchEvent&) { return true; });
    // The listener holds its own copy of onTap, so params need not outlive this call.
    box->addTapListener([onTap = params.onTap](engine::TapEvent&) {
        if (onTap) onTap();
        return true;
    });
    return button;
}

}  // namespace qv
