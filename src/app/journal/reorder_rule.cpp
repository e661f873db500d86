/*
 * Finds the nearest row above the drop and derives the new position from it.
 */
#include "app/journal/reorder_rule.h"

namespace app {

int reorderPosition(int p, int pageFirst, const std::vector<RowLabel>& others, double startY, double droppedY) {
    int q = pageFirst - 1;
    double lowestAbove = 0;
    bool found = false;
    for (const RowLabel& row : others) {
        if (row.position == p || !(row.y < droppedY)) continue;
        if (!found || row.y > lowestAbove) {
            lowestAbove = row.y;
            q = row.position;
            found = true;
        }
    }
    // On the way down the rows passed move up by one, which frees place q itself.
    if (droppedY > startY) return q > p ? q : p;
    return q + 1;
}

}  // namespace app
