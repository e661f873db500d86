#pragma once
// A row of page dots: one solid, the others faint.
#include <optional>

#include "engine/scene/display.h"

namespace qv {

class Toolkit;

// numdots dots of diameter 26, centres 39 apart, centred on xloc (default half the width) at
// yloc; dot number idx (from 1) is solid white (black when isdark), the others at 40 % opacity.
// The dots are named "dot1", "dot2", ...
engine::GroupPtr makeDots(Toolkit& tk, int numdots, double yloc, int idx, std::optional<double> xloc = {},
                          bool isdark = false);

}  // namespace qv
