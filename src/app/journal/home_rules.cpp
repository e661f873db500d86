#include "app/journal/home_rules.h"

#include <algorithm>

namespace app {

int numPages(int indicatorCount, int perPage) {
    perPage = std::max(perPage, 1);
    const int beyond = indicatorCount - kRowsBesideNote;
    if (beyond <= 0) return 1;
    return 1 + (beyond + perPage - 1) / perPage;
}

PageRows pageRows(int page, int pageCount, int indicatorCount, int perPage) {
    if (pageCount <= 1) return {1, indicatorCount};
    const int first = (page - 1) * perPage + 1;
    return {first, std::min(page * perPage, indicatorCount)};
}

int stepDay(int day, int step, int lastReachable) {
    lastReachable = std::max(lastReachable, 1);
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
    if (graphing && next == pageCount && noteOnly && pageCount > 1) next = step > 0 ? 1 : pageCount - 1;
    return next;
}

std::string timeSlotsExplanation(int reachable, int total) {
    return "You have only " + std::to_string(reachable) + " slot" + (reachable == 1 ? "" : "s") + " of your " +
           std::to_string(total) + " total available because the time of day is earlier than the start of the " +
           "next time slot. " + "\n\nYou cannot enter data in the future.";
}

}  // namespace app
