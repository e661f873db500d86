#pragma once
// The length of a month in the Gregorian calendar, shared by the report's periods and the export.
namespace app {

// Days in month (1 to 12) of year; 31 for a month outside 1 to 12.
int daysInMonth(int year, int month);

}  // namespace app
