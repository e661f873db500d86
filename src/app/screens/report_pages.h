#pragma once
// The pages of the PDF report as display trees, in points from the page's top-left corner: the
// cover, the graph pages of a division (the graph page's own small graphs, scaled to paper), the
// tables of every day's values, and pages of text blocks (notes, leading indicators), each with
// its footer.
#include <memory>
#include <string>
#include <vector>

#include "app/journal/recorded_days.h"
#include "app/journal/report_rules.h"
#include "engine/scene/display.h"
#include "engine/services/paper_size.h"

namespace app {

class App;

// The journal's data as they stood when the report began. Every page reads these, so the pages
// agree with each other while the user goes on recording between two of the report's steps, and
// one reader of recorded days (with what it has looked up) serves the whole report. The
// definitions are copied at once; the months a step each (copyMonth), before anything is read.
struct ReportData {
    ReportData(Json definitions, const engine::LocalDateTime& now);
    ReportData(const ReportData&) = delete;
    ReportData& operator=(const ReportData&) = delete;
    // The month of the journal's data named month (when there still is one) into the copy.
    void copyMonth(const Json& journalData, const std::string& month);
    Json didata = Json::object();
    const Json indicators;
    std::vector<std::string> names;  // of each indicator, by its place in the list
    RecordedDays recorded;
};

// What every page of one report shows, gathered once when the report starts.
struct ReportSheet {
    std::shared_ptr<ReportData> data;
    engine::PaperSize paper;
    ReportPeriod period = ReportPeriod::Month;
    std::vector<CalendarDay> days;
    int axisDays = 28;
    std::string periodLine;  // "1 Mar 2027 – 7 Mar 2027"
    std::string header;      // the graph pages' header text, or empty
    std::string made;        // "7 Mar 2027 at 20:30"
    double headerWidth = 0;  // of the header on one line, in the footer's size
    struct Division {
        std::string key, name, start;
        // The name cut to what one line holds (a heading of a page, the cover, the summary), and
        // the size of the pages' headings that name the division: smaller for a long name.
        std::string shortName;
        double headingSize = 0;
    };
    std::vector<Division> divisions;
    double margin = 42;  // about 15 mm
    double contentWidth() const { return paper.widthPt - 2 * margin; }
};

// Rows of graphs on one graph page, as on the screen's page.
inline constexpr int kReportGraphRows = 13;
// Indicator columns of one table page.
inline constexpr size_t kReportTableColumns = 9;

// Everything the sheet needs from the journal for period, as of now.
ReportSheet reportSheet(App& app, ReportPeriod period, const engine::PaperSize& paper);

// One entry of the cover's contents: a section and the page it starts on.
struct ReportSection {
    std::string title;
    int page = 0;
};
engine::GroupPtr reportCover(const ReportSheet& sheet, const std::vector<ReportSection>& sections);

// The graphs of indicators first..first+count-1 (positions in the list, from 0) for division.
engine::GroupPtr reportGraphPage(App& app, const ReportSheet& sheet, const ReportSheet::Division& division,
                                 size_t first, size_t count);

// The summary after the cover: a line per indicator (a division's name heads its lines when
// the day is divided), cells as summaryCells gives them.
struct SummaryLine {
    std::string name;
    std::vector<std::string> cells;  // empty for a division's heading
};
// How many summary lines fit one page.
size_t summaryLinesPerPage(const ReportSheet& sheet);
engine::GroupPtr reportSummaryPage(const ReportSheet& sheet, const std::vector<SummaryLine>& lines);

// A table page: the header of the columns (measured once for all pages of those columns) and the
// rows of days.
struct TableColumns {
    size_t first = 0, count = 0;  // indicator positions
    double headerHeight = 0;
    size_t rowsPerPage = 1;
    std::vector<double> headSizes;  // each head's font size: its longest word fits the column
};
// Measures the column heads of indicators first..first+count-1 and how many days fit a page under them.
TableColumns reportTableColumns(const ReportSheet& sheet, size_t first, size_t count);
engine::GroupPtr reportTablePage(const ReportSheet& sheet, const ReportSheet::Division& division,
                                 const TableColumns& columns, size_t firstDay, size_t days);

// A block of text lines kept together on a page (a note with its date, a heading, an indicator
// with its leading indicators).
struct TextBlock {
    struct Line {
        std::string text;
        bool bold = false;
        double size = 9;
        double indent = 0;  // points from the left margin
        std::string aside;  // drawn in the margin column before the text (a note's date)
        // A text of the user's (a note, a name) keeps its own direction; a right-to-left one
        // still starts at the left, beside its date. Other lines read from the left.
        bool followDirection = false;
    };
    std::vector<Line> lines;
    double gapAfter = 4;
    double height = 0;  // measured by measureBlock
};
// Measures the block as it will be drawn.
void measureBlock(const ReportSheet& sheet, TextBlock& block);
// Room for blocks on a text page under its heading.
double reportTextRoom(const ReportSheet& sheet);
engine::GroupPtr reportTextPage(const ReportSheet& sheet, const std::string& heading,
                                const std::vector<TextBlock>& blocks);

// The page number and the period at the foot of page.
void addReportFooter(const ReportSheet& sheet, engine::Group& page, int number, int pages);

}  // namespace app
