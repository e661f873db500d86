// The report's pages: text set at print sizes, graphs drawn by the graph page's own routine.
#include "app/screens/report_pages.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "app/app.h"
#include "app/journal/day_lists.h"
#include "app/journal/export_rules.h"
#include "app/journal/graph_series.h"
#include "app/journal/month_data.h"
#include "app/journal/time_slots.h"
#include "app/screens/division_colors.h"
#include "app/screens/graph_page.h"
#include "app/screens/text_fit.h"
#include "engine/render/text_layout.h"
#include "toolkit/colors.h"

namespace app {
namespace {

const engine::Color kInk{0.1, 0.1, 0.1, 1};
const engine::Color kGrey{0.4, 0.4, 0.4, 1};
const engine::Color kRule{0.75, 0.75, 0.75, 1};
const engine::Color kStripe{0.93, 0.94, 0.95, 1};
const engine::Color kWhite{1, 1, 1, 1};
const engine::Color kAxes{0.25, 0.25, 0.25, 1};
const engine::Color kMonthMark{0.55, 0.55, 0.55, 1};
// Lines and bars on white reach at least this contrast (what graphics need to be made out).
constexpr double kPaperContrast = 3;
const std::string kRegular = "Roboto-Regular", kBold = "Roboto-Bold";

constexpr double kHeadingSize = 15, kSmallestHeadingSize = 10, kBodySize = 9, kFooterSize = 8;
constexpr double kHeadSize = 8, kSmallestHeadSize = 5;
// The graphs are drawn at the screen's sizes and scaled by this to paper: line widths, bars and
// the midline label keep their proportions to the graph.
constexpr double kGraphScale = 0.4;
constexpr double kNameWidth = 128, kMidlineRoom = 34;
constexpr double kDateColumn = 64;
constexpr size_t kDaysPerText = 16;
constexpr double kCoverHeaderRoom = 120;       // points: six lines
constexpr size_t kMostCoverHeaderBytes = 4000;  // more than six lines can hold

// A text whose (x, y) is its top-left corner (or top-right / top-centre by align).
std::shared_ptr<engine::Text> addText(engine::Group& page, const std::string& text, double x, double y,
                                      const std::string& font, double size, double width = 0,
                                      engine::Color color = kInk, engine::TextAlign align = engine::TextAlign::Left) {
    auto t = page.newText(text, x, y, font, size, width);
    // The anchor follows the alignment, so x means the left edge, the centre or the right edge of
    // the text without the caller subtracting its width.
    t->anchorX = align == engine::TextAlign::Right ? 1 : align == engine::TextAlign::Center ? 0.5 : 0;
    t->anchorY = 0;
    t->align = align;
    t->fill = color;
    return t;
}

double heightOf(const std::string& text, const std::string& font, double size, double width) {
    // An empty text is measured as one space, so a blank line or a missing name still takes up
    // height and whatever is placed by it does not collapse.
    return engine::measureText(text.empty() ? " " : text, font, size, width).height;
}

void addRule(engine::Group& page, double x1, double y1, double x2, double y2, double width = 0.5,
             engine::Color color = kRule) {
    auto line = page.newLine({{x1, y1}, {x2, y2}});
    line->stroke = color;
    line->strokeWidth = width;
}

// The page's heading with the period under it; returns where the content starts.
double addHeading(const ReportSheet& sheet, engine::Group& page, const std::string& heading, double size = kHeadingSize) {
    const double top = sheet.margin;
    const std::string line = composedLine(heading);
    addText(page, line, sheet.margin, top, kBold, size, sheet.contentWidth());
    const double below = top + heightOf(line, kBold, size, sheet.contentWidth()) + 4;
    addRule(page, sheet.margin, below, sheet.paper.widthPt - sheet.margin, below, 0.8, kGrey);
    return below + 8;
}

// The pages that name a division in their heading.
const char* const kDivisionHeadings[] = {"Graphs", "Values"};

// "Graphs · NAME (from 06:00)": the division's name as a unit of its own direction.
std::string divisionHeading(const ReportSheet& sheet, const std::string& what, const std::string& name,
                            const std::string& start) {
    const std::string title = isolated(name) + (sheet.divisions.size() < 2 ? "" : " (from " + start + ")");
    return what + " \u00b7 " + title;
}

double widthOf(const std::string& text, const std::string& font, double size) {
    return engine::measureText(text, font, size, 0).width;
}

// A heading naming the division stays on one line: set smaller for a long name, down to the
// smallest heading size, and beyond that the name is cut with an ellipsis. Worked out once for
// all the division's pages, so a long name costs its length once, not once a page.
void fitDivisionHeading(const ReportSheet& sheet, ReportSheet::Division& division) {
    const double width = sheet.contentWidth();
    const auto widest = [&](const std::string& name, double size) {
        double most = 0;
        for (const char* what : kDivisionHeadings)
            most = std::max(most, widthOf(composedLine(divisionHeading(sheet, what, name, division.start)), kBold, size));
        return most;
    };
    division.shortName = division.name;
    division.headingSize = kHeadingSize;
    const double wide = widest(division.name, kHeadingSize);
    if (wide <= width) return;
    // A little below the proportion: text does not scale exactly with its size.
    division.headingSize = std::max(kSmallestHeadingSize, 0.98 * kHeadingSize * width / wide);
    division.shortName = cutToWidth(division.name, kBold, division.headingSize, width - widest("", division.headingSize));
}

double addDivisionHeading(const ReportSheet& sheet, engine::Group& page, const char* what,
                          const ReportSheet::Division& division) {
    return addHeading(sheet, page, divisionHeading(sheet, what, division.shortName, division.start), division.headingSize);
}

std::vector<double> periodSeries(const ReportSheet& sheet, const std::string& division, const std::string& name,
                                 const GraphScale& scale) {
    std::vector<double> values;
    values.reserve(sheet.days.size());
    for (const std::optional<Json>& entry : reportEntries(sheet.data->recorded, sheet.days, division, name)) {
        // A day that is not recorded is a gap in the graph, as on the graph page.
        if (!entry)
            values.push_back(kNoDay);
        else if (scale.yesno)
            values.push_back(isYes(&*entry) ? 1 : 0);
        else
            values.push_back(qv::toNumber(*entry).value_or(scale.base));
    }
    if (!scale.yesno) correctForBase(values, scale.base, scale.max);
    return values;
}

// A column head's size: lines break at blanks only, so the longest word must fit the width;
// a head whose word does not is set smaller, down to a smallest size.
double headSize(const std::string& name, double width) {
    double widest = 0;
    size_t start = 0;
    while (start <= name.size()) {
        const size_t end = std::min(name.find_first_of(" \n", start), name.size());
        if (end > start) widest = std::max(widest, engine::measureText(name.substr(start, end - start), kBold, kHeadSize, 0).width);
        start = end + 1;
    }
    if (widest <= width) return kHeadSize;
    // In half points: each size of a font costs a match of its own the first time.
    return std::max(kSmallestHeadSize, std::floor(2 * kHeadSize * width / widest) / 2);
}

// A name in the room beside its graph: wrapped, never cut; smaller when it needs more lines
// than the row holds.
std::shared_ptr<engine::Text> addName(engine::Group& page, const std::string& name, double x, double y,
                                      double pitch, engine::Color color) {
    double size = 10;
    while (size > 6 && heightOf(name, kRegular, size, kNameWidth) > 0.92 * pitch) size -= 1;
    auto text = addText(page, name, x, y, kRegular, size, kNameWidth, color);
    text->anchorY = 0.5;
    // The layout turns a right-to-left name's alignment round: "right" keeps it at the left.
    if (engine::readsRightToLeft(name)) text->align = engine::TextAlign::Right;
    return text;
}

// A colour of the user's as ink on white paper: darkened until it stands out 3:1.
engine::Color paperColor(const std::string& hex) {
    const qv::RGBA c = qv::darkenedFor(qv::convHexColor(hex), {1, 1, 1, 1}, kPaperContrast);
    return {c.r, c.g, c.b, 1};
}

// A thin rule across the graphs where each month begins (after the first day of the period),
// with the month's name at its top.
template <typename DayX>
void addMonthMarks(engine::Group& page, const ReportSheet& sheet, const DayX& dayX, double top, double bottom) {
    const double halfStep = (dayX(1) - dayX(0)) / 2;
    for (size_t i = 1; i < sheet.days.size(); ++i) {
        if (sheet.days[i].day != 1) continue;
        const double x = dayX(i) - halfStep;
        auto mark = page.newLine({{x, top - 3}, {x, bottom}});
        mark->name = "report-month-mark";
        mark->stroke = kMonthMark;
        mark->strokeWidth = 0.6;
        addText(page, monthAbbreviation(sheet.days[i].month), x + 2, top - 3, kBold, 6, 0, kGrey)->name =
            "report-month-name";
    }
}

// Under the graphs: the first day of the period and every seventh day after it.
template <typename DayX>
void addDateLabels(engine::Group& page, const ReportSheet& sheet, const DayX& dayX, double baseline) {
    for (size_t i = 0; i < sheet.days.size(); i += 7) {
        const CalendarDay& d = sheet.days[i];
        auto text = addText(page, std::to_string(d.day) + " " + monthAbbreviation(d.month), dayX(i), baseline, kRegular,
                            7, 0, kInk, engine::TextAlign::Center);
        text->anchorY = 1;
        text->name = "report-date-label";
    }
}

}  // namespace

ReportSheet reportSheet(App& app, ReportPeriod period, const engine::PaperSize& paper) {
    ReportSheet sheet;
    sheet.paper = paper;
    sheet.period = period;
    const engine::LocalDateTime now = app.now();
    sheet.days = reportDays(period, now);
    sheet.axisDays = reportAxisDays(period, now);
    sheet.periodLine = periodText(sheet.days);
    sheet.header = qv::textOr(qv::member(app.lobal, "headerText"), "");
    sheet.made = dayText({now.year, now.month, now.day}) + " at " + now.hhmm();
    sheet.data = std::make_shared<ReportData>(app.dailyIndicators, now);
    // Measured once: whether it fits a footer is asked on every page.
    sheet.headerWidth = sheet.header.find('\n') == std::string::npos ? widthOf(sheet.header, kRegular, kFooterSize)
                                                                       : std::numeric_limits<double>::infinity();
    std::vector<std::string> keys = orderedDivisions(app.lobal);
    if (keys.empty()) keys = {"R"};
    const Json* month = qv::member(app.BB.didata, app.currentMonth());
    for (const std::string& key : keys) {
        const Json* record = month ? qv::member(*month, key) : nullptr;
        const std::string fallback = key == "R" ? "All day" : key;
        std::string name = record ? qv::textOr(qv::member(*record, "timeDivName"), fallback) : fallback;
        if (name.empty()) name = fallback;
        std::string start = qv::textOr(qv::member(app.BB.TIMEDIVS, key), "");
        if (start.empty() && record) start = qv::textOr(qv::member(*record, "startDiv"), "00:00");
        sheet.divisions.push_back({key, name, start.empty() ? "00:00" : start, {}, 0});
    }
    for (ReportSheet::Division& division : sheet.divisions) fitDivisionHeading(sheet, division);
    return sheet;
}

void ReportData::copyMonth(const Json& journalData, const std::string& month) {
    if (const Json* record = qv::member(journalData, month)) didata[month] = *record;
}

ReportData::ReportData(Json definitions, const engine::LocalDateTime& now)
    : indicators(std::move(definitions)), recorded(didata, indicators, now) {
    if (!indicators.is_array()) return;
    names.reserve(indicators.size());
    for (const Json& definition : indicators) names.push_back(qv::textOr(qv::member(definition, "name"), ""));
}

engine::GroupPtr reportCover(const ReportSheet& sheet, const std::vector<ReportSection>& sections) {
    auto page = engine::Group::make();
    page->name = "report-cover";
    const double width = sheet.contentWidth(), x = sheet.margin;
    double y = sheet.margin + 60;
    addText(*page, "Orvane Rozazed", x, y, kRegular, 11, width, kGrey);
    y += 18;
    addText(*page, "Health journal report", x, y, kBold, 26, width);
    y += heightOf("Health journal report", kBold, 26, width) + 14;
    if (!sheet.header.empty()) {
        // A header of any length keeps to a few lines, above the fields the cover must show; only
        // its start is laid out, as no more of it can be shown.
        auto header = addText(*page, textPieces(sheet.header, kMostCoverHeaderBytes).front(), x, y, kBold, 16, width);
        clipToLines(*header, kCoverHeaderRoom);
        y += std::min(kCoverHeaderRoom, heightOf(header->text(), kBold, 16, width)) + 14;
    }
    addRule(*page, x, y, x + width, y, 1, kGrey);
    y += 16;
    const auto field = [&](const std::string& label, const std::string& value) {
        addText(*page, label, x, y, kBold, 11, 120);
        const std::string line = composedLine(value);
        addText(*page, line, x + 130, y, kRegular, 11, width - 130);
        y += std::max(heightOf(label, kBold, 11, 120), heightOf(line, kRegular, 11, width - 130)) + 8;
    };
    std::string label = reportPeriodLabel(sheet.period);
    label[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(label[0])));
    field("Period", sheet.periodLine + ", " + label);
    std::string divisions;
    for (const auto& d : sheet.divisions) {
        if (!divisions.empty()) divisions += "\n";
        divisions += isolated(d.shortName) + (sheet.divisions.size() >= 2 ? ", from " + d.start : "");
    }
    field(sheet.divisions.size() >= 2 ? "Divisions of the day" : "Division of the day", divisions);
    field("Indicators", std::to_string(sheet.data->names.size()));
    field("Made on", sheet.made);
    y += 14;
    if (!sections.empty()) {
        addText(*page, "Contents", x, y, kBold, 13, width);
        y += 22;
        for (const ReportSection& section : sections) {
            addText(*page, section.title, x, y, kRegular, 11, width - 80);
            addText(*page, "page " + std::to_string(section.page), x + width, y, kRegular, 11, 0, kInk,
                    engine::TextAlign::Right);
            y += heightOf(section.title, kRegular, 11, width - 80) + 6;
        }
    }
    return page;
}

