#pragma once
// The on/off switch: a green half on the left, a red half on the right and a pale knob that
// covers the red half when on (green shows) and the green half when off (red shows).
#include <functional>
#include <memory>
#include <optional>

#include "engine/scene/display.h"

namespace qv {

class Toolkit;

struct SwitchParams {
    std::optional<double> xloc, yloc;          // centre; default the screen centre
    double width = 50;                          // each half is width/2 by width/3
    bool state = false;                         // on or off at the start
    std::function<void(bool state)> callBack;   // after a touch toggled it
    bool disabled = false;                      // a translucent white cover absorbs touches
};

class SwitchControl {
public:
    engine::GroupPtr group;
    bool state() const;
    // Sets the state and the knob without calling back.
    void setState(bool state);
    // true removes the disabled cover, false puts it on.
    void active(bool stat);

    struct Parts;
    std::shared_ptr<Parts> parts;
};

// Releasing a touch on any part toggles the state, moves the knob and calls callBack.
SwitchControl switchControl(Toolkit& tk, SwitchParams params);

}  // namespace qv
