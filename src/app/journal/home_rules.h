#pragma once
// The home screen's counting rules: pages, the rows of a page, day steps, swipes and page
// turns, and the text that explains unreachable time slots. Pure, so tested without a screen.
#include <string>

namespace app {

// Rows a page can show when the note shares it: fewer than a full page, to leave the note room.
inline constexpr int kRowsBesideNote = 9;

// Number of home pages for n indicators with `perPage` rows on a full page: one page up to 9
// indicators, then one more for every further `perPage` (so the last page keeps at most 9 rows
// beside the note, or the note alone).
int numPages(int indicatorCount, int perPage);

// The indicators of page `page` as 1-based list positions first..last; empty (first > last)
// when the page holds only the note. With one page every indicator is on it.
struct PageRows {
    int first = 1;
    int last = 0;
    bool empty() const { return first > last; }
    int count() const { return empty() ? 0 : last - first + 1; }
};
PageRows pageRows(int page, int pageCount, int indicatorCount, int perPage);

// Where a page's rows and note go, in content units. Rows sit `pitch` apart and each keeps to
// its own band of one pitch; the note (last page) has its header 0.6 pitch below the last row
// and its box 45 below the header. The whole is centred on `centre` as far as the room
// between top and bottom allows, moved to fit it, and the pitch shrinks when even that is not
// enough, so nothing reaches above top or below bottom.
//
//   top ........................
//        row 1   (firstY)        } pitch
//        ...
//        row n   (firstY + (n-1) pitch)
//        "Notes" (noteTop)
//        [ note box, noteHeight ]
//   bottom .....................
struct PageLayout {
    double pitch = 0;
    double firstY = 0;   // centre of the first row
    double noteTop = 0;  // centre of the note's header (with a note)
};
inline constexpr double kNoteHeaderHalf = 30, kNoteBoxDrop = 45;
PageLayout layoutPage(int rows, bool withNote, double pitch, double centre, double top, double bottom,
                      double noteHeight);

// The day after a day arrow: `step` is -1 or +1; days run 1..lastReachable and wrap at both
// ends. A day past lastReachable is first brought back to it (no future days).
int stepDay(int day, int step, int lastReachable);

// A finished touch on the swipe band: -1 turns to the previous page (moved right), +1 to the
// next (moved left), 0 does nothing. A vertical movement of 100 units or more wins over any
// horizontal one, so a diagonal swipe turns nothing.
int swipeDirection(double dx, double dy);

// The page after a turn by `step`, wrapping at both ends. While the graph page is open a last
// page that holds only the note is skipped.
int turnPage(int page, int step, int pageCount, bool graphing, int indicatorCount, int perPage);

// The body of the "Where are my time slots?" explanation.
std::string timeSlotsExplanation(int reachable, int total);

}  // namespace app