engine::GroupPtr reportGraphPage(App& app, const ReportSheet& sheet, const ReportSheet::Division& division,
                                 size_t first, size_t count) {
    auto page = engine::Group::make();
    page->name = "report-graphs:" + division.key;
    const double top = addDivisionHeading(sheet, *page, kDivisionHeadings[0], division);
    const double fullBottom = sheet.paper.heightPt - sheet.margin - 16;
    constexpr double kDatesRoom = 14;
    const double pitch = (fullBottom - top - 8 - kDatesRoom) / kReportGraphRows;
    // A page of few rows is only as tall as its rows, and the dates under them.
    const Json& indicators = sheet.data->indicators;
    const size_t rows = std::min(count, indicators.size() - std::min(first, indicators.size()));
    const double bottom = std::min(fullBottom, top + 8 + pitch * double(std::max<size_t>(rows, 1)) + kDatesRoom);
    const double left = sheet.margin, right = sheet.paper.widthPt - sheet.margin;
    // Paper is white: the graphs are drawn on it in dark ink, each line and bar in the division's
    // own colour, darkened where it would be too faint on white.
    auto panel = page->newRect((left + right) / 2, (top + bottom) / 2, right - left, bottom - top);
    panel->name = "report-graph-panel";
    panel->fill = kWhite;
    panel->stroke = kRule;
    panel->strokeWidth = 0.5;
    const double graphLeft = left + 8 + kNameWidth + kMidlineRoom, graphRight = right - 10;
    const double graphWidth = graphRight - graphLeft;
    GraphParams::Ink ink{kAxes, paperColor(divisionColor(app, "graphline", division.key)), kGrey};
    const int axisDays = std::max(sheet.axisDays, 1);
    // Where day i of the period (from 0) stands on the time axis, as drawGraph places it.
    const auto dayX = [&](size_t i) { return graphLeft + double(i + 1) * 0.99 * graphWidth / axisDays; };
    const double rowsTop = top + 4, rowsBottom = top + 4 + pitch * double(std::max<size_t>(rows, 1));
    addMonthMarks(*page, sheet, dayX, rowsTop, rowsBottom);
    for (size_t i = 0; i < rows; ++i) {
        const Json& definition = indicators[first + i];
        const std::string& name = sheet.data->names[first + i];
        const double y = top + 4 + pitch * (double(i) + 0.5);
        addName(*page, name, left + 8, y, pitch, kInk)->name = "report-graph-name";
        const GraphScale scale = graphScaleOf(definition);
        GraphParams params;
        params.xloc = 0;
        params.yloc = 0;
        params.width = graphWidth / kGraphScale;
        params.height = 0.78 * pitch / kGraphScale;
        params.maxx = axisDays;
        params.ink = ink;
        params.div = division.key;
        params.values = periodSeries(sheet, division.key, name, scale);
        if (scale.yesno) {
            params.maxy = 2;
            params.isbar = true;
        } else {
            params.maxy = scale.max - scale.base;
            params.base = scale.base;
            params.skipZero = scale.skipZero;
            params.decimal = !scale.round;
        }
        engine::GroupPtr graph = drawGraph(app, params);
        graph->name = "report-graph";
        graph->x = (graphLeft + graphRight) / 2;
        graph->y = y;
        graph->xScale = graph->yScale = kGraphScale;
        page->insert(graph);
    }
    addDateLabels(*page, sheet, dayX, bottom - 4);
    return page;
}

