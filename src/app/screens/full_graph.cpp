// The full graph of one indicator.
//
//    name |  column R        column O   ...   | header
//         |  today     ---+                   |
//         |  yesterday  --+|  value grows      |
//         |   ...          |  to the left      |
//         |  [tic] last day of a month on the axis
#include "app/screens/full_graph.h"

#include <algorithm>
#include <cmath>

#include "app/app.h"
#include "app/journal/day_lists.h"
#include "app/journal/graph_series.h"
#include "app/journal/month_data.h"
#include "app/journal/time_slots.h"
#include "app/screens/division_colors.h"
#include "app/screens/text_fit.h"
#include "engine/engine.h"
#include "engine/render/text_layout.h"
#include "toolkit/colors.h"
#include "toolkit/display_ops.h"

namespace app {
namespace {

constexpr int kMinRows = 10;
constexpr int kLabelRowsAbove = 15;
const engine::Color kGrey8 = engine::Color::grey(0.8);
const engine::Color kBlack{0, 0, 0, 1};
const engine::Color kWhite{1, 1, 1, 1};

// The colour of a role for a division without storing anything: the full graph only reads.
std::string colorText(App& app, const std::string& role, const std::string& division) {
    if (const Json* colors = qv::member(app.lobal, "colors"))
        if (const Json* perDivision = qv::member(*colors, role))
            if (const Json* stored = qv::member(*perDivision, division); stored && stored->is_string())
                return stored->get<std::string>();
    if (const Json* defaults = qv::member(app.BB.defaultColors, role))
        return qv::textOr(qv::member(*defaults, "R"), "FFFFFF");
    return "FFFFFF";
}

engine::Color rgbOf(const std::string& hex) {
    const qv::RGBA c = qv::convHexColor(hex);
    return {c.r, c.g, c.b, 1};
}

void swallow(engine::DisplayObject& object) {
    object.addTouchListener([](engine::TouchEvent&) { return true; });
    object.addTapListener([](engine::TapEvent&) { return true; });
}

struct Layout {
    int rows = kMinRows;
    double rowPitch = 0;
    double top = 0;         // top edge of every graph
    double graphWidth = 0;
    double graphHeight = 0;
    double rowY(int row) const { return top + (row - 0.5) * rowPitch; }
};

struct Column {
    std::string key;
    std::vector<double> values;  // oldest first, `rows` long
    double axis = 0;             // x of the value axis (the graph's right edge)
};

double xOf(const Layout& layout, const Column& column, const GraphScale& scale, double value) {
    return column.axis - layout.graphWidth * (value - scale.base) / (scale.max - scale.base);
}

void drawNumericLine(engine::Group& g, const Layout& layout, Column& column, const GraphScale& scale,
                     const engine::Color& color) {
    // Days on the base are gaps when zeros are skipped; today and yesterday are left out then,
    // as they are often not filled in yet. Every day stays on its own row.
    if (scale.skipZero) fixMissingZeros(column.values, scale.base);
    // One line for each run of recorded days: a day without a record is a gap, and a run of
    // one day is a dot.
    const int firstRow = scale.skipZero ? 3 : 1;
    std::vector<engine::Point> points;
    const auto drawRun = [&] {
        if (points.size() == 1) {
            auto dot = g.newCircle(points.front().x, points.front().y, 4);
            dot->name = "long-point";
            dot->fill = color;
        } else if (points.size() >= 2) {
            auto line = g.newLine(std::move(points));
            line->name = "long-line";
            line->stroke = color;
            line->strokeWidth = 5;
            line->coarseAntialias = true;
        }
        points.clear();
    };
    for (int row = firstRow; row <= layout.rows; ++row) {
        const double value = column.values[static_cast<size_t>(layout.rows - row)];
        if (std::isnan(value)) {
            drawRun();
            continue;
        }
        points.push_back({xOf(layout, column, scale, value), layout.rowY(row)});
    }
    drawRun();
}

void drawYesNoBars(engine::Group& g, const Layout& layout, const Column& column, const engine::Color& color) {
    for (int row = 1; row <= layout.rows; ++row) {
        const double value = column.values[static_cast<size_t>(layout.rows - row)];
        if (std::isnan(value) || value <= 0) continue;  // no record, or a no
        auto bar = g.newRect(column.axis - layout.graphWidth / 4, layout.rowY(row), layout.graphWidth / 2,
                             layout.rowPitch / 2);
        bar->name = "long-bar";
        bar->fill = color;
    }
}

void drawTics(App& app, engine::Group& g, const Layout& layout, const Column& column, const GraphScale& scale,
              const engine::Color& axes) {
    const int firstRow = scale.yesno ? 1 : 3;
    for (const MonthTic& tic : monthTics(app.now(), layout.rows, firstRow)) {
        const double y = layout.rowY(tic.row);
        auto mark = g.newRect(column.axis, y, 20, layout.rowPitch / 2);
        mark->name = "long-tic:" + tic.label;
        mark->stroke = axes;
        mark->strokeWidth = 5;
        // 15 rows above the tic, inside the new month, but never above the graph.
        const double labelY = std::max(y - kLabelRowsAbove * layout.rowPitch, layout.top + 30);
        auto label = g.newText(tic.label, column.axis + 13, labelY, app.QV.QVvars.labelFontR, 24);
        label->name = "long-tic-label:" + tic.label;
        label->rotation = -90;
        label->fill = axes;
    }
}

engine::GroupPtr drawColumn(App& app, const Layout& layout, Column& column, const GraphScale& scale) {
    engine::GroupPtr g = engine::Group::make();
    g->name = "long-column:" + column.key;
    const std::string background = colorText(app, "graphbg", column.key);
    const engine::Color axes = rgbOf(colorText(app, "graphaxes", column.key));
    const engine::Color line = rgbOf(colorText(app, "graphline", column.key));
    const double left = column.axis - layout.graphWidth, bottom = layout.top + layout.graphHeight;
    // Slightly larger than the graph: room for the tic labels at the right and the midline
    // label underneath.
    auto bg = g->newRect((left - 6 + column.axis + 24) / 2, (layout.top - 10 + bottom + 50) / 2,
                         layout.graphWidth + 30, layout.graphHeight + 60);
    bg->name = "long-background";
    bg->fill = rgbOf(background);
    auto axis = g->newLine({{column.axis, layout.top}, {column.axis, bottom}});
    axis->name = "long-axis";
    axis->stroke = axes;
    axis->strokeWidth = 6;
    auto base = g->newLine({{left, bottom}, {column.axis, bottom}});
    base->stroke = axes;
    base->strokeWidth = 6;
    const double midX = column.axis - layout.graphWidth / 2;
    auto midline = g->newLine({{midX, layout.top}, {midX, bottom}});
    midline->name = "long-midline";
    midline->stroke = engine::Color::grey(0.4);
    midline->strokeWidth = 4;

    if (scale.yesno) {
        drawYesNoBars(*g, layout, column, line);
    } else {
        drawNumericLine(*g, layout, column, scale, line);
        auto label = g->newText(midlineLabel(scale.base, scale.max - scale.base, !scale.round), midX, bottom + 25,
                                app.QV.QVvars.labelFontR, 28);
        label->name = "long-midline-label";
        label->rotation = 180;
        const qv::RGBA over = qv::textColorOver(qv::convHexColor(background));
        label->fill = {over.r, over.g, over.b, 1};
    }
    drawTics(app, *g, layout, column, scale, axes);
    return g;
}

const Json* findDefinition(App& app, const std::string& item) {
    const Json* first = nullptr;
    for (const Json& definition : app.dailyIndicators) {
        if (!definition.is_object()) continue;
        if (!first) first = &definition;
        if (qv::textOr(qv::member(definition, "name"), "") == item) return &definition;
    }
    return first;
}

// The name along the left edge, smaller when it is long, never longer than the screen. Gives
// the right edge of its band, which the columns keep clear of (descenders included).
double addName(App& app, engine::Group& overlay, const std::string& name) {
    const engine::ScreenMetrics& m = app.engine().metrics();
    const double x = m.LEFTEDGE + 50 + m.modWid;
    auto text = overlay.newText(name, x, (m.TOPEDGE + m.BOTEDGE) / 2, app.QV.QVvars.labelFontR, 60);
    text->name = "long-name";
    text->rotation = -90;
    text->fill = kGrey8;
    fitOneLine(*text, 0.8 * m.FULLHGT, 28);
    return x + engine::measureText("Ag", text->font, text->size, 0).height / 2;
}

// Each column's division, above it, fitted to the column's width.
void addColumnName(App& app, engine::Group& overlay, const Layout& layout, const Column& column, double width) {
    Json* record = tryForMonth(app, app.currentMonth(), column.key);
    const std::string fallback = column.key == "R" ? "All day" : column.key;
    const std::string shown = record ? qv::textOr(qv::member(*record, "timeDivName"), fallback) : fallback;
    auto text = overlay.newText("", column.axis - layout.graphWidth / 2, layout.top - 38, app.QV.QVvars.labelFontR, 34);
    setFittedLine(*text, shown.empty() ? fallback : shown, 34, width, 22);
    text->name = "long-column-name:" + column.key;
    text->align = engine::TextAlign::Center;
    text->fill = kGrey8;
}

}  // namespace

bool longGraph(App& app, const std::string& item) {
    const engine::ScreenMetrics& m = app.engine().metrics();
    const Json* found = findDefinition(app, item);
    const std::string name = found ? qv::textOr(qv::member(*found, "name"), item) : item;
    // The month in view is brought into shape as the home screen would (which also repairs the
    // definition's base and maximum); a yes/no list keeps its yes and no, as the graph reads both.
    if (found && itypeOf(*found) != "yesno") setAllValues(app, name, "numeric");
    found = findDefinition(app, name);
    const GraphScale scale = graphScaleOf(found ? *found : Json{{"name", name}});

    engine::GroupPtr overlay = qv::defaultParent(app.QV).newGroup();
    overlay->name = "long-graph";
    auto black = overlay->newRect((m.LEFTEDGE + m.RIGHTEDGE) / 2, (m.TOPEDGE + m.BOTEDGE) / 2, 1.2 * m.FULLWID,
                                  1.2 * m.FULLHGT);
    black->fill = kBlack;
    swallow(*black);
    auto panel = overlay->newRoundedRect((m.LEFTEDGE + m.RIGHTEDGE) / 2, (m.TOPEDGE + m.BOTEDGE) / 2, m.FULLWID - 20,
                                         m.FULLHGT - 20, 30);
    panel->fill = engine::Color::grey(0.3);
    swallow(*panel);
    const double nameBandRight = addName(app, *overlay, name);

    std::vector<std::string> divisions = orderedDivisions(app.lobal);
    if (divisions.empty()) divisions = {"R"};
    std::vector<Column> columns;
    size_t longest = kMinRows;
    for (const std::string& key : divisions) {
        const Json histories = app.store.recordedHistories({name}, key);
        Column column{key, historyValues(histories[name], scale), 0};
        longest = std::max(longest, column.values.size());
        columns.push_back(std::move(column));
    }
    Layout layout;
    layout.rows = static_cast<int>(longest);
    // Under the exit button and the columns' names.
    const double areaTop = m.TOPEDGE + 215 + m.modWid, areaBottom = m.BOTEDGE - 70 - m.modWid;
    const double usable = areaBottom - areaTop;
    layout.rowPitch = usable / (1.05 * layout.rows);
    layout.graphHeight = layout.rows * layout.rowPitch;
    layout.top = areaTop + (usable - layout.graphHeight) / 2;
    const std::string header = qv::textOr(qv::member(app.lobal, "headerText"), "");
    // The columns share what the name and the header leave, at most 900 units, centred there.
    // A column's background reaches 6 units left of its graph and 24 right of it.
    const double roomLeft = nameBandRight + 14 + 6;
    const double roomRight = m.RIGHTEDGE - m.modWid - (header.empty() ? 20 : 70) - 24;
    const double room = std::min(900.0, roomRight - roomLeft);
    const double pitch = room / static_cast<double>(columns.size());
    layout.graphWidth = std::min(0.8 * pitch, 0.36 * m.WIDTH);
    const double roomCentre = (roomLeft + roomRight) / 2;
    for (size_t i = 0; i < columns.size(); ++i) {
        Column& column = columns[i];
        padData(column.values, longest, kNoDay);
        const double centre =
            roomCentre + (static_cast<double>(i) - (static_cast<double>(columns.size()) - 1) / 2) * pitch;
        // The graph's right part holds the axis and the tics: the graph sits left of the centre
        // by half of that, so the whole column (background included) stays inside its pitch.
        column.axis = centre + layout.graphWidth / 2 - 9;
        overlay->insert(drawColumn(app, layout, column, scale));
        if (columns.size() >= 2) addColumnName(app, *overlay, layout, column, pitch - 16);
    }

    if (!header.empty()) {
        auto text = overlay->newText(header, m.RIGHTEDGE - 35 - m.modWid, (m.TOPEDGE + m.BOTEDGE) / 2,
                                     app.QV.QVvars.labelFontR, 38, 0.9 * m.FULLHGT);
        text->name = "long-header";
        text->rotation = -90;
        text->align = engine::TextAlign::Center;
        text->fill = kGrey8;
        clipToLines(*text, engine::measureText("Ag", text->font, text->size, 0).height);  // one line
    }
    auto exit = overlay->newImage("common/pics/exit.png", m.LEFTEDGE + 90 + m.modWid, m.TOPEDGE + 90 + m.modWid, 110, 110);
    exit->name = "long-exit";
    // The home screen's page swipe band would lie over the bottom of the columns.
    const bool bandShown = app.APPswipeMask && app.APPswipeMask->isVisible;
    if (app.APPswipeMask) app.APPswipeMask->isVisible = false;
    exit->addTapListener([&app, bandShown](engine::TapEvent&) {
        Navigator::close(app.QV.overlays.APPdetailsGroup);
        if (app.APPswipeMask) app.APPswipeMask->isVisible = bandShown;
        return true;
    });
    Navigator::place(app.QV.overlays.APPdetailsGroup, overlay);
    return true;
}

}  // namespace app
