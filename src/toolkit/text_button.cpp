#include "toolkit/text_button.h"

#include "toolkit/toolkit.h"

namespace qv {

engine::GroupPtr textButton(Toolkit& tk, engine::Group& parent, const TextButtonSpec& spec) {
    engine::GroupPtr button = parent.newGroup();
    button->name = spec.name;
    auto box = button->newRoundedRect(spec.x, spec.y, spec.width, spec.height, spec.height / 4);
    box->fill = spec.fill;
    if (spec.outline) {
        box->stroke = spec.outline;
        box->strokeWidth = spec.outlineWidth;
    }
    auto label = button->newText(spec.label, spec.x, spec.y, tk.QVvars.labelFontB, spec.fontSize);
    label->align = engine::TextAlign::Center;
    label->fill = spec.labelColour;
    box->addTouchListener([](engine::TouchEvent&) { return true; });
    box->addTapListener([onTap = spec.onTap](engine::TapEvent&) {
        if (onTap) onTap();
        return true;
    });
    return button;
}

}  // namespace qv