namespace {

constexpr double kSummaryLine = 15, kSummaryNameWidth = 230;
const char* const kSummaryHeads[] = {"Days recorded", "Lowest", "Highest", "Mean, or days yes"};

}  // namespace

size_t summaryLinesPerPage(const ReportSheet& sheet) {
    const double room = reportTextRoom(sheet) - 2 * kSummaryLine;
    return static_cast<size_t>(std::max(1.0, std::floor(room / kSummaryLine)));
}

engine::GroupPtr reportSummaryPage(const ReportSheet& sheet, const std::vector<SummaryLine>& lines) {
    auto page = engine::Group::make();
    page->name = "report-summary";
    double y = addHeading(sheet, *page, "Summary");
    // The heading's text is the first thing on the page: the runner finds the page by it.
    if (!page->children().empty()) page->children().front()->name = "report:summary";
    const double left = sheet.margin, right = sheet.paper.widthPt - sheet.margin;
    const double cellWidth = (sheet.contentWidth() - kSummaryNameWidth) / 4;
    const auto cellX = [&](size_t c) { return left + kSummaryNameWidth + cellWidth * (double(c) + 0.5); };
    for (size_t c = 0; c < 4; ++c)
        addText(*page, kSummaryHeads[c], cellX(c), y, kBold, kHeadSize, cellWidth - 6, kInk, engine::TextAlign::Center);
    addText(*page, "Indicator", left, y, kBold, kHeadSize);
    y += 2 * kSummaryLine - 4;
    addRule(*page, left, y - 3, right, y - 3, 0.8, kGrey);
    bool stripe = false;
    for (const SummaryLine& line : lines) {
        if (line.cells.empty()) {
            addText(*page, cutToWidth(line.name, kBold, kBodySize, sheet.contentWidth()), left, y + 2, kBold, kBodySize);
            stripe = false;
            y += kSummaryLine;
            continue;
        }
        if (stripe) page->newRect((left + right) / 2, y + kSummaryLine / 2 - 1, right - left, kSummaryLine)->fill = kStripe;
        stripe = !stripe;
        addText(*page, cutToWidth(line.name, kRegular, kBodySize, kSummaryNameWidth - 8), left + 2, y, kRegular, kBodySize)
            ->name = "report-summary-name";
        for (size_t c = 0; c < line.cells.size() && c < 4; ++c)
            addText(*page, line.cells[c], cellX(c), y, kRegular, kBodySize, 0, kInk, engine::TextAlign::Center);
        y += kSummaryLine;
    }
    return page;
}

