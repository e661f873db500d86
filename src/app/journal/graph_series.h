#pragma once
// What the graphs plot, without drawing anything: the 28-day series of the graph page, the
// histories of the full graph with their gap filler and padding, the midline labels and the
// rows of the full graph's month tics.
#include <limits>
#include <string>
#include <vector>

#include "engine/scene/clock.h"
#include "toolkit/json.h"

namespace app {

using qv::Json;

// Days on the graph page's time axis.
inline constexpr int GRDAYS = 28;
// A day without a record in a series: drawn as nothing at all.
inline constexpr double kNoDay = std::numeric_limits<double>::quiet_NaN();

// The scale of one indicator as the graphs read its definition: base 0 and maximum 10 when
// missing, a maximum not above the base one above it; yes/no indicators run from 0 to 2.
struct GraphScale {
    bool yesno = false;
    double base = 0;
    double max = 10;
    bool round = false;     // whole numbers (else one decimal)
    bool skipZero = false;  // skip days on the base when drawing the line
};
GraphScale graphScaleOf(const Json& definition);

// The last (up to) 28 entries as numbers; a missing (null) entry is kNoDay, others that are no
// number become 0.
std::vector<double> cnvtNumbs(const Json& entries);
// Holds every value between the base and the maximum. A missing day (0) lands on the base, and so
// does a value recorded before the base was raised: it is never moved to base + value.
void correctForBase(std::vector<double>& values, double base, double max);

// What the previous month gives the graph page: its list (nullptr when the indicator has none)
// and its number of days; `present` is false when the month has no record for the division.
struct PreviousMonth {
    bool present = false;
    const Json* list = nullptr;
    int days = 31;
};
// The graph page's series ending today: the last days of the previous month in front of days
// 1..today of the current one, at most 28 entries, each day in its own position. Yes/no gives 1
// and 0; numeric values are fitted to the scale. The lists hold null on each day that is not
// recorded (and a list may stop early): such a day is kNoDay.
std::vector<double> yesNoSeries(const Json* currentList, const PreviousMonth& previous, int today);
std::vector<double> numericSeries(const Json* currentList, const PreviousMonth& previous, int today,
                                  const GraphScale& scale);

// The midline's label: base + half the span, whole numbers rounding halves up, else one decimal.
std::string midlineLabel(double base, double span, bool decimal);

// The full graph's reading of a history entry: true 1, a number (or a text that reads as one)
// itself, anything else (false) the base; then held between base and max. A day without a record
// (null) is kNoDay.
double historyValue(const Json& entry, const GraphScale& scale);
// The same for a whole history.
std::vector<double> historyValues(const Json& history, const GraphScale& scale);
// Pads the front (the oldest side) with `fill` until the list holds `rows` entries.
void padData(std::vector<double>& values, size_t rows, double fill);
// The gap filler of lines that skip zeros: walking from the oldest entry, an entry on the base
// that is neither first nor last becomes the mean of the (filled) entry before it and the entry
// after it, or of the entry before it twice when the one after is on the base too. Changes the
// list in place and returns it: 5,0,0,0,9 becomes 5,5,5,7,9. An entry beside a day without a
// record (kNoDay) is left as it is.
std::vector<double>& fixMissingZeros(std::vector<double>& dataset, double base);

// A month tic of the full graph: the row (1 = today, counting down one row a day) that holds the
// last day of a month, and the abbreviation of the month that follows it.
struct MonthTic {
    int row = 0;
    std::string label;
};
// The tics of rows firstRow..rows below today.
std::vector<MonthTic> monthTics(const engine::LocalDateTime& today, int rows, int firstRow);

}  // namespace app
