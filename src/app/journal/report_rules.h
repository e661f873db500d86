#pragma once
// What the PDF report for the clinic holds, without drawing anything: the days of its period,
// the texts of its dates and footers, its file name, every day's values and notes read from the
// data tree, the strongest leading indicators of an analysis, and how a table of days by
// indicators is cut into pages.
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/journal/calendar_days.h"
#include "app/journal/correlations.h"
#include "app/journal/recorded_days.h"
#include "engine/scene/clock.h"
#include "toolkit/json.h"

namespace app {

using qv::Json;

enum class ReportPeriod { Month, Days28, Months3 };

// "month", "28days", "3months" and back; nothing for any other name.
std::string reportPeriodKey(ReportPeriod period);
std::optional<ReportPeriod> reportPeriodNamed(const std::string& key);
// How the report screen names a choice: "This month", "Last 28 days", "Last three months".
std::string reportPeriodLabel(ReportPeriod period);

struct CalendarDay {
    int year = 2000, month = 1, day = 1;
    bool operator==(const CalendarDay&) const = default;
};

// The days a report covers, oldest first, ending today: this month from the 1st; the last 28
// days; or this month and the two before it from the 1st of the first.
std::vector<CalendarDay> reportDays(ReportPeriod period, const engine::LocalDateTime& today);
// The length of the graphs' time axis in days: the whole month, so the line ends short of the
// right edge before the month is over, as the graph page's does; for the last 28 days and the
// three months, the period's days, so the axis ends with today.
int reportAxisDays(ReportPeriod period, const engine::LocalDateTime& today);

// "7 Mar 2027".
std::string dayText(const CalendarDay& day);
// "Sun 7 Mar": a table's date, the year being in every footer.
std::string shortDayText(const CalendarDay& day);
// "1 Mar 2027 – 7 Mar 2027" (one day alone when the period holds one).
std::string periodText(const std::vector<CalendarDay>& days);
// "Page 3 of 12 · 1 Mar 2027 – 7 Mar 2027".
std::string footerText(int page, int pages, const std::string& period);
// The start of every report file name.
inline constexpr const char* kReportNamePrefix = "wendleReport_";
// "wendleReport_" + Mon + DD + ".pdf" for the month, with "_28days" or "_3months" before ".pdf"
// for the others, so one choice never replaces another's file.
std::string reportFileName(ReportPeriod period, const engine::LocalDateTime& today);

// The recorded value of indicator name on day of division (months by their abbreviation, as the
// journal keeps the last twelve), or nothing when that day is not recorded for it.
std::optional<Json> reportEntry(const RecordedDays& recorded, const CalendarDay& day, const std::string& division,
                                const std::string& name);
// The same for each of days in order, each month's record of the division looked up once: what
// a walk over many days of one indicator reads.
std::vector<std::optional<Json>> reportEntries(const RecordedDays& recorded, std::span<const CalendarDay> days,
                                               const std::string& division, const std::string& name);
// The day's note of the division, its line breaks (and any other control character) each turned
// into " / " so a note stays one entry; empty when there is none or the day is not recorded.
std::string reportNote(const RecordedDays& recorded, const CalendarDay& day, const std::string& division);

// A table cell: the entry as the export writes it (csvValue), on one line, and at most 12
// characters (a longer text, which only a damaged file holds, ends in "…"), so that the rows of
// every column stay level with their dates. A day that is not recorded (nullptr) shows "–".
std::string reportCellText(const Json* entry, bool yesno);

// A long text in pieces of at most `most` bytes, each ending at a blank where one is near and
// never inside a character, so that each piece fits a page.
std::vector<std::string> textPieces(const std::string& text, size_t most);

// One leading indicator of a selected one: the other indicator, leading by `lead` days (1..4).
struct LeadingIndicator {
    std::string name;
    int lead = 1;
    CorrelResult result;  // r, the days it rests on, and q for its stars
};
// The strongest (by |r|) other indicators that lead the selected one by one to four days in a
// forwards analysis, each indicator once (at its strongest lead, the shorter of equal ones), at
// most `most`, ranked as the analysis ranks.
std::vector<LeadingIndicator> topLeadingIndicators(const CorrelAnalysis& analysis, size_t most = 3);
// "N2 (2 days before): 62% from 30 days **".
std::string leadingIndicatorText(const LeadingIndicator& leading);

// The leading-indicator page covers at most this many indicators, the first of the list, each
// with its leaders among all the indicators. Every indicator covered is tested against every
// other, so beyond this the page would take longer to make than the rest of the report, and hold
// more leaders than anyone reads.
inline constexpr size_t kLeadingPageIndicators = 100;
// What the page says of its scope when the journal holds more indicators than it covers; "" when
// it covers them all.
std::string leadingPageScope(size_t indicators);

// One indicator over the report's period: the days recorded, and of them the lowest, highest
// and mean value (numbers) or the days answered yes (yes/no).
struct IndicatorSummary {
    int recorded = 0, yes = 0;
    double lowest = 0, highest = 0, mean = 0;
};
// The summary of the recorded days' values, in period order (nothing for a day not recorded;
// a yes/no value counts as yes above 0).
IndicatorSummary summarise(const std::vector<std::optional<double>>& days);
// The summary's cells: days recorded, lowest, highest, mean ("–" where no day is recorded); a
// yes/no indicator gives the days recorded and "N yes of M" in the last cell, the others empty.
std::vector<std::string> summaryCells(const IndicatorSummary& summary, bool yesno);

// How many graphs each graph page of a division holds: as few pages as `most` to a page allows,
// the graphs shared out evenly over them (14 give 7 and 7, not 13 and 1). One page, holding
// none, for no indicator.
std::vector<size_t> balancedGraphRows(size_t count, size_t most);

// A piece of a table of days (rows) by indicators (columns) that fits one page.
struct TableChunk {
    size_t firstColumn = 0, columns = 0;
    size_t firstDay = 0, days = 0;
};
// The pieces in reading order: all the days of the first columns, then of the next ones. Always
// at least one piece (an empty one when there is nothing).
std::vector<TableChunk> tableChunks(size_t columnCount, size_t dayCount, size_t columnsPerPage, size_t rowsPerPage);

}  // namespace app