TableColumns reportTableColumns(const ReportSheet& sheet, size_t first, size_t count) {
    const std::vector<std::string>& names = sheet.data->names;
    count = std::min(count, names.size() - std::min(first, names.size()));
    TableColumns columns{first, count, 0, 1, {}};
    const double columnWidth = (sheet.contentWidth() - kDateColumn) / kReportTableColumns;
    for (size_t i = first; i < first + count; ++i) {
        const std::string& name = names[i];
        const double size = headSize(name, columnWidth - 6);
        columns.headSizes.push_back(size);
        columns.headerHeight = std::max(columns.headerHeight, heightOf(name, kBold, size, columnWidth - 6));
    }
    columns.headerHeight += 8;
    const double line = heightOf("0\n0", kRegular, kBodySize, 0) - heightOf("0", kRegular, kBodySize, 0);
    const double room = sheet.paper.heightPt - 2 * sheet.margin - 16 - 40 - columns.headerHeight;
    columns.rowsPerPage = static_cast<size_t>(std::max(1.0, std::floor(room / line)));
    return columns;
}

engine::GroupPtr reportTablePage(const ReportSheet& sheet, const ReportSheet::Division& division,
                                 const TableColumns& columns, size_t firstDay, size_t days) {
    auto page = engine::Group::make();
    page->name = "report-table:" + division.key;
    const Json& indicators = sheet.data->indicators;
    const std::vector<std::string>& names = sheet.data->names;
    double y = addDivisionHeading(sheet, *page, kDivisionHeadings[1], division);
    const double left = sheet.margin, right = sheet.paper.widthPt - sheet.margin;
    const double columnWidth = (sheet.contentWidth() - kDateColumn) / kReportTableColumns;
    const double line = heightOf("0\n0", kRegular, kBodySize, 0) - heightOf("0", kRegular, kBodySize, 0);
    addText(*page, "Day", left, y + columns.headerHeight - 8 - heightOf("Day", kBold, 8, 0), kBold, 8);
    for (size_t c = 0; c < columns.count; ++c) {
        const double x = left + kDateColumn + columnWidth * double(c);
        const std::string& name = names[columns.first + c];
        // Heads stand on the rule, as the "Day" head does.
        const double size = c < columns.headSizes.size() ? columns.headSizes[c] : kHeadSize;
        addText(*page, name, x + columnWidth / 2, y + columns.headerHeight - 8, kBold, size, columnWidth - 6, kInk,
                engine::TextAlign::Center)
            ->anchorY = 1;
    }
    y += columns.headerHeight;
    addRule(*page, left, y - 3, right, y - 3, 0.8, kGrey);
    const double tableWidth = kDateColumn + columnWidth * double(columns.count);
    for (size_t d = 0; d < days; d += 2) {
        auto stripe = page->newRect(left + tableWidth / 2, y + line * (double(d) + 0.5), tableWidth, line);
        stripe->fill = kStripe;
    }
    // Each column's entries of the page's days, each read once.
    const std::span<const CalendarDay> pageDays(sheet.days.data() + firstDay, days);
    std::vector<std::vector<std::optional<Json>>> entries;
    entries.reserve(columns.count);
    for (size_t c = 0; c < columns.count; ++c)
        entries.push_back(reportEntries(sheet.data->recorded, pageDays, division.key, names[columns.first + c]));
    // A text per column and block of days, a line per day: a page of values is a few dozen
    // layouts, each drawn in well under a frame.
    for (size_t from = 0; from < days; from += kDaysPerText) {
        const size_t to = std::min(days, from + kDaysPerText);
        const double top = y + line * double(from);
        std::string dates;
        for (size_t d = from; d < to; ++d) dates += (d > from ? "\n" : "") + shortDayText(sheet.days[firstDay + d]);
        addText(*page, dates, left + 2, top, kRegular, kBodySize)->name = "report-table-dates";
        for (size_t c = 0; c < columns.count; ++c) {
            const bool yesno = itypeOf(indicators[columns.first + c]) == "yesno";
            std::string values;
            for (size_t d = from; d < to; ++d) {
                if (d > from) values += "\n";
                const std::optional<Json>& entry = entries[c][d];
                values += reportCellText(entry ? &*entry : nullptr, yesno);
            }
            const double x = left + kDateColumn + columnWidth * double(c);
            // Never wrapped: a wrapped line would push the days below it off their rows.
            if (values.find_first_not_of('\n') != std::string::npos)
                addText(*page, values, x + columnWidth / 2, top, kRegular, kBodySize, 0, kInk, engine::TextAlign::Center);
        }
    }
    for (size_t c = 0; c < columns.count; ++c) {
        const double x = left + kDateColumn + columnWidth * double(c);
        addRule(*page, x, y - columns.headerHeight, x, y + line * double(days), 0.3);
    }
    return page;
}

