// The graph page and its small graphs.
#include "app/screens/graph_page.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/app.h"
#include "app/journal/day_lists.h"
#include "app/journal/graph_series.h"
#include "app/journal/home_rules.h"
#include "app/journal/month_data.h"
#include "app/journal/recorded_days.h"
#include "app/journal/time_slots.h"
#include "app/lifecycle/exit_and_restart.h"
#include "app/screens/division_colors.h"
#include "app/screens/text_fit.h"
#include "engine/engine.h"
#include "engine/render/text_layout.h"
#include "toolkit/colors.h"
#include "toolkit/dialogs.h"
#include "toolkit/display_ops.h"
#include "toolkit/touch_cover.h"

namespace app {
namespace {

const engine::Color kMidline = engine::Color::grey(0.3);
const engine::Color kBlack{0, 0, 0, 1};
const engine::Color kWhite{1, 1, 1, 1};
constexpr double kNameSize = 42, kNameSmallest = 24, kFooterSize = 38;

engine::Color rgbOf(const std::string& hex) {
    const qv::RGBA c = qv::convHexColor(hex);
    return {c.r, c.g, c.b, 1};
}

template <typename Fn>
void onTap(engine::DisplayObject& object, Fn fn) {
    object.addTapListener([fn](engine::TapEvent&) {
        fn();
        return true;
    });
}

// A bar of `thickness` from a to b, as a two-point line so that a dump shows both ends.
std::shared_ptr<engine::Line> stroke(engine::Group& group, engine::Point a, engine::Point b, double thickness,
                                     engine::Color color) {
    auto line = group.newLine({a, b});
    line->stroke = color;
    line->strokeWidth = thickness;
    return line;
}

void drawMidlineLabel(App& app, engine::Group& g, const GraphParams& p, double left, double width) {
    (void)width;
    if (qv::isSet(app.lobal, "noMidPt")) return;
    const std::string division = p.div.value_or(app.BB.DIV);
    auto label = g.newText(midlineLabel(p.base, p.maxy, p.decimal), 0, 0, app.QV.QVvars.labelFontR, 28);
    label->name = "graph-midline-label";
    label->fill = p.ink ? p.ink->label : textColorOverRole(app, "graphbg", division);
    if (qv::isSet(app.lobal, "verticalMidpt")) {
        label->x = left - 17;
        label->rotation = -90;
    } else {
        label->anchorX = 1;
        label->align = engine::TextAlign::Right;
        label->x = left - 3;
    }
}

// Shrinks a name that does not fit its room to a smaller size, and cuts what still does not fit.
void fitName(engine::Text& name, double room, double pitch) {
    const auto extent = [&] { return engine::measureText(name.text(), name.font, name.size, 0, name.align); };
    const double wide = extent().width;
    if (wide <= room) return;
    name.size = std::max(kNameSmallest, name.size * room / wide);
    if (extent().width <= room) return;
    name.width = room;
    clipToLines(name, 0.95 * pitch);
}

// Where the home screen puts the division's name, under its title.
double divisionNameY(const engine::ScreenMetrics& m) { return m.TOPEDGE + 95 + m.modWid2 + 115; }

std::string todayText(const engine::LocalDateTime& now) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d %s %04d", now.day, monthAbbreviation(now.month).c_str(), now.year);
    return buf;
}

int monthDays(App& app, const std::string& month) {
    const auto it = app.BB.monthMax.find(month);
    return it != app.BB.monthMax.end() ? it->second : 31;
}

// The drawn division's days of the indicator at position are brought into shape (and its
// definition repaired) before any row of the page reads them.
void prepareRow(App& app, const DefinitionPlaces& places, int position, const std::string& division) {
    const Json& definition = app.dailyIndicators[static_cast<size_t>(position - 1)];
    if (!definition.is_object()) return;
    const std::string itype = itypeOf(definition);
    setAllValues(app, places, qv::textOr(qv::member(definition, "name"), ""),
                 itype == "yesno" || itype == "numeric" ? itype : "boolean", app.today(), app.currentMonth(), division);
}

void buildRow(App& app, const GraphRowsSource& source, engine::Group& page, int position, double y,
              const std::string& division) {
    const engine::ScreenMetrics& m = app.engine().metrics();
    const Json& definition = source.indicators[static_cast<size_t>(position - 1)];
    if (!definition.is_object()) return;
    const std::string name = qv::textOr(qv::member(definition, "name"), "");
    const std::string current = app.currentMonth();
    const int today = app.today();
    const GraphScale scale = graphScaleOf(definition);

    auto row = page.newGroup();
    row->name = "graph-row:" + name;
    row->y = y;
    const double graphWidth = 0.65 * m.WIDTH, graphLeft = 0.65 * m.WIDTH - graphWidth / 2;
    auto label = row->newText(name, m.LEFTEDGE + 20 + m.modWid, 0, app.QV.QVvars.labelFontR, kNameSize);
    label->anchorX = 0;
    label->name = "graph-name:" + name;
    const Json* textColor = nullptr;
    if (const Json* colors = qv::member(app.lobal, "colors"))
        if (const Json* role = qv::member(*colors, position % 2 == 0 ? "graphtexteven" : "graphtextodd"))
            textColor = qv::member(*role, division);
    label->fill = textColor && textColor->is_string() ? rgbOf(textColor->get<std::string>()) : kWhite;
    fitName(*label, graphLeft - 70 - label->x, app.INDICOFF);

    // Only recorded days are drawn: the others are gaps a reader can see.
    const Json current28 = source.recorded.recordedList(current, division, name, today);
    const Json* list = &current28;
    const std::string previousMonth = getPrevMonth(current);
    PreviousMonth previous;
    Json previousDays;
    if (findDivision(source.didata, previousMonth, division)) {
        previous.present = true;
        previous.days = monthDays(app, previousMonth);
        previousDays = source.recorded.recordedList(previousMonth, division, name, previous.days);
        previous.list = &previousDays;
    }
    GraphParams params;
    params.xloc = 0.65 * m.WIDTH;
    params.yloc = 0;
    params.width = graphWidth;
    params.height = 0.85 * app.INDICOFF;
    params.maxx = GRDAYS;
    params.color = divisionColor(app, "graphline", division);
    params.div = division;
    if (scale.yesno) {
        params.values = yesNoSeries(list, previous, today);
        params.maxy = 2;
        params.isbar = true;
    } else {
        params.values = numericSeries(list, previous, today, scale);
        params.maxy = scale.max - scale.base;
        params.base = scale.base;
        params.skipZero = scale.skipZero;
        params.decimal = !scale.round;
    }
    engine::GroupPtr graph = drawGraph(app, params);
    graph->name = "graph:" + name;
    row->insert(graph);
}

// The division's name with its arrows, as on the home screen.
void buildDivisionName(App& app, engine::Group& page, const std::string& division, const engine::Color& textColor) {
    const engine::ScreenMetrics& m = app.engine().metrics();
    const double y = divisionNameY(m);
    Json* record = tryForMonth(app, app.currentMonth(), division);
    setTimeRange(record);
    const std::string shown = record ? qv::textOr(qv::member(*record, "timeDivName"), "All day") : "All day";
    auto name = page.newText("", m.halfW, y, app.QV.QVvars.labelFontR, 56);
    setFittedLine(*name, shown, 56, kRoomBetweenDivisionArrows, 34);
    name->name = "graph-div-name";
    name->align = engine::TextAlign::Center;
    name->fill = textColor;
    const std::vector<std::string> ordered = orderedDivisions(app.lobal);
    const TimeArrows arrows = timeArrowsFor(app, division);
    const int reachable = arrows.reachable, total = static_cast<int>(ordered.size());
    name->isVisible = total >= 2;
    if (reachable < total)
        onTap(*name, [&app, reachable, total] {
            qv::alertBig(app.QV, "Where are my time slots?", timeSlotsExplanation(reachable, total));
        });
    const auto arrow = [&](const char* objectName, double x, double rotation, int direction, bool hidden) {
        auto image = page.newImage("pics/arrow.png", x, y, 80, 80);
        image->name = objectName;
        image->rotation = rotation;
        image->isVisible = !hidden && total >= 2;
        onTap(*image, [&app, direction] {
            app.BB.graphTD = getNextDiv(app, app.BB.graphTD, direction);
            app.nav.goHome();
        });
    };
    arrow("graph-div-prev", m.halfW - 300, -90, -1, arrows.hidePrevious);
    arrow("graph-div-next", m.halfW + 300, 90, +1, arrows.hideNext);
}

// Horizontal swipes over the page turn it, as the home screen's band does.
void buildSwipeLayer(App& app, engine::Group& page) {
    const engine::ScreenMetrics& m = app.engine().metrics();
    auto layer = page.newRect((m.LEFTEDGE + m.RIGHTEDGE) / 2, (m.TOPEDGE + m.BOTEDGE) / 2, m.FULLWID, m.FULLHGT);
    layer->name = "graph-swipe";
    // Almost transparent, so not drawn at all; it still takes the touches.
    layer->fill = kWhite;
    layer->alpha = 0;
    layer->isHitTestable = true;
    engine::Rect* layerPtr = layer.get();
    layer->addTouchListener([&app, layerPtr](engine::TouchEvent& event) {
        if (event.phase == engine::TouchPhase::Began) {
            app.engine().setFocus(layerPtr, event.id);
            return true;
        }
        if (event.phase != engine::TouchPhase::Ended) return true;
        app.engine().clearFocus(event.id);
        const int step = swipeDirection(event.x - event.xStart, event.y - event.yStart);
        if (step != 0)
            app.after(5, [&app, step] {
                if (app.delayReturn) app.delayReturn(step);
            });
        return true;
    });
}

}  // namespace

