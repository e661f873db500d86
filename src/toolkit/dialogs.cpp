/*
 * Builds message panels with a scrolling text and, on top of them, alerts and the credits. Alerts
 * and credits only fill in a DescriptionParams; descriptionMessage does the drawing and records
 * the group in pauseGroup or helpGroup, and an alert is then recorded in alertGroup as well. The
 * exit icon's handler undoes this by removing the panel, closing the matching slots and running
 * the caller's callback last.
 */
#include "toolkit/dialogs.h"

#include <memory>

#include "toolkit/display_ops.h"
#include "toolkit/palette.h"
#include "toolkit/scrolling_text.h"
#include "toolkit/toolkit.h"
#include "toolkit/touch_cover.h"

namespace qv {
namespace {

constexpr double kCornerRadius = 30;
constexpr double kExitIconSize = 90;

// Only the red component decides, so a saturated blue panel {0, 0, 1} gets white text and a pure
// red one gets black.
engine::Color defaultTextColour(const engine::Color& panel) {
    return panel.r < 0.4 ? engine::Color{1, 1, 1, 1} : engine::Color{0, 0, 0, 1};
}

// The exit icon's action: the panel goes, and so do the alert and the last message panel (for a
// help panel: the help and alert slots); then the caller's call back.
void closePanel(Toolkit& tk, const std::weak_ptr<engine::Group>& weakPanel, bool help,
                const std::function<void()>& callBack) {
    // The panel may already have been destroyed by other code; the slots are still closed and the
    // callback still runs.
    if (auto panel = weakPanel.lock()) remove(panel);
    OverlaySlots& slots = tk.overlays;
    OverlaySlots::close(slots.alertGroup);
    OverlaySlots::close(help ? slots.helpGroup : slots.pauseGroup);
    // Runs after the slots are emptied, so a callback can open a new panel in them without having
    // it closed here.
    if (callBack) callBack();
}

// Placing the exit icon near the panel's top-right corner, clear of the text area below it.
engine::ObjectPtr addExitIcon(Toolkit& tk, engine::Group& group, const engine::Bounds& panel, bool help,
                              const std::function<void()>& callBack) {
    // The icon reaches down to panel.top + 55 + 45 = top + 100, which is just where the text area
    // of height - 200 begins.
    auto icon = group.newImage("common/pics/exit.png", panel.right - 60, panel.top + 55, kExitIconSize, kExitIconSize);
    icon->name = "exit";
    // The icon belongs to the panel, so a strong pointer in its listener would form a cycle and
    // keep the panel alive.
    std::weak_ptr<engine::Group> weakPanel = std::static_pointer_cast<engine::Group>(group.shared_from_this());
    icon->addTapListener([&tk, weakPanel, help, callBack](engine::TapEvent&) {
        closePanel(tk, weakPanel, help, callBack);
        return true;
    });
    // A press on the icon must not start a scroll or reach the cover's press feedback.
    icon->addTouchListener([](engine::TouchEvent&) { return true; });
    return icon;
}

}  // namespace

DescriptionPanel descriptionMessage(Toolkit& tk, const DescriptionParams& params) {
    const engine::ScreenMetrics& m = engineOf(tk).metrics();
    const double cx = params.xloc.value_or(m.halfW), cy = params.yloc.value_or(m.halfH);
    const double width = params.width.value_or(0.9 * m.FULLWID);
    const double height = params.height.value_or(0.85 * m.HEIGHT);
    const engine::Color colour = params.color.value_or(kCream);

    // An urgent panel hangs on the stage itself rather than on the default parent, which keeps it
    // above the scenes.
    engine::Group& parent = params.urgent ? engineOf(tk).stage() : defaultParent(tk);
    DescriptionPanel out;
    out.group = parent.newGroup();
    out.group->name = "descriptionMessage";
    // Inserted before everything else, so the cover lies behind the panel, the text and the icon.
    out.group->insert(maskTouch(tk, 0.5));

    auto panel = out.group->newRoundedRect(cx, cy, width, height, kCornerRadius);
    panel->name = "panel";
    panel->fill = colour;
    if (params.border > 0) {
        panel->stroke = engine::Color{0.2, 0.2, 0.2, 1};
        panel->strokeWidth = params.border;
    }
    // The panel swallows what reaches it, also when a later cover took this one's place.
    panel->addTouchListener([](engine::TouchEvent&) { return true; });
    panel->addTapListener([](engine::TapEvent&) { return true; });

    const engine::Bounds box{cx - width / 2, cy - height / 2, cx + width / 2, cy + height / 2};
    out.textArea = scrollingText(tk, *out.group,
                                 {.centreX = cx, .centreY = cy, .width = width - 80, .height = height - 200,
                                  .text = params.text, .font = tk.QVvars.labelFontR, .size = params.fsize,
                                  .colour = params.fcolor.value_or(defaultTextColour(colour))});
    // The callback is handed to the exit icon alone: with noquit, quit stays null and nothing in
    // this panel runs callBack.
    if (!params.noquit) out.quit = addExitIcon(tk, *out.group, box, params.help, params.callBack);

    (params.help ? tk.overlays.helpGroup : tk.overlays.pauseGroup) = out.group;
    return out;
}

namespace {

engine::GroupPtr openAlert(Toolkit& tk, const std::string& head, const std::string& msg, double widthShare,
                           double heightShare, double border, bool noquit, std::function<void()> callBack) {
    // One alert at a time: a second request is dropped together with its callback, and the caller
    // sees nullptr.
    if (OverlaySlots::holds(tk.overlays.alertGroup)) return nullptr;
    const engine::ScreenMetrics& m = engineOf(tk).metrics();
    DescriptionParams params;
    params.xloc = m.halfW;
    params.yloc = m.halfH;
    params.width = widthShare * m.WIDTH;
    params.height = heightShare * m.HEIGHT;
    params.text = head + "\n" + msg;
    params.color = tk.dialogs.ALERTBG.value_or(palette::kAlertGround);
    params.fcolor = palette::kAlertText;
    params.border = border;
    params.noquit = noquit;
    params.urgent = true;
    params.callBack = std::move(callBack);
    // With help left false, this call also records the group in pauseGroup. An alert therefore
    // sits in two slots, and closePanel closes both.
    engine::GroupPtr group = descriptionMessage(tk, params).group;
    group->name = "alert";
    tk.overlays.alertGroup = group;
    return group;
}

}  // namespace

void connectAlerts(Toolkit& tk) {
    // The hook keeps a reference to tk, so tk must stay at its address for as long as the hook can
    // be called.
    if (tk.engine) tk.hooks.alert = [&tk](const std::string& head, const std::string& message) { alert(tk, head, message); };
}

engine::GroupPtr alert(Toolkit& tk, const std::string& head, const std::string& msg, const std::string& /*but*/,
                       std::function<void()> callBack) {
    return openAlert(tk, head, msg, 0.7, 0.6, 0, false, std::move(callBack));
}

engine::GroupPtr alertBig(Toolkit& tk, const std::string& head, const std::string& msg, const std::string& /*but*/,
                          std::function<void()> callBack, bool noquit) {
    return openAlert(tk, head, msg, 0.85, 0.75, 3, noquit, std::move(callBack));
}

engine::GroupPtr showCredits(Toolkit& tk, std::function<void()> callBack) {
    // Must come before descriptionMessage, which puts its new group into a slot without closing
    // what was there.
    OverlaySlots::close(tk.overlays.pauseGroup);
    // One credits panel at a time, so the back key can always reach it.
    OverlaySlots::close(tk.overlays.helpGroup);
    const engine::ScreenMetrics& m = engineOf(tk).metrics();
    DescriptionParams params;
    params.width = 0.95 * m.FULLWID;
    params.height = 0.9 * m.HEIGHT;
    params.color = palette::kDarkPanel;
    params.fsize = 36;
    // Nothing is put between the two parts, so a configured INFOHEADER has to bring its own line
    // break, as the default does.
    params.text = tk.dialogs.INFOHEADER.value_or("Sources and Further Reading\n") + tk.dialogs.creditsMessage;
    // Selects helpGroup for the record and makes the exit icon close that slot instead of
    // pauseGroup.
    params.help = true;
    params.callBack = std::move(callBack);
    engine::GroupPtr group = descriptionMessage(tk, params).group;
    group->name = "credits";
    return group;
}

}  // namespace qv