namespace {

// A composed line reads from the left; a text of the user's keeps its own direction.
std::string shownText(const TextBlock::Line& line) { return line.followDirection ? line.text : composedLine(line.text); }

}  // namespace

void measureBlock(const ReportSheet& sheet, TextBlock& block) {
    block.height = block.gapAfter;
    for (const TextBlock::Line& line : block.lines) {
        const double width = sheet.contentWidth() - line.indent;
        block.height += heightOf(shownText(line), line.bold ? kBold : kRegular, line.size, width) + 1;
    }
}

double reportTextRoom(const ReportSheet& sheet) {
    // "Ag" stands for a heading of one line; the 12 is the space addHeading leaves around its
    // rule.
    const double headingHeight = heightOf("Ag", kBold, kHeadingSize, 0) + 12;
    return sheet.paper.heightPt - 2 * sheet.margin - 16 - headingHeight;
}

engine::GroupPtr reportTextPage(const ReportSheet& sheet, const std::string& heading,
                                const std::vector<TextBlock>& blocks) {
    auto page = engine::Group::make();
    page->name = "report-text";
    double y = addHeading(sheet, *page, heading);
    for (const TextBlock& block : blocks) {
        for (const TextBlock::Line& line : block.lines) {
            const double width = sheet.contentWidth() - line.indent;
            const std::string& font = line.bold ? kBold : kRegular;
            if (!line.aside.empty()) addText(*page, line.aside, sheet.margin, y, kBold, line.size, line.indent - 4);
            const std::string text = shownText(line);
            auto shown = addText(*page, text, sheet.margin + line.indent, y, font, line.size, width);
            // The layout turns a right-to-left paragraph's alignment round: "right" keeps such a
            // note at the left, beside its date.
            if (line.followDirection && engine::readsRightToLeft(text)) shown->align = engine::TextAlign::Right;
            y += heightOf(text, font, line.size, width) + 1;
        }
        y += block.gapAfter;
    }
    return page;
}

void addReportFooter(const ReportSheet& sheet, engine::Group& page, int number, int pages) {
    const double y = sheet.paper.heightPt - sheet.margin + 10;
    addRule(page, sheet.margin, y - 4, sheet.paper.widthPt - sheet.margin, y - 4, 0.5, kRule);
    auto footer = addText(page, footerText(number, pages, sheet.periodLine), sheet.paper.widthPt - sheet.margin, y,
                          kRegular, kFooterSize, 0, kGrey, engine::TextAlign::Right);
    footer->name = "report-footer";
    if (!sheet.header.empty()) {
        // Only a header that fits beside the page number on one line; the cover holds it whole.
        const double room = sheet.contentWidth() - engine::measureText(footer->text(), kRegular, kFooterSize, 0).width - 20;
        if (sheet.headerWidth <= room)
            addText(page, sheet.header, sheet.margin, y, kRegular, kFooterSize, 0, kGrey);
    }
}

}  // namespace app
