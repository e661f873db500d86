#pragma once
// The life of a month's data in the tree didata of BB: loading the month files back to the first
// missing month, normalising day lists, fitting values between base and maximum, the year check
// and cleaning of a month left from last year, saving, the histories across months and the
// readiness measure of the analysis.
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "toolkit/json.h"

namespace app {

using qv::Json;
struct JournalState;

// "wendleDat_" + month: the base name of a month file (data-only, so the file is base + ".json").
std::string monthBaseName(const std::string& month);

// The month before ("Dec" for "Jan", and for any text that is no month abbreviation).
std::string getPrevMonth(const std::string& month);

// The month's record from its file in the documents folder, or nothing when the file is missing
// or unreadable. A file that is not a month record is noted as damaged, so the next write over
// it keeps it aside.
// With known, a record given there under the file's name ("wendleDat_Mar.json") is taken
// instead of reading the file again (the file holds exactly those bytes).
using KnownMonths = std::map<std::string, Json>;
std::optional<Json> checkPrevMonths(JournalState& app, const std::string& month, KnownMonths* known = nullptr);

// Replaces the months of didata with the month files: the current month, then the months before
// it back to the first one without a file. Sets TIMEDIVS, timeDivNames and orderedDivs.
void loadAllMonths(JournalState& app, KnownMonths* known = nullptr);

// Writes the indicator list file, then the month's file when didata holds the month. True when
// everything it wrote was written.
bool saveWholeMonth(JournalState& app, const Json& indicators, const std::string& month);

// didata[month][division] when didata holds both, else nullptr.
Json* tryForMonth(JournalState& app, const std::string& month, const std::string& division);

// Brings the day list of name in month M, division D (default MONTH and DIV) to valueType for
// days 1..lastDay (default today): "yesno" gives true/false, any other type numbers. With
// "numeric" the definitions of that name are repaired. Values are never fitted between base and
// maximum here: a recorded value stays as recorded.
void setAllValues(JournalState& app, const std::string& name, const std::string& valueType,
                  std::optional<int> lastDay = {}, std::optional<std::string> month = {},
                  std::optional<std::string> division = {});
// The places in an indicator list of the definitions of each name, for rows built many at once.
using DefinitionPlaces = std::unordered_map<std::string, std::vector<size_t>>;
DefinitionPlaces definitionPlaces(const Json& indicators);
// setAllValues with the definitions of name found in places, made from app.dailyIndicators as it
// stands: each row then costs no search of every definition.
void setAllValues(JournalState& app, const DefinitionPlaces& places, const std::string& name, const std::string& valueType,
                  std::optional<int> lastDay = {}, std::optional<std::string> month = {},
                  std::optional<std::string> division = {});

// The position (from 1) of the last recorded value: for "numeric" a number above 0, for other
// types any value but false. 0 when there is none.
int oldestVal(const Json& list, const std::string& valueType);

// name -> history of the division (default DIV), laid out by the calendar so that position d of
// every history is the same day: each month of the contiguous run of earlier months that have a
// record for the division (at most eleven) gives exactly as many entries as it has days, then the
// current month gives today's number. Days a list does not reach, and months with a record but no
// list for the name, are missing (null); each caller reads missing as its own rules say.
Json getAllPrevMonths(JournalState& app, const std::vector<std::string>& names,
                      const std::optional<std::string>& division = {});
// The months the histories of a division are laid out on, oldest first: each with its name, its
// record for the division (nullptr for a current month that has none) and the number of days it
// gives. The walk back stops at a month stamped with another year than the calendar expects
// there (a file left from an earlier year is no part of this year's history).
struct HistoryMonth {
    std::string month;
    const Json* record;
    int days;
};
std::vector<HistoryMonth> historyMonths(JournalState& app, const std::string& division);

// The readiness measure of the analysis: the largest number of recorded days of one indicator in
// its history of DIV, at least 1. The analysis is ready when it exceeds 9 (ten recorded days).
int findOldestNonZero(JournalState& app, const Json& indicators);

// MONTH to the current month, DIV to the division of the present time, NUMDAY to today.
void resetDateTime(JournalState& app);

// The folder inside the documents folder where the year check keeps months before it empties
// them.
inline constexpr const char* kArchiveFolder = "archive";

// The year check of the current month: a month without this year's stamp is cleaned, a month
// stamped with an earlier year emptied whole. A month that holds any value or note is first kept
// as it was in the archive folder, as
// wendleDat_<Mon>.<year of its stamp>.json (".unstamped.json"; an earlier copy is never
// replaced: the new one takes "-2", "-3", ...).
void checkDateCurrent(JournalState& app);
// The year check whenever the current month is not the one the last check ran in (a clock that
// passed midnight into a new month; nothing before the first check of the start-up): the new
// month is read from its file first when memory lacks it.
void checkMonthTurn(JournalState& app);
// Whether any month in memory holds a recorded day.
bool journalHoldsEntries(const JournalState& app);
// Whether the record of month (held in memory or read from its file) holds a recorded day.
bool monthHoldsEntries(const JournalState& app, const std::string& month, const Json& record);
// Stamps every division of the month with the year of the last check and removes last year's
// entries, notes and recorded days from today on (every one on day 1, or with wholeMonth), and
// keys that are neither reserved nor an indicator's.
void clearFutureData(JournalState& app, Json& month, bool wholeMonth = false);
// Whether a month record holds a division record.
bool hasDivisionRecord(const Json& month);

// Normalises MONTH and DIV for every indicator: each list gets exactly today's number of entries
// (yes/no: true only for true or a number above 0; others: the value, else 0), day keys written
// as texts become positions, maxima of the legacy maxes record move into the definitions, and
// the notes get today's number of entries.
void wendleCorrectKeys(JournalState& app);

}  // namespace app
