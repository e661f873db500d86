/*
 * Builds a group from a centred sheet, whose listeners take the touches and change its opacity
 * while it is pressed, and an optional text added after it.
 */
#include "toolkit/touch_cover.h"

#include <algorithm>

#include "toolkit/screen_engine.h"
#include "toolkit/toolkit.h"

namespace qv {

engine::GroupPtr maskTouch(Toolkit& tk, CoverColor alpha, const std::string& msg, bool nodummy) {
    const engine::ScreenMetrics& m = engineOf(tk).metrics();
    const double centreX = (m.LEFTEDGE + m.RIGHTEDGE) / 2, centreY = (m.TOPEDGE + m.BOTEDGE) / 2;

    engine::GroupPtr cover = defaultParent(tk).newGroup();
    cover->name = "touchCover";
    // The factor 1.2 about the centre gives a tenth of the full size to spare on each side.
    auto sheet = cover->newRect(centreX, centreY, 1.2 * m.FULLWID, 1.2 * m.FULLHGT);
    sheet->name = "cover";
    const double opacity = std::clamp(alpha.color.a, 0.0, 1.0);
    sheet->fill = engine::Color{alpha.color.r, alpha.color.g, alpha.color.b, 1};
    sheet->alpha = opacity;
    // A cover of opacity 0 must still catch touches.
    sheet->isHitTestable = true;
    // A plain pointer, because an owning one held by the sheet's own listener would keep the sheet
    // alive.
    engine::Rect* sheetPtr = sheet.get();
    sheet->addTouchListener([sheetPtr, opacity](engine::TouchEvent& event) {
        const bool pressed = event.phase == engine::TouchPhase::Began || event.phase == engine::TouchPhase::Moved;
        // An opacity of 0.15 becomes 0.3 while pressed and 0.6 stops at 1; the other phases bring
        // back the resting value.
        sheetPtr->alpha = pressed ? std::min(1.0, 2 * opacity) : opacity;
        return true;
    });
    if (!nodummy) sheet->addTapListener([](engine::TapEvent&) { return true; });
    if (!msg.empty()) {
        auto text = cover->newText(msg, centreX, centreY, tk.QVvars.labelFontR, 48, 0.9 * m.WIDTH);
        text->align = engine::TextAlign::Center;
        text->fill = engine::Color{1, 1, 1, 1};
    }
    return cover;
}

}  // namespace qv