engine::GroupPtr drawGraph(App& app, const GraphParams& p) {
    const engine::ScreenMetrics& m = app.engine().metrics();
    const double width = p.width.value_or(m.halfW), height = p.height.value_or(m.halfH);
    const double maxy = p.maxy > 0 ? p.maxy : 1;
    const int maxx = std::max(p.maxx, 1);
    engine::GroupPtr g = engine::Group::make();
    g->name = "graph";
    g->x = p.xloc.value_or(m.halfW);
    g->y = p.yloc.value_or(m.halfH);
    const double left = -width / 2, bottom = height / 2;
    const std::string division = p.div.value_or(app.BB.DIV);
    const engine::Color axes = p.ink ? p.ink->axes : divisionRgb(app, "graphaxes", division);
    const engine::Color data = p.ink ? p.ink->data : rgbOf(p.color.value_or("FFFF00"));
    if (p.values.empty() && app.QV.DEBUG) app.QV.console("no values to plot");

    // Axes and midline under the data, so the data are never crossed out by them.
    auto xAxis = g->newRect(0, bottom, width, 4);
    xAxis->name = "graph-x-axis";
    xAxis->fill = axes;
    auto yAxis = g->newRect(left, 0, 4, height + 2);
    yAxis->name = "graph-y-axis";
    yAxis->fill = axes;
    auto midline = g->newRect(0, 0, width, 3);
    midline->name = "graph-midline";
    midline->fill = kMidline;
    const double step = 0.99 * width / maxx, unit = height / maxy;
    const auto heightOf = [&](double value) { return std::clamp(value - p.base, 0.0, maxy) * unit; };
    if (p.isbar) {
        for (size_t i = 0; i < p.values.size(); ++i) {
            if (std::isnan(p.values[i])) continue;  // a day without a record
            const double x = left + double(i + 1) * step, top = bottom - heightOf(p.values[i]);
            if (top >= bottom) continue;  // a no has no bar
            stroke(*g, {x, bottom}, {x, top}, 8, data)->name = "graph-bar";
        }
    } else {
        // One line for each run of recorded days, so a day without a record shows as a gap; with
        // zeros skipped, days on the base inside a run are bridged. A run of one day is a dot.
        const auto drawRun = [&](std::vector<engine::Point>& points) {
            if (points.size() == 1) {
                auto dot = g->newCircle(points.front().x, points.front().y, 5);
                dot->name = "graph-point";
                dot->fill = data;
            } else if (points.size() >= 2) {
                auto line = g->newLine(std::move(points));
                line->name = "graph-line";
                line->stroke = data;
                line->strokeWidth = 6;
                line->coarseAntialias = true;
            }
            points.clear();
        };
        std::vector<engine::Point> points;
        // The line starts at the origin when the first day of the axis is recorded.
        if (!p.skipZero && !p.values.empty() && !std::isnan(p.values.front())) points.push_back({left, bottom});
        for (size_t i = 0; i < p.values.size(); ++i) {
            if (std::isnan(p.values[i])) {
                drawRun(points);
                continue;
            }
            if (p.skipZero && !(p.values[i] - p.base > 0)) continue;
            points.push_back({left + double(i + 1) * step, bottom - heightOf(p.values[i])});
        }
        drawRun(points);
    }
    if (!p.isbar) drawMidlineLabel(app, *g, p, left, width);
    return g;
}

