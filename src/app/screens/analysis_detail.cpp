// The detail of one analysis result.
//
//   Sleep hours and Headache                     (x)
//   1 day later
//   Higher Sleep hours goes with lower Headache 1 day later.
//   Headache |  .  . :.                 the pairs of days: the earlier one across,
//            |   .:: .  .               the later one up; yes/no spread a little
//            +------------ Sleep hours (1 day before)
//   Days used: 312, from 3 Jan 2026 to 31 Dec 2026
//   Correlation: -62% (95% interval -70% to -52%)
//   ...
#include "app/screens/analysis_detail.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "app/app.h"
#include "app/journal/correlation_detail.h"
#include "app/journal/report_rules.h"
#include "app/navigator.h"
#include "app/screens/text_fit.h"
#include "app/screens/fixed_colors.h"
#include "engine/engine.h"
#include "engine/render/text_layout.h"
#include "toolkit/display_ops.h"
#include "toolkit/touch_cover.h"

namespace app {
namespace {

// The plot starts 130 units right of the text to make room for the later series: its turned name
// is centred at 190 - 120 = 70 and its tick texts end at 190 - 12 = 178.
constexpr double kLeft = 60, kTextWidth = 960;
constexpr double kPlotLeft = 190, kPlotRight = 1010;
constexpr double kLineSize = 38, kLineGap = 14;
const engine::Color kWhite = colors::kWhite;
const engine::Color kGrey7 = colors::kSheetGrey;
const engine::Color kDot{0.55, 0.8, 1, 0.8};

std::string daysText(int days) { return std::to_string(days) + (days == 1 ? " day" : " days"); }
// "(13 days)" with its count never parted from its word at the end of a line.
std::string countText(int days) { return "(" + std::to_string(days) + (days == 1 ? "\u00A0day)" : "\u00A0days)"); }
// " 2 days later", or " on the same day".
std::string laterText(int offset) { return offset == 0 ? " on the same day" : " " + daysText(offset) + " later"; }

// Prints v with fixed decimals and no negative zero: -0.04 at one decimal becomes "-0.0" and then
// "0.0", while -0.06 becomes "-0.1" and keeps its sign.
std::string number(double v, int decimals) {
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    std::string s = text;
    // "-0.0" is zero.
    if (s.find_first_not_of("-0.") == std::string::npos && s.front() == '-') s.erase(0, 1);
    return s;
}

// Rounded indicators keep one decimal in their means, decimal ones two.
int decimalsOf(App& app, const std::string& name) {
    for (const Json& definition : app.dailyIndicators)
        if (qv::textOr(qv::member(definition, "name"), "") == name) {
            // A round that is missing or not a boolean counts as false and gives two decimals, as
            // does a name found in no definition.
            const Json* round = qv::member(definition, "round");
            return round && round->is_boolean() && round->get<bool>() ? 1 : 2;
        }
    return 2;
}

// The calendar day of position (from 1) of a history of `length` days that ends today.
CalendarDay dayOfPosition(const engine::LocalDateTime& today, int length, int position) {
    using namespace std::chrono;
    // Counting in sys_days lets the subtraction cross months and years, untouched by clock
    // changes. Position length is today itself: with length 10 and today 3 March 2026, position 7
    // is three days back, 28 February.
    const sys_days last = year_month_day{year{today.year}, month{static_cast<unsigned>(today.month)},
                                         day{static_cast<unsigned>(today.day)}};
    const year_month_day d{last - days{length - position}};
    return {static_cast<int>(d.year()), static_cast<int>(static_cast<unsigned>(d.month())),
            static_cast<int>(static_cast<unsigned>(d.day()))};
}

// "Higher Sleep hours goes with lower Headache 1 day later."
std::string goesWithText(const CorrelDetail& d) {
    // Only the sign of r chooses the words. The two series are worded separately, so a yes/no one
    // can meet a numeric one: A "yes" for X goes with higher Y on the same day.
    const bool up = d.result.r > 0;
    const std::string earlier = d.earlierYesNo ? "A \"yes\" for " + d.earlier : "Higher " + d.earlier;
    const std::string later =
        d.laterYesNo ? std::string(up ? "more" : "fewer") + " \"yes\" days of " + d.later : (up ? "higher " : "lower ") + d.later;
    return earlier + " goes with " + later + laterText(d.offset) + ".";
}

std::string starsText(const CorrelDetail& d) {
    if (weakResult(d.result))
        return "No stars: a result needs " + std::to_string(kStarredPairs) + " days of pairs for them.";
    const std::string p = d.result.q < 0.001 ? "below 0.001" : number(d.result.q, 3);
    const std::string over = " after correcting for " + std::to_string(d.comparisons) + " comparisons and for drift";
    const std::string stars = correlStars(d.result);
    if (stars.empty()) return "No stars: p = " + p + over + ", which chance alone gives often enough.";
    return stars + " p " + (d.result.q < 0.001 ? p : "= " + p) + over + ": chance alone rarely gives this.";
}

// Returns exactly two texts, the means and their difference, which the caller reads by index. A
// yes/no mean is a share from 0 to 1, so 0.42 is shown as 42% "yes" and a difference of 0.1 as 10
// points.
std::vector<std::string> meansTexts(App& app, const YesNoMeans& m, int offset) {
    const auto shown = [&](double v) {
        return m.measuredYesNo ? number(100 * v, 0) + "% \"yes\"" : number(v, decimalsOf(app, m.measured));
    };
    // The offset is told from the measured series' side: it comes later when the grouping series
    // is the earlier one, otherwise before.
    const std::string when = offset == 0 ? "" : " " + daysText(offset) + (m.groupingEarlier ? " later" : " before");
    const std::string difference =
        m.measuredYesNo ? number(100 * m.difference, 0) + " points (95% interval " + number(100 * m.interval[0], 0) + " to " +
                              number(100 * m.interval[1], 0) + ")"
                        : number(m.difference, decimalsOf(app, m.measured)) + " (95% interval " +
                              number(m.interval[0], decimalsOf(app, m.measured)) + " to " +
                              number(m.interval[1], decimalsOf(app, m.measured)) + ")";
    return {m.measured + when + " when " + m.grouping + " is \"yes\": " + shown(m.yesMean) + " " + countText(m.yesDays) +
                "; \"no\": " + shown(m.noMean) + " " + countText(m.noDays),
            "Difference " + difference};
}

// Where values of one axis go on the screen, with room for spread yes/no points.
struct Axis {
    double smallest = 0, largest = 1;  // of the values (no and yes for yes/no)
    double low = 0, high = 1, from = 0, to = 1;  // values low..high drawn at from..to
    bool yesno = false;
    // Yes/no axes, and numeric ones without values, keep the default ends 0 and 1.
    Axis(const std::vector<double>& values, bool isYesNo, double start, double end) : from(start), to(end), yesno(isYesNo) {
        if (!yesno && !values.empty()) {
            const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
            smallest = *lo, largest = *hi;
        }
        // The pad keeps points off the ends. For yes/no, 0.3 leaves room for the spread of 0.18
        // that addScatter adds. Values from 5 to 15 get 6% of their range, 0.6, and so run from
        // 4.4 to 15.6. When all values are equal the range is zero, and the tiny second term keeps
        // high above low so that at() never divides by zero.
        const double pad = yesno ? 0.3 : std::max((largest - smallest) * 0.06, 1e-9 * std::max(std::fabs(smallest), 1.0));
        low = smallest - pad, high = largest + pad;
    }
    // A start larger than the end turns the axis round, which the upward axis uses. On a yes/no
    // axis "no" lands at 0.3 / 1.6, or 0.1875 of the way.
    double at(double v) const { return from + (v - low) / (high - low) * (to - from); }
    std::string tick(double v, int decimals) const { return yesno ? (v > 0.5 ? "yes" : "no") : number(v, decimals); }
};

// A fixed spread of -1..1 for the i-th point, the same every time the detail opens.
double spread(size_t i, unsigned salt) {
    // The unsigned product wraps at 32 bits by definition. Its upper 24 bits divided by 2^24 give
    // 0 up to just below 1, which is then stretched to -1 up to just below 1. The salt gives the
    // same point different shifts across and up.
    const uint32_t h = (static_cast<uint32_t>(i) + salt) * 2654435761u;
    return static_cast<double>(h >> 8) / static_cast<double>(1u << 24) * 2 - 1;
}

std::shared_ptr<engine::Text> addText(App& app, engine::Group& g, const std::string& text, double x, double y,
                                      double size, const engine::Color& colour, bool bold = false, double width = 0) {
    auto t = g.newText(text, x, y, bold ? app.QV.QVvars.labelFontB : app.QV.QVvars.labelFontR, size, width);
    // Zero anchors make x and y the top left corner, so callers can stack texts by adding heights
    // to y. Those that centre or right-align a text change the anchor afterwards.
    t->anchorX = 0;
    t->anchorY = 0;
    t->fill = colour;
    return t;
}

void addScatter(App& app, engine::Group& panel, const CorrelDetail& d, double top, double bottom) {
    const std::string& font = app.QV.QVvars.labelFontR;
    engine::GroupPtr plot = panel.newGroup();
    plot->name = "detail:plot";
    auto frame = plot->newRect((kPlotLeft + kPlotRight) / 2, (top + bottom) / 2, kPlotRight - kPlotLeft, bottom - top);
    frame->stroke = engine::Color::grey(0.45);
    frame->strokeWidth = 3;
    const Axis across(d.pairs.earlier, d.earlierYesNo, kPlotLeft + 20, kPlotRight - 20);
    // Screen y grows downwards, so the axis starts at the bottom to put larger values higher. Both
    // axes stop 20 units inside the frame.
    const Axis up(d.pairs.later, d.laterYesNo, bottom - 20, top + 20);
    std::vector<engine::Point> points;
    points.reserve(d.pairs.days.size());
    // earlier, later and days run in parallel: entry i of each belongs to the same pair.
    for (size_t i = 0; i < d.pairs.days.size(); ++i) {
        // Yes/no values would otherwise pile up on at most four spots or two lines. The shift
        // stays within 0.18, so "no" covers -0.18 to 0.18 and "yes" 0.82 to 1.18, clearly apart.
        // Numeric values are never moved.
        const double x = d.pairs.earlier[i] + (across.yesno ? 0.18 * spread(i, 1) : 0);
        const double y = d.pairs.later[i] + (up.yesno ? 0.18 * spread(i, 7) : 0);
        points.push_back({across.at(x), up.at(y)});
    }
    auto scatter = plot->newLine(std::move(points));
    scatter->name = "detail:scatter";
    scatter->dots = true;
    scatter->stroke = kDot;
    scatter->strokeWidth = 14;

    // The ends of each axis: "no" and "yes", or the smallest and largest value, as the indicator
    // is recorded (whole numbers for a rounded one).
    const int xDecimals = decimalsOf(app, d.earlier) - 1, yDecimals = decimalsOf(app, d.later) - 1;
    // When all values are equal, both ticks carry the same text at the same place and read as one.
    for (double v : {across.smallest, across.largest}) {
        auto t = addText(app, *plot, across.tick(v, xDecimals), across.at(v), bottom + 8, 30, kGrey7);
        t->anchorX = 0.5;
    }
    for (double v : {up.smallest, up.largest}) {
        auto t = addText(app, *plot, up.tick(v, yDecimals), kPlotLeft - 12, up.at(v), 30, kGrey7);
        t->anchorX = 1;
        t->anchorY = 0.5;
    }
    // The axes' names: the earlier series across, the later one up.
    const std::string acrossName =
        d.earlier + (d.offset == 0 ? "" : " (" + daysText(d.offset) + " before)");
    auto xName = addText(app, *plot, cutToWidth(acrossName, font, 34, kPlotRight - kPlotLeft), (kPlotLeft + kPlotRight) / 2,
                         bottom + 50, 34, kWhite);
    xName->anchorX = 0.5;
    xName->name = "detail:across";
    // The name is cut to the plot's height, not its width, because it is turned to run along the
    // vertical axis.
    auto yName = addText(app, *plot, cutToWidth(d.later, font, 34, bottom - top), kPlotLeft - 120, (top + bottom) / 2, 34, kWhite);
    yName->anchorX = 0.5;
    yName->anchorY = 0.5;
    yName->rotation = -90;
    yName->name = "detail:up";
}

}  // namespace

// Works the analysis out again from the current series instead of taking a finished result, then
// builds the panel from top to bottom with y as the running position. Returns the placed panel, or
// null when there is no such result.
engine::GroupPtr openResultDetail(App& app, const std::string& selected, const std::string& direction,
                                  const std::string& other, int offset) {
    const std::vector<CorrelSeries> series = correlSeries(app);
    // Any direction other than "backwards", the empty text included, counts as forwards.
    const CorrelAnalysis analysis = analyseSeries(series, selected, direction == "backwards");
    const std::optional<CorrelDetail> found = correlDetail(series, analysis, other, offset);
    // Leaves before any display object is made, so the screen stays as it was.
    if (!found) return nullptr;
    const CorrelDetail& d = *found;
    const engine::ScreenMetrics& m = app.engine().metrics();

    engine::GroupPtr panel = qv::defaultParent(app.QV).newGroup();
    panel->name = "result:detail";
    panel->insert(qv::maskTouch(app.QV, 0.1));
    auto sheet = panel->newRect((m.LEFTEDGE + m.RIGHTEDGE) / 2, (m.TOPEDGE + m.BOTEDGE) / 2, m.FULLWID, m.FULLHGT);
    sheet->fill = colors::kDetailSheet;
    // These listeners do nothing but take touches and taps on the sheet, so that they don't act on
    // the screen beneath. The exit image is added after the sheet and so lies above it.
    sheet->addTouchListener([](engine::TouchEvent&) { return true; });
    sheet->addTapListener([](engine::TapEvent&) { return true; });

    const double top = m.TOPEDGE + m.modWid;
    const std::string& font = app.QV.QVvars.labelFontB;
    auto title = addText(app, *panel, d.earlier + " and " + d.later + "\n" + (d.offset == 0 ? "on the same day" : daysText(d.offset) + " later"),
                         m.halfW, top + 40, 50, kWhite, true, 0.7 * m.WIDTH);
    title->anchorX = 0.5;
    title->align = engine::TextAlign::Center;
    title->height = 2 * engine::measureText("Ag", font, 50, 0).height;  // long names are cut, never run into the plot
    title->name = "detail:title";
    double y = top + 40 + title->height + 24;
    auto summary = addText(app, *panel, goesWithText(d), kLeft, y, 40, kWhite, false, kTextWidth);
    summary->name = "detail:summary";
    // The summary may wrap to several lines, so y moves on by its measured height rather than by a
    // fixed step.
    y += engine::measureText(summary->text(), summary->font, summary->size, summary->width).height + 30;

    // The texts are gathered before anything below the summary is drawn, because their total
    // height decides how tall the plot may be.
    std::vector<std::pair<std::string, std::string>> lines;  // name, text
    // Only the length of the history is taken from this series, so every series must cover the
    // same days, ending today; otherwise the two dates would be off.
    const CorrelSeries& any = series.front();
    const engine::LocalDateTime today = app.now();
    const int length = static_cast<int>(any.values.size());
    lines.push_back({"detail:days", "Days used: " + std::to_string(d.result.count) + ", from " +
                                        dayText(dayOfPosition(today, length, d.firstDay)) + " to " +
                                        dayText(dayOfPosition(today, length, d.lastDay))});
    lines.push_back({"detail:r", "Correlation: " + correlPercentText(d.result.r) + "% (95% interval " +
                                     correlPercentText(d.interval[0]) + "% to " + correlPercentText(d.interval[1]) + "%)"});
    lines.push_back({"detail:drift", "Day-to-day drift: counted as " + number(d.result.nEff, 0) + " independent days of " +
                                         std::to_string(d.result.count)});
    lines.push_back({"detail:stars", starsText(d)});
    if (d.means) {
        const std::vector<std::string> means = meansTexts(app, *d.means, d.offset);
        lines.push_back({"detail:means", means[0]});
        lines.push_back({"detail:difference", means[1]});
    }
    lines.push_back({"detail:caution", "Going together is no proof that one acts on the other."});

    // The plot takes the room the lines leave.
    double linesHeight = 0;
    // Font, size, width and gap must match those of the drawing loop below, or the room kept for
    // the lines would be wrong.
    for (const auto& [name, text] : lines)
        linesHeight += engine::measureText(text, app.QV.QVvars.labelFontR, kLineSize, kTextWidth).height + kLineGap;
    const double plotTop = y;
    // The plot is square, 820 units high, if there is room. Otherwise it ends above the lines, a
    // margin of 40 and the 110 units that its tick texts and name take below it. With plotTop 400,
    // BOTEDGE 1920 and lines of 700, the limit is 1070, so the plot is 670 high.
    const double plotBottom = std::min(plotTop + (kPlotRight - kPlotLeft), m.BOTEDGE - 40 - linesHeight - 110);
    // Long texts can't squeeze the plot below 300 units.
    addScatter(app, *panel, d, plotTop, std::max(plotBottom, plotTop + 300));
    // This repeats the bottom edge given to addScatter, so the lines start below the plot in both
    // cases.
    y = std::max(plotBottom, plotTop + 300) + 110;
    for (const auto& [name, text] : lines) {
        auto line = addText(app, *panel, text, kLeft, y, kLineSize, name == "detail:caution" ? kGrey7 : kWhite, false, kTextWidth);
        line->name = name;
        y += engine::measureText(text, line->font, kLineSize, kTextWidth).height + kLineGap;
    }

    auto exit = panel->newImage("common/pics/exit.png", m.RIGHTEDGE - 90 - m.modWid, top + 90, 110, 110);
    exit->name = "detail:exit";
    // The tap closes whatever the details overlay holds, so it must name the same group that the
    // panel is placed in below.
    exit->addTapListener([&app](engine::TapEvent&) {
        Navigator::close(app.QV.overlays.APPdetailsGroup);
        return true;
    });
    // The panel is placed once it is complete.
    Navigator::place(app.QV.overlays.APPdetailsGroup, panel);
    return panel;
}

// Lets the navigator open the detail by name with JSON arguments. The returned panel isn't needed
// here, as openResultDetail has already placed it.
void registerResultDetail(App& app) {
    app.nav.addPanel(screen::resultDetail, [&app](const Json& args) {
        // Missing texts become empty, and a missing or non-integer offset becomes -1, so that it
        // can't pass for 0, the same day.
        openResultDetail(app, qv::textOr(qv::member(args, "selected"), ""), qv::textOr(qv::member(args, "direction"), ""),
                         qv::textOr(qv::member(args, "other"), ""), qv::member(args, "offset") && args["offset"].is_number_integer()
                                                                         ? args["offset"].get<int>()
                                                                         : -1);
    });
}

}  // namespace app
