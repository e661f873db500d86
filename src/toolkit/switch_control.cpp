#include "toolkit/switch_control.h"

#include "toolkit/display_ops.h"
#include "toolkit/toolkit.h"

namespace qv {

struct SwitchControl::Parts {
    std::weak_ptr<engine::Group> group;
    std::weak_ptr<engine::DisplayObject> knob;
    std::weak_ptr<engine::DisplayObject> cover;
    double centreX = 0, width = 0;
    bool state = false;
    std::function<void(bool)> callBack;

    void placeKnob() {
        // On: the knob lies over the red (right) half.
        if (auto k = knob.lock()) k->x = centreX + (state ? width / 4 : -width / 4);
    }
};

bool SwitchControl::state() const { return parts->state; }

void SwitchControl::setState(bool newState) {
    parts->state = newState;
    parts->placeKnob();
}

void SwitchControl::active(bool stat) {
    if (auto cover = parts->cover.lock()) cover->isVisible = !stat;
}

SwitchControl switchControl(Toolkit& tk, SwitchParams params) {
    const engine::ScreenMetrics& m = engineOf(tk).metrics();
    const double cx = params.xloc.value_or(m.halfW), cy = params.yloc.value_or(m.halfH);
    const double w = std::max(2.0, params.width), halfW = w / 2, h = w / 3;

    SwitchControl out;
    out.group = defaultParent(tk).newGroup();
    out.group->name = "switch";
    auto green = out.group->newRoundedRect(cx - w / 4, cy, halfW, h, h / 6);
    green->name = "switchOn";
    green->fill = engine::Color{0.15, 0.65, 0.25, 1};
    auto red = out.group->newRoundedRect(cx + w / 4, cy, halfW, h, h / 6);
    red->name = "switchOff";
    red->fill = engine::Color{0.8, 0.15, 0.15, 1};
    auto knob = out.group->newRoundedRect(cx, cy, halfW, h, h / 6);
    knob->name = "switchKnob";
    knob->fill = engine::Color{0.93, 0.93, 0.9, 1};
    knob->stroke = engine::Color{0.6, 0.6, 0.6, 1};
    knob->strokeWidth = 2;

    auto parts = std::make_shared<SwitchControl::Parts>();
    parts->group = out.group;
    parts->knob = knob;
    parts->centreX = cx;
    parts->width = w;
    parts->state = params.state;
    parts->callBack = std::move(params.callBack);
    parts->placeKnob();

    // One touch area over the whole switch, so a release on any part toggles it.
    auto area = out.group->newRect(cx, cy, w, h);
    area->name = "switchArea";
    area->isVisible = false;
    area->isHitTestable = true;
    // The listener keeps the parts alive, so the switch works whether or not the caller keeps
    // its handle; the parts hold only weak links back to the display objects.
    area->addTouchListener([p = parts](engine::TouchEvent& event) {
        if (event.phase == engine::TouchPhase::Ended) {
            p->state = !p->state;
            p->placeKnob();
            if (p->callBack) p->callBack(p->state);
        }
        return true;
    });

    auto cover = out.group->newRect(cx, cy, w, h);
    cover->name = "switchCover";
    cover->fill = engine::Color{1, 1, 1, 1};
    cover->alpha = 0.6;
    cover->addTouchListener([](engine::TouchEvent&) { return true; });
    cover->addTapListener([](engine::TapEvent&) { return true; });
    cover->isVisible = params.disabled;
    parts->cover = cover;

    out.parts = parts;
    return out;
}

}  // namespace qv