namespace {

// The page of division; its rows drawn from copied, or from the journal as it stands when that
// is nullptr.
engine::GroupPtr buildGraphPage(App& app, bool showexit, const std::string& division, const GraphRowsSource* copied) {
    const engine::ScreenMetrics& m = app.engine().metrics();
    app.BB.graphTD = division;
    resetDateTime(app);
    app.GRAPHING = true;
    if (app.INDICOFF <= 0) app.INDICOFF = 0.06 * (m.FULLHGT - m.modWid2);
    Navigator::close(app.QV.overlays.cleanup);

    engine::GroupPtr page = qv::defaultParent(app.QV).newGroup();
    page->name = "graph-page";
    engine::GroupPtr cover = qv::maskTouch(app.QV, 0.51);
    page->insert(cover);
    // The opaque sheet above hides the cover: it only needs to catch touches, not be drawn.
    for (const auto& child : cover->children()) child->isVisible = false;
    const std::string background = divisionColor(app, "graphbg", division);
    auto sheet = page->newRect((m.LEFTEDGE + m.RIGHTEDGE) / 2, (m.TOPEDGE + m.BOTEDGE) / 2, 1.2 * m.FULLWID,
                               1.2 * m.FULLHGT);
    sheet->name = "graph-background";
    sheet->fill = rgbOf(background);
    sheet->addTapListener([](engine::TapEvent&) { return true; });
    const engine::Color textColor = textColorOverRole(app, "graphbg", division);

    const Json& indicators = copied ? copied->indicators : app.dailyIndicators;
    const int count = static_cast<int>(indicators.size());
    const PageRows range = pageRows(app.PAGENUM, app.NUMPAGES, count, app.QPERPAGE);
    const bool lastPage = app.PAGENUM >= app.NUMPAGES;
    const double centre = (lastPage ? 0.40 : 0.48) * m.HEIGHT;
    const double k = app.NUMPAGES <= 1 ? (count + 1) / 2.0 + 0.5 : range.count() / 2.0 + 0.5;
    // Tall screens put a full page close under the division's name: the block moves down to
    // clear it, as far as the footer leaves room.
    const double halfGraph = 0.85 * app.INDICOFF / 2;
    const double firstY = centre - app.INDICOFF * k + app.INDICOFF;
    const double lastY = centre - app.INDICOFF * k + range.count() * app.INDICOFF;
    const double clearTop = divisionNameY(m) + 45, clearBottom = m.BOTEDGE - 90 - m.modWid;
    const double shift = std::max(0.0, std::min(clearTop - (firstY - halfGraph), clearBottom - (lastY + halfGraph)));
    // A copy's rows were brought into shape before it was taken. Otherwise one reader for the
    // page's rows, made once their data are in shape (it holds on to them).
    std::optional<RecordedDays> live;
    if (!copied) {
        const DefinitionPlaces places = definitionPlaces(app.dailyIndicators);
        for (int i = 1; i <= range.count(); ++i) prepareRow(app, places, range.first + i - 1, division);
        live.emplace(app.BB.didata, app.dailyIndicators, app.now());
    }
    const GraphRowsSource source = copied ? *copied : GraphRowsSource{app.dailyIndicators, app.BB.didata, *live};
    for (int i = 1; i <= range.count(); ++i)
        buildRow(app, source, *page, range.first + i - 1, shift + centre - app.INDICOFF * k + i * app.INDICOFF, division);

    buildSwipeLayer(app, *page);
    buildDivisionName(app, *page, division, textColor);

    const double exitX = m.RIGHTEDGE - 90 - m.modWid, exitY = m.TOPEDGE + 90 + m.modWid;
    if (const std::string header = qv::textOr(qv::member(app.lobal, "headerText"), ""); !header.empty()) {
        // Beside the exit button the header keeps clear of it.
        const double width = showexit ? std::min(0.9 * m.WIDTH, 2 * (exitX - 70 - m.halfW)) : 0.9 * m.WIDTH;
        auto text = page->newText(header, m.halfW, m.TOPEDGE + 40 + m.modWid, app.QV.QVvars.labelFontR, 38, width);
        text->name = "graph-header";
        text->anchorY = 0;
        text->align = engine::TextAlign::Center;
        text->fill = textColor;
        const double line = engine::measureText("Ag", text->font, text->size, 0, text->align).height;
        clipToLines(*text, 2 * line);  // two lines at most, so it never reaches the division name
    }
    const double footerY = m.BOTEDGE - 40 - m.modWid;
    auto date = page->newText(todayText(app.now()), m.LEFTEDGE + 30 + m.modWid, footerY, app.QV.QVvars.labelFontR,
                              kFooterSize);
    date->name = "graph-date";
    date->anchorX = 0;
    date->fill = textColor;
    auto number = page->newText(std::to_string(app.PAGENUM), m.RIGHTEDGE - 30 - m.modWid, footerY,
                                app.QV.QVvars.labelFontR, kFooterSize);
    number->name = "graph-page-number";
    number->anchorX = 1;
    number->align = engine::TextAlign::Right;
    number->fill = textColor;

    if (showexit) {
        if (app.APPswipeMask) app.APPswipeMask->isVisible = false;
        auto exit = page->newImage("common/pics/exit.png", exitX, exitY, 110, 110);
        exit->name = "graph-exit";
        onTap(*exit, [&app] { removeGraphs(app); });
    }
    // Held where the back key closes it, and where rebuilding the home rows does not.
    app.QV.overlays.cleanup = page;
    return page;
}

}  // namespace

