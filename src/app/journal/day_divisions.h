#pragma once
// The rules of the day-divisions screen, apart from its drawing: the defaults of the six
// divisions, the correction of a typed start time and its cascade down the rows, where a dragged
// division lands, and saving the divisions into the data tree and the month files.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/json.h"

namespace app {

using qv::Json;
struct JournalState;

// A day holds at most this many divisions.
inline constexpr int MAXDIVS = 6;

// The name and start time a division key has before the user sets any ("Early AM", "00:00" for R).
std::string defaultDivisionName(const std::string& key);
std::string defaultDivisionStart(const std::string& key);
// The swatch colour of row position 1..6 when its division has no background colour.
std::string defaultDivisionSwatch(int position);

// The division keys of orderedDivs that can be used: known keys, each once, at most MAXDIVS of
// them, in their order; {"R"} when none is left.
std::vector<std::string> divisionsInUse(const Json& orderedDivs);
// keys followed by the other division keys in their fixed order.
std::vector<std::string> paddedKeys(const std::vector<std::string>& keys);

// A typed start time corrected against the start time of the row above: the hour is the number
// of the first two characters before ":", brought into 0..23, and raised to the hour above plus
// one (wrapping past 23) unless it is later; missing minutes become "00", minutes of one or more
// than two characters keep their first followed by "0". Nothing when the hour is no number or
// the minutes do not end up as 00..59.
std::optional<std::string> correctStartTime(const std::string& typed, const std::string& above);

// Stores typed at row (0-based, 1..5; the first row always starts at midnight) of starts and
// corrects every following row against the one above it. When row 5 ends in hour 23, rows 5 and
// 6 become "23:00" and "23:30" so the last division keeps room. Start times of the first
// `visible` rows always increase down the list: a time that would make one of them go back past
// midnight is refused. Nothing changes when the time is refused.
enum class StartTimeChange { Stored, NotATime, WouldGoBackwards };
StartTimeChange setStartTime(std::array<std::string, MAXDIVS>& starts, int row, const std::string& typed,
                             int visible = MAXDIVS);
// Whether the first `count` start times increase down the list ("00:00" < "04:00" < ...).
bool startsIncrease(const std::array<std::string, MAXDIVS>& starts, int count);
// Rows from..count-1 shown by a larger count take a start after the row above them where theirs
// is not (the next full hour). False (nothing changed) when there is no hour left for one.
bool placeNewRows(std::array<std::string, MAXDIVS>& starts, int from, int count);

// The new order of visible rows after a drag: rowYs are the rows' heights in their present order
// (larger is lower), dragged is the index of the dragged row and droppedY where it was let go.
// The dragged row goes before the first other row lying below droppedY, or last when none does.
// Returns the old indices in their new order.
std::vector<int> dropOrder(const std::vector<double>& rowYs, int dragged, double droppedY);

// One row of the screen as it will be saved.
struct DivisionRow {
    std::string key, name, start, swatch;
};

// A division taken into use gets a key that no month in memory holds, so the data an earlier
// month keeps under a dropped division never come back under a new name: rows among the first
// `count` whose key is not in TIMEDIVS but held by a month take a free key instead. False
// (nothing changed) when no key is free.
bool giveFreshKeys(const JournalState& app, std::vector<DivisionRow>& rows, int count);

// Saving `count` divisions: the first count rows become orderedDivs, TIMEDIVS and the names and
// starts of the current month's records (created where missing, with the month's year stamp);
// earlier months keep theirs. A division without a background takes its row's swatch; one that
// has a background keeps it (this screen does not choose colours). The other rows leave
// TIMEDIVS and lose the current month's record and background (earlier months keep theirs).
// Then the indicator list and every month are written together, each file atomically. True
// when every file was written.
bool saveDivisions(JournalState& app, const std::vector<DivisionRow>& rows, int count);

// The six paragraphs of the screen's help.
std::string divisionsHelpText();

}  // namespace app
