#pragma once
// The slider: a horizontal track with a knob that moves by the finger's movement and reports
// the knob's place as a fraction of the track.
#include <functional>
#include <optional>

#include "engine/scene/display.h"

namespace qv {

class Toolkit;

struct SliderParams {
    std::optional<double> width;         // track length; default WIDTH / 2
    std::optional<double> xloc, yloc;    // track centre; default the screen centre, 3/4 of HEIGHT
    double start = 0.5;                  // knob position as a fraction of the track
    engine::Color lcolor{1, 1, 1, 1};    // track (Color::grey(v) for a single grey)
    engine::Color bcolor{1, 1, 1, 1};    // knob
    double bsize = 48;                   // knob radius
    // f = (knob centre - left end) / width, 0..1, on every move; on release also released =
    // true. A finger past an end puts the knob at that end: f is then exactly 0 or 1.
    std::function<void(double f, bool released)> callBack;
    std::string knobName = "knob";
};

struct Slider {
    engine::GroupPtr group;
    engine::GroupPtr knob;
    double left = 0, width = 0;          // track ends in the group's units: left .. left + width
    // Moves the knob to fraction nval and calls callBack(nval, false).
    void set(double nval) const;
    double fraction() const;
    std::function<void(double, bool)> callBack;
};

// Builds the slider in the current scene's view; callers may move slider.group elsewhere.
Slider slider(Toolkit& tk, SliderParams params);

}  // namespace qv