engine::GroupPtr showGraphs(App& app, bool showexit, const std::string& /*bg*/, const std::string& tdiv) {
    return buildGraphPage(app, showexit, tdiv.empty() ? app.BB.DIV : tdiv, nullptr);
}

std::unique_ptr<const GraphPagesCopy> GraphPagesCopy::take(App& app, const std::vector<std::string>& divisions) {
    const int count = static_cast<int>(app.dailyIndicators.size());
    const DefinitionPlaces places = definitionPlaces(app.dailyIndicators);
    for (const std::string& division : divisions)
        for (int page = 1; page <= std::max(app.NUMPAGES, 1); ++page) {
            const PageRows range = pageRows(page, app.NUMPAGES, count, app.QPERPAGE);
            for (int position = range.first; position <= range.last; ++position)
                prepareRow(app, places, position, division);
        }
    return std::unique_ptr<const GraphPagesCopy>(new GraphPagesCopy(app.dailyIndicators, app.BB.didata, app.now()));
}

GraphPagesCopy::GraphPagesCopy(Json indicators, Json didata, const engine::LocalDateTime& now)
    : indicators_(std::move(indicators)), didata_(std::move(didata)), recorded_(didata_, indicators_, now) {}

engine::GroupPtr showGraphs(App& app, const GraphPagesCopy& copy, const std::string& division) {
    const GraphRowsSource source = copy.source();
    return buildGraphPage(app, false, division, &source);
}

bool removeGraphs(App& app) {
    Navigator::close(app.QV.overlays.cleanup);
    app.GRAPHING = false;
    return justExit(app);
}

void registerGraphPage(App& app) {
    app.nav.addPanel(screen::graphs, [&app](const Json& args) {
        // The home screen asks again whenever it is shown while the page is up; a page closed by
        // the back key has left nothing to redraw.
        if (app.GRAPHING && !qv::OverlaySlots::holds(app.QV.overlays.cleanup)) {
            app.GRAPHING = false;
            return;
        }
        const Json* exit = qv::member(args, "exitButton");
        showGraphs(app, !exit || !exit->is_boolean() || exit->get<bool>(), qv::textOr(qv::member(args, "background"), ""),
                   qv::textOr(qv::member(args, "division"), ""));
    });
}

}  // namespace app
