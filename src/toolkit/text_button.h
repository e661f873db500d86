#pragma once
// A labelled push button: a rounded box with a centred label that swallows presses and calls
// its action on a tap.
#include <functional>
#include <optional>
#include <string>

#include "engine/scene/display.h"
#include "toolkit/palette.h"

namespace qv {

class Toolkit;

struct TextButtonParams {
    std::string label;
    std::string name;                 // for scripts and tests
    double x = 0, y = 0;              // centre in the parent's units
    double width = 260, height = 110;
    engine::Color fill = palette::kButton;
    std::optional<engine::Color> outline;
    double outlineWidth = 6;
    double fontSize = 56;
    engine::Color labelColour = palette::kWhite;
    std::function<void()> onTap;
};

engine::GroupPtr textButton(Toolkit& tk, engine::Group& parent, const TextButtonParams& params);

}  // namespace qv
