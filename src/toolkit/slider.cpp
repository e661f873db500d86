/*
 * Builds a track with a draggable knob and reports the knob's place as a fraction of the track.
 * The knob's x is the only record of the value: fraction() reads it, set() writes it, and the
 * touch listener moves it. The listener works on its own copies of the track's ends and the
 * callback, so changing those fields in the returned Slider does not affect dragging.
 */
#include "toolkit/slider.h"

#include <algorithm>
#include <memory>

#include "toolkit/display_ops.h"
#include "toolkit/toolkit.h"

namespace qv {
namespace {

// One drag of the knob: where the finger was at the last event, in the group's units.
struct DragState {
    // Set between Began and the end of the touch; other events are ignored.
    bool dragging = false;
    double lastX = 0;
};

}  // namespace

// A track without length reads as 0 instead of dividing by zero.
double Slider::fraction() const { return width > 0 ? (knob->x - left) / width : 0; }

void Slider::set(double nval) const {
    // nval is not limited, so the caller keeps it within 0 to 1. With left 100 and width 400, 0.25
    // puts the knob at 200.
    knob->x = left + width * nval;
    if (callBack) callBack(nval, false);
}

Slider slider(Toolkit& tk, SliderParams params) {
    const engine::ScreenMetrics& m = engineOf(tk).metrics();
    Slider out;
    out.width = std::max(0.0, params.width.value_or(m.WIDTH / 2));
    const double cx = params.xloc.value_or(m.halfW), cy = params.yloc.value_or(0.75 * m.HEIGHT);
    out.left = cx - out.width / 2;
    out.callBack = std::move(params.callBack);

    out.group = defaultParent(tk).newGroup();
    out.group->name = "slider";
    auto track = out.group->newLine({{out.left, cy}, {out.left + out.width, cy}});
    track->name = "track";
    track->stroke = params.lcolor;
    track->strokeWidth = 10;

    out.knob = out.group->newGroup();
    out.knob->name = "knobGroup";
    out.knob->x = out.left + out.width * params.start;
    out.knob->y = cy;
    auto halo = out.knob->newCircle(0, 0, params.bsize);
    halo->name = params.knobName;
    halo->fill = params.bcolor;
    halo->alpha = 0.4;
    auto core = out.knob->newCircle(0, 0, 0.75 * params.bsize);
    core->fill = params.bcolor;

    auto drag = std::make_shared<DragState>();
    engine::Engine& engine = engineOf(tk);
    engine::Circle* haloPtr = halo.get();
    // Weak links: the listener lives inside the group it moves.
    std::weak_ptr<engine::Group> groupLink = out.group, knobLink = out.knob;
    const double left = out.left, right = out.left + out.width, width = out.width;
    auto callBack = out.callBack;
    halo->addTouchListener([&engine, haloPtr, groupLink, knobLink, left, right, width, callBack,
                            drag](engine::TouchEvent& event) {
        auto group = groupLink.lock();
        auto knob = knobLink.lock();
        if (!group || !knob) return true;
        const double x = group->contentToLocal({event.x, event.y}).x;
        // Reads the knob's x when called, so the knob must be moved before reporting.
        const auto report = [&](bool released) {
            if (callBack) callBack(width > 0 ? (knob->x - left) / width : 0, released);
        };
        switch (event.phase) {
        case engine::TouchPhase::Began:
            // Focus keeps this touch's events coming to the halo after the finger slides off it.
            engine.setFocus(haloPtr, event.id);
            drag->dragging = true;
            drag->lastX = std::clamp(x, left, right);
            break;
        case engine::TouchPhase::Moved:
            // The knob follows the finger's movement; a finger past either end puts it at that
            // end, however fast it got there, and the knob never leaves the track.
            if (!drag->dragging) break;
            if (x <= left)
                knob->x = left;
            else if (x >= right)
                knob->x = right;
            else
                knob->x = std::clamp(knob->x + (x - drag->lastX), left, right);
            // Clamped so that movement beyond an end is not counted on the way back: with right at
            // 500, a finger returning from 560 to 480 moves the knob from 500 to 480, not to 420.
            drag->lastX = std::clamp(x, left, right);
            report(false);
            break;
        case engine::TouchPhase::Ended:
        case engine::TouchPhase::Cancelled:
            if (!drag->dragging) break;
            drag->dragging = false;
            engine.clearFocus(event.id);
            // The closing report repeats the last position with released true, for a cancelled
            // touch as well.
            report(true);
            break;
        }
        return true;
    });
    return out;
}

}  // namespace qv
