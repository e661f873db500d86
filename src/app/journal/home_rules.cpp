/*
 * Computes the home screen's paging, row placement and day or page steps from plain numbers,
 * without state. numPages gives the page count that pageRows and turnPage expect, and layoutPage
 * then places one page's rows and note.
 */
#include "app/journal/home_rules.h"

#include <algorithm>

namespace app {

int numPages(int indicatorCount, int perPage) {
    perPage = std::max(perPage, 1);
    const int beyond = indicatorCount - kRowsBesideNote;
    if (beyond <= 0) return 1;
    // Rounds up: with 11 per page, 21 indicators leave 12 beyond the first 9, giving 1 + 22 / 11 =
    // 3 pages. Page 3 would start at 23, so it holds only the note.
    return 1 + (beyond + perPage - 1) / perPage;
}

PageRows pageRows(int page, int pageCount, int indicatorCount, int perPage) {
    if (pageCount <= 1) return {1, indicatorCount};
    const int first = (page - 1) * perPage + 1;
    return {first, std::min(page * perPage, indicatorCount)};
}

PageLayout layoutPage(int rows, bool withNote, double pitch, double centre, double top, double bottom,
                      double noteHeight) {
    rows = std::max(rows, 0);
    const double noteBelowHeader = kNoteBoxDrop + noteHeight;
    // The height taken is a * pitch + c.
    double a = rows, c = 0;
    // Half a pitch above the first row, rows - 1 pitches between rows and 0.6 down to the header
    // add up to rows + 0.1.
    if (withNote && rows > 0) a = rows + 0.1, c = noteBelowHeader;
    if (withNote && rows == 0) a = 0, c = kNoteHeaderHalf + noteBelowHeader;
    const double room = bottom - top;
    if (a > 0 && a * pitch + c > room) pitch = std::max(0.0, (room - c) / a);

    PageLayout out;
    out.pitch = pitch;
    out.firstY = centre - pitch * (rows - 1) / 2.0;
    const double lastY = out.firstY + (rows - 1) * pitch;
    out.noteTop = rows > 0 ? lastY + 0.6 * pitch : centre + 0.1 * pitch;
    const double spanTop = rows > 0 ? out.firstY - pitch / 2 : out.noteTop - kNoteHeaderHalf;
    const double spanBottom = withNote ? out.noteTop + noteBelowHeader : lastY + pitch / 2;
    double shift = 0;
    if (spanBottom > bottom) shift = bottom - spanBottom;
    // Tested last, so the top edge wins if both can't be met.
    if (spanTop + shift < top) shift = top - spanTop;
    out.firstY += shift;
    out.noteTop += shift;
    return out;
}

int stepDay(int day, int step, int lastReachable) {
    lastReachable = std::max(lastReachable, 1);
    // With 10 reachable days, day 31 steps back to 9 and forward to 1.
    day = std::min(day, lastReachable) + step;
    if (day < 1) return lastReachable;
    if (day > lastReachable) return 1;
    return day;
}

int swipeDirection(double dx, double dy) {
    if (dy >= 100 || dy <= -100) return 0;
    if (dx >= 100) return -1;
    if (dx <= -100) return +1;
    return 0;
}

int turnPage(int page, int step, int pageCount, bool graphing, int indicatorCount, int perPage) {
    pageCount = std::max(pageCount, 1);
    int next = page + step;
    if (next > pageCount) next = 1;
    if (next < 1) next = pageCount;
    const bool noteOnly = perPage * (next - 1) + 1 > indicatorCount;
    // Skipping keeps the direction: forward wraps to page 1, backward lands on the page before the
    // note.
    if (graphing && next == pageCount && noteOnly && pageCount > 1) next = step > 0 ? 1 : pageCount - 1;
    return next;
}

std::string timeSlotsExplanation(int reachable, int total) {
    return "You have only " + std::to_string(reachable) + " slot" + (reachable == 1 ? "" : "s") + " of your " +
           std::to_string(total) + " total available because the time of day is earlier than the start of the " +
           "next time slot. " + "\n\nYou cannot enter data in the future.";
}

}  // namespace app
