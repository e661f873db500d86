/*
 * Looks a month's length up in a table and adds the Gregorian leap day: February 1900 has 28, 2000
 * has 29.
 */
#include "app/journal/calendar_days.h"

namespace app {

int daysInMonth(int year, int month) {
    static const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 31;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : lengths[month - 1];
}

}  // namespace app
