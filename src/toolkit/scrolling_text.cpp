#include "toolkit/scrolling_text.h"

#include <algorithm>
#include <memory>

#include "engine/text_layout.h"
#include "toolkit/display_ops.h"
#include "toolkit/toolkit.h"

namespace qv {
namespace {

// One drag of the text: where the finger went down and where the text was then.
struct Drag {
    bool active = false;
    double fingerY = 0, contentY = 0;
};

}  // namespace

engine::GroupPtr scrollingText(Toolkit& tk, engine::Group& parent, const ScrollingTextParams& params) {
    const double w = std::max(1.0, params.width), h = std::max(1.0, params.height);
    const double left = params.centreX - w / 2, top = params.centreY - h / 2;
    engine::GroupPtr area = parent.newGroup();
    area->name = "textArea";
    area->clip = engine::Bounds{left, top, left + w, top + h};

    // The sheet under the text catches the finger anywhere in the frame.
    auto sheet = area->newRect(params.centreX, params.centreY, w, h);
    sheet->isVisible = false;
    sheet->isHitTestable = true;
    engine::GroupPtr content = area->newGroup();
    auto text = content->newText(params.text, left, top, params.font, params.size, w);
    text->name = "message";
    text->anchorX = 0;
    text->anchorY = 0;
    text->align = params.align;
    text->fill = params.colour;

    const double overflow =
        std::max(0.0, engine::measureText(params.text, params.font, params.size, w, params.align).height - h);
    auto drag = std::make_shared<Drag>();
    engine::Engine& engine = engineOf(tk);
    std::weak_ptr<engine::Group> contentLink = content;
    engine::Rect* sheetPtr = sheet.get();
    sheet->addTouchListener([&engine, sheetPtr, contentLink, overflow, drag](engine::TouchEvent& event) {
        auto moving = contentLink.lock();
        if (!moving) return true;
        switch (event.phase) {
        case engine::TouchPhase::Began:
            engine.setFocus(sheetPtr, event.id);
            *drag = {true, event.y, moving->y};
            break;
        case engine::TouchPhase::Moved:
            // The text follows the finger and stops at its first and last lines.
            if (drag->active) moving->y = std::clamp(drag->contentY + event.y - drag->fingerY, -overflow, 0.0);
            break;
        case engine::TouchPhase::Ended:
        case engine::TouchPhase::Cancelled:
            drag->active = false;
            engine.clearFocus(event.id);
            break;
        }
        return true;
    });
    return area;
}

}  // namespace qv
