/*
 * Builds the opaque base of a full-screen overlay: a mask, then a sheet above it, in a new group
 * whose later children lie on top.
 */
#include "app/screens/full_sheet.h"

#include "app/app.h"
#include "app/navigator.h"
#include "app/screens/fixed_colors.h"
#include "engine/engine.h"
#include "toolkit/display_ops.h"
#include "toolkit/touch_cover.h"

namespace app {

engine::GroupPtr openFullSheet(App& app, const std::string& name) {
    const engine::ScreenMetrics& m = app.engine().metrics();
    // Nothing here remembers or restores the band's visibility, so it is still hidden after the
    // return.
    if (app.APPswipeMask) app.APPswipeMask->isVisible = false;
    Navigator::close(app.QV.overlays.APPsettingsGroup);
    engine::GroupPtr overlay = qv::defaultParent(app.QV).newGroup();
    overlay->name = name;
    overlay->insert(qv::maskTouch(app.QV, 0.1));
    auto sheet = overlay->newRect((m.LEFTEDGE + m.RIGHTEDGE) / 2, (m.TOPEDGE + m.BOTEDGE) / 2, m.FULLWID, m.FULLHGT);
    sheet->fill = colors::kFullSheet;
    // Returning true ends the event here, so touches that miss the caller's content go no further
    // down.
    sheet->addTouchListener([](engine::TouchEvent&) { return true; });
    sheet->addTapListener([](engine::TapEvent&) { return true; });
    Navigator::place(app.QV.overlays.APPsettingsGroup, overlay);
    return overlay;
}

}  // namespace app
