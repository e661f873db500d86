/*
 * Draws the dots as circles in one new group; a changed page needs a new row or new alphas.
 */
#include "toolkit/page_dots.h"

#include <string>

#include "toolkit/display_ops.h"
#include "toolkit/toolkit.h"

namespace qv {

engine::GroupPtr makeDots(Toolkit& tk, int numdots, double yloc, int idx, std::optional<double> xloc, bool isdark) {
    constexpr double kDiameter = 26, kPitch = 39;
    const double centre = xloc.value_or(engineOf(tk).metrics().WIDTH / 2);
    engine::GroupPtr dots = defaultParent(tk).newGroup();
    dots->name = "dots";
    const engine::Color colour = isdark ? engine::Color{0, 0, 0, 1} : engine::Color{1, 1, 1, 1};
    for (int k = 1; k <= numdots; ++k) {
        // Offsets are symmetric about the centre: 4 dots give -58.5, -19.5, 19.5 and 58.5.
        // Dividing by 2.0 keeps the half.
        const double x = centre + (k - (numdots + 1) / 2.0) * kPitch;
        auto dot = dots->newCircle(x, yloc, kDiameter / 2);
        dot->name = "dot" + std::to_string(k);
        dot->fill = colour;
        dot->alpha = k == idx ? 1.0 : 0.4;
    }
    return dots;
}

}  // namespace qv
