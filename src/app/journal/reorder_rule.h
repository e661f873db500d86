#pragma once
// Where a name label dropped after a drag puts its indicator. Pure, so tested without a screen.
#include <vector>

namespace app {

// One other row of the shown page: its 1-based position in the indicator list and the height
// of its name label (content units, larger is lower on screen).
struct RowLabel {
    int position = 0;
    double y = 0;
};

// The new 1-based position of the dragged indicator at position p. q is the position of the
// lowest other row whose label lies above the dropped label (one before the page's first
// position when none does). Dropped lower than it started: q when q > p, else p. Dropped
// higher or not moved: q + 1. A plain tap, or a drag past no other row, therefore gives p.
int reorderPosition(int p, int pageFirst, const std::vector<RowLabel>& others, double startY, double droppedY);

// Moves the element at 1-based position `from` to 1-based position `to`; the elements between
// shift by one place. Positions outside the list change nothing.
template <typename List>
void moveToPosition(List& list, int from, int to) {
    const int size = static_cast<int>(list.size());
    if (from < 1 || from > size || to < 1 || to > size || from == to) return;
    auto item = list[from - 1];
    list.erase(list.begin() + (from - 1));
    list.insert(list.begin() + (to - 1), item);
}

}  // namespace app
