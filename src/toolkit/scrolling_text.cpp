/*
 * Puts one wrapped text into a scroll view, which does the scrolling.
 */
#include "toolkit/scrolling_text.h"

#include <algorithm>

#include "engine/widgets/scroll_view.h"
#include "toolkit/display_ops.h"
#include "toolkit/toolkit.h"

namespace qv {

engine::GroupPtr scrollingText(Toolkit& tk, engine::Group& parent, const ScrollingTextParams& params) {
    // A zero or negative size becomes 1, so the view and the wrap width stay positive.
    const double w = std::max(1.0, params.width), h = std::max(1.0, params.height);
    auto area = engine::ScrollView::make(engineOf(tk), w, h);
    area->name = "textArea";
    area->x = params.centreX;
    area->y = params.centreY;
    parent.insert(area);

    auto text = area->content().newText(params.text, 0, 0, params.font, params.size, w);
    text->name = "message";
    // Zero anchors pin the text's top left corner to the content's origin, so longer texts grow
    // downwards.
    text->anchorX = 0;
    text->anchorY = 0;
    text->align = params.align;
    text->fill = params.colour;
    return area;
}

}  // namespace qv
