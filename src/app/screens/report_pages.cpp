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
#include "engine/render/text_layout.h"
#include "toolkit/colors.h"

namespace app {
namespace {

const engine::Color kInk{0.1, 0.1, 0.1, 1};
const engine::Color kGrey{0.4, 0.4, 0.4, 1};
const engine::Color kRule{0.75, 0.75, 0.75, 1};
const engine::Color kStripe{0.93, 0.94, 0.95, 1};
const engine::Color kWhite{1, 1, 1, 1};
const std::string kRegular = "Roboto-Regular", kBold = "Roboto-Bold";

constexpr double kHeadingSize = 15, kBodySize = 9, kFooterSize = 8;
// The graphs are drawn at the screen's sizes and scaled by this to paper: line widths, bars and
// the midline label keep their proportions to the graph.
constexpr double kGraphScale = 0.4;
constexpr double kNameWidth = 128, kMidlineRoom = 34;
constexpr double kDateColumn = 64;

// A text whose (x, y) is its top-left corner (or top-right / top-centre by align).
std::shared_ptr<engine::Text> addText(engine::Group& page, const std::string& text, double x, double y,
                                      const std::string& font, double size, double width = 0,
                                      engine::Color color = kInk, engine::TextAlign align = engine::TextAlign::Left) {
    auto t = page.newText(text, x, y, font, size, width);
    t->anchorX = align == engine::TextAlign::Right ? 1 : align == engine::TextAlign::Center ? 0.5 : 0;
    t->anchorY = 0;
    t->align = align;
    t->fill = color;
    return t;
}

double heightOf(const std::string& text, const std::string& font, double size, double width) {
    return engine::measureText(text.empty() ? " " : text, font, size, width).height;
}

void addRule(engine::Group& page, double x1, double y1, double x2, double y2, double width = 0.5,
             engine::Color color = kRule) {
    auto line = page.newLine({{x1, y1}, {x2, y2}});
    line->stroke = color;
    line->strokeWidth = width;
}

// The page's heading with the period under it; returns where the content starts.
double addHeading(const ReportSheet& sheet, engine::Group& page, const std::string& heading) {
    const double top = sheet.margin;
    auto title = addText(page, heading, sheet.margin, top, kBold, kHeadingSize, sheet.contentWidth());
    const double below = top + heightOf(heading, kBold, kHeadingSize, sheet.contentWidth()) + 4;
    addRule(page, sheet.margin, below, sheet.paper.widthPt - sheet.margin, below, 0.8, kGrey);
    return below + 8;
}

std::string divisionTitle(const ReportSheet& sheet, const ReportSheet::Division& division) {
    if (sheet.divisions.size() < 2) return division.name;
    return division.name + " (from " + division.start + ")";
}

engine::Color rgbOf(const std::string& hex) {
    const qv::RGBA c = qv::convHexColor(hex);
    return {c.r, c.g, c.b, 1};
}

std::vector<double> periodSeries(App& app, const ReportSheet& sheet, const std::string& division,
                                 const std::string& name, const GraphScale& scale) {
    std::vector<double> values;
    values.reserve(sheet.days.size());
    const RecordedDays recorded = app.store.recorded();
    for (const CalendarDay& day : sheet.days) {
        // A day that is not recorded is a gap in the graph, as on the graph page.
        const std::optional<Json> entry = reportEntry(recorded, day, division, name);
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

// A name in the room beside its graph: wrapped, never cut; smaller when it needs more lines
// than the row holds.
std::shared_ptr<engine::Text> addName(engine::Group& page, const std::string& name, double x, double y,
                                      double pitch, engine::Color color) {
    double size = 10;
    while (size > 6 && heightOf(name, kRegular, size, kNameWidth) > 0.92 * pitch) size -= 1;
    auto text = addText(page, name, x, y, kRegular, size, kNameWidth, color);
    text->anchorY = 0.5;
    return text;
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
        sheet.divisions.push_back({key, name, start.empty() ? "00:00" : start});
    }
    return sheet;
}

engine::GroupPtr reportCover(App& app, const ReportSheet& sheet, const std::vector<ReportSection>& sections) {
    auto page = engine::Group::make();
    page->name = "report-cover";
    const double width = sheet.contentWidth(), x = sheet.margin;
    double y = sheet.margin + 60;
    addText(*page, "Orvane Rozazed", x, y, kRegular, 11, width, kGrey);
    y += 18;
    addText(*page, "Health journal report", x, y, kBold, 26, width);
    y += heightOf("Health journal report", kBold, 26, width) + 14;
    if (!sheet.header.empty()) {
        addText(*page, sheet.header, x, y, kBold, 16, width);
        y += heightOf(sheet.header, kBold, 16, width) + 14;
    }
    addRule(*page, x, y, x + width, y, 1, kGrey);
    y += 16;
    const auto field = [&](const std::string& label, const std::string& value) {
        addText(*page, label, x, y, kBold, 11, 120);
        addText(*page, value, x + 130, y, kRegular, 11, width - 130);
        y += std::max(heightOf(label, kBold, 11, 120), heightOf(value, kRegular, 11, width - 130)) + 8;
    };
    std::string label = reportPeriodLabel(sheet.period);
    label[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(label[0])));
    field("Period", sheet.periodLine + ", " + label);
    std::string divisions;
    for (const auto& d : sheet.divisions) {
        if (!divisions.empty()) divisions += "\n";
        divisions += d.name + (sheet.divisions.size() >= 2 ? ", from " + d.start : "");
    }
    field(sheet.divisions.size() >= 2 ? "Divisions of the day" : "Division of the day", divisions);
    field("Indicators", std::to_string(app.dailyIndicators.size()));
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
    const double top = addHeading(sheet, *page, "Graphs \u00b7 " + divisionTitle(sheet, division));
    const double fullBottom = sheet.paper.heightPt - sheet.margin - 16;
    constexpr double kDatesRoom = 14;
    const double pitch = (fullBottom - top - 8 - kDatesRoom) / kReportGraphRows;
    // A page of few rows is only as tall as its rows, and the dates under them.
    const size_t rows = std::min(count, app.dailyIndicators.size() - std::min(first, app.dailyIndicators.size()));
    const double bottom = std::min(fullBottom, top + 8 + pitch * double(std::max<size_t>(rows, 1)) + kDatesRoom);
    const double left = sheet.margin, right = sheet.paper.widthPt - sheet.margin;
    auto panel = page->newRect((left + right) / 2, (top + bottom) / 2, right - left, bottom - top);
    panel->name = "report-graph-panel";
    const std::string background = divisionColor(app, "graphbg", division.key);
    panel->fill = rgbOf(background);
    const double graphLeft = left + 8 + kNameWidth + kMidlineRoom, graphRight = right - 10;
    const double graphWidth = graphRight - graphLeft;
    const Json* colors = qv::member(app.lobal, "colors");
    for (size_t i = 0; i < count && first + i < app.dailyIndicators.size(); ++i) {
        const Json& definition = app.dailyIndicators[first + i];
        const std::string name = qv::textOr(qv::member(definition, "name"), "");
        const size_t position = first + i + 1;
        const double y = top + 4 + pitch * (double(i) + 0.5);
        const Json* role = colors ? qv::member(*colors, position % 2 == 0 ? "graphtexteven" : "graphtextodd") : nullptr;
        const Json* textColor = role ? qv::member(*role, division.key) : nullptr;
        addName(*page, name, left + 8, y, pitch, textColor && textColor->is_string() ? rgbOf(textColor->get<std::string>()) : kWhite)
            ->name = "report-graph-name";
        const GraphScale scale = graphScaleOf(definition);
        GraphParams params;
        params.xloc = 0;
        params.yloc = 0;
        params.width = graphWidth / kGraphScale;
        params.height = 0.78 * pitch / kGraphScale;
        params.maxx = std::max(sheet.axisDays, 1);
        params.color = divisionColor(app, "graphline", division.key);
        params.div = division.key;
        params.values = periodSeries(app, sheet, division.key, name, scale);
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
    // The ends of the time axis, so the paper says which days the graphs span.
    const auto& dark = app.BB.darkColors;
    const engine::Color dateColor =
        std::find(dark.begin(), dark.end(), background) != dark.end() || qv::isDark(background) ? kWhite : kInk;
    if (!sheet.days.empty()) {
        const double labelY = bottom - 4;
        auto from = addText(*page, shortDayText(sheet.days.front()), graphLeft, labelY, kRegular, 7, 0, dateColor);
        from->anchorY = 1;
        CalendarDay end = sheet.days.back();
        if (sheet.period == ReportPeriod::Month) end.day = daysInMonth(end.year, end.month);
        if (sheet.period == ReportPeriod::Months3) end.day = daysInMonth(end.year, end.month);
        auto to = addText(*page, shortDayText(end), graphRight, labelY, kRegular, 7, 0, dateColor,
                          engine::TextAlign::Right);
        to->anchorY = 1;
    }
    return page;
}

TableColumns reportTableColumns(App& app, const ReportSheet& sheet, size_t first, size_t count) {
    TableColumns columns{first, count, 0, 1};
    const double columnWidth = (sheet.contentWidth() - kDateColumn) / kReportTableColumns;
    for (size_t i = first; i < first + count && i < app.dailyIndicators.size(); ++i)
        columns.headerHeight = std::max(columns.headerHeight,
                                        heightOf(qv::textOr(qv::member(app.dailyIndicators[i], "name"), ""), kBold, 8,
                                                 columnWidth - 6));
    columns.headerHeight += 8;
    const double line = heightOf("0\n0", kRegular, kBodySize, 0) - heightOf("0", kRegular, kBodySize, 0);
    const double room = sheet.paper.heightPt - 2 * sheet.margin - 16 - 40 - columns.headerHeight;
    columns.rowsPerPage = static_cast<size_t>(std::max(1.0, std::floor(room / line)));
    return columns;
}

engine::GroupPtr reportTablePage(App& app, const ReportSheet& sheet, const ReportSheet::Division& division,
                                 const TableColumns& columns, size_t firstDay, size_t days) {
    auto page = engine::Group::make();
    page->name = "report-table:" + division.key;
    const RecordedDays recorded = app.store.recorded();
    double y = addHeading(sheet, *page, "Values \u00b7 " + divisionTitle(sheet, division));
    const double left = sheet.margin, right = sheet.paper.widthPt - sheet.margin;
    const double columnWidth = (sheet.contentWidth() - kDateColumn) / kReportTableColumns;
    const double line = heightOf("0\n0", kRegular, kBodySize, 0) - heightOf("0", kRegular, kBodySize, 0);
    addText(*page, "Day", left, y + columns.headerHeight - 8 - heightOf("Day", kBold, 8, 0), kBold, 8);
    for (size_t c = 0; c < columns.count; ++c) {
        const double x = left + kDateColumn + columnWidth * double(c);
        const std::string name = qv::textOr(qv::member(app.dailyIndicators[columns.first + c], "name"), "");
        // Heads stand on the rule, as the "Day" head does.
        addText(*page, name, x + columnWidth / 2, y + columns.headerHeight - 8, kBold, 8, columnWidth - 6, kInk,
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
    // One text per column, a line per day: a page of values is a handful of layouts.
    std::string dates;
    for (size_t d = 0; d < days; ++d) dates += (d ? "\n" : "") + shortDayText(sheet.days[firstDay + d]);
    addText(*page, dates, left + 2, y, kRegular, kBodySize)->name = "report-table-dates";
    for (size_t c = 0; c < columns.count; ++c) {
        const Json& definition = app.dailyIndicators[columns.first + c];
        const std::string name = qv::textOr(qv::member(definition, "name"), "");
        const bool yesno = itypeOf(definition) == "yesno";
        std::string values;
        for (size_t d = 0; d < days; ++d) {
            if (d) values += "\n";
            const std::optional<Json> entry = reportEntry(recorded, sheet.days[firstDay + d], division.key, name);
            values += reportCellText(entry ? &*entry : nullptr, yesno);
        }
        const double x = left + kDateColumn + columnWidth * double(c);
        // Never wrapped: a wrapped line would push the days below it off their rows.
        if (!values.empty()) addText(*page, values, x + columnWidth / 2, y, kRegular, kBodySize, 0, kInk,
                                     engine::TextAlign::Center);
        addRule(*page, x, y - columns.headerHeight, x, y + line * double(days), 0.3);
    }
    return page;
}

void measureBlock(const ReportSheet& sheet, TextBlock& block) {
    block.height = block.gapAfter;
    for (const TextBlock::Line& line : block.lines) {
        const double width = sheet.contentWidth() - line.indent;
        block.height += heightOf(line.text, line.bold ? kBold : kRegular, line.size, width) + 1;
    }
}

double reportTextRoom(const ReportSheet& sheet) {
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
            addText(*page, line.text, sheet.margin + line.indent, y, font, line.size, width);
            y += heightOf(line.text, font, line.size, width) + 1;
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
        if (engine::measureText(sheet.header, kRegular, kFooterSize, 0).width <= room && sheet.header.find('\n') == std::string::npos)
            addText(page, sheet.header, sheet.margin, y, kRegular, kFooterSize, 0, kGrey);
    }
}

}  // namespace app
