// The result overlay of an analysis.
//
//   (?)   Leading indicators for         (x)
//              Headache
//   indicators for Headache:   Correlation %   # values
//   Same day
//         Sleep hours:              -62**        31
//         Coffee:                    45          31
//   1 day
//   ...                                           five sections of five lines
#include "app/screens/analysis_results.h"

#include <algorithm>
#include <cmath>

#include "app/app.h"
#include "app/journal/correlations.h"
#include "app/lifecycle/exit_and_restart.h"
#include "app/navigator.h"
#include "app/screens/full_sheet.h"
#include "app/screens/text_fit.h"
#include "app/screens/fixed_colors.h"
#include "engine/engine.h"
#include "engine/render/text_layout.h"
#include "toolkit/dialogs.h"
#include "toolkit/display_ops.h"

namespace app {
namespace {

// Columns, content units from the left of the canvas: names from the tab to the correlation
// column, the number right-aligned at its end with its stars just after, the count centred.
constexpr double kHeadLeft = 40, kTab = 90, kNameRight = 590, kNumberRight = 790, kCountCentre = 950;
// A section takes 5 * 58 = 290 units: its heading, up to three result rows and a blank line before
// the next heading.
constexpr double kLine = 58, kSectionLines = 5;
constexpr double kRowSize = 42, kHeadSize = 38;
const engine::Color kWhite = colors::kWhite;
const engine::Color kGrey7 = colors::kSheetGrey;
const engine::Color kHeading = colors::kSectionHeading;

// The anchor also decides the alignment: exactly 0 gives left, exactly 1 gives right and anything
// else, in practice 0.5, gives centred text. The text is returned so that a caller can set its
// name in the same statement.
std::shared_ptr<engine::Text> addText(App& app, engine::Group& g, const std::string& text, double x, double y,
                                      double size, const engine::Color& colour, double anchorX, bool bold = false) {
    auto t = g.newText(text, x, y, bold ? app.QV.QVvars.labelFontB : app.QV.QVvars.labelFontR, size);
    t->anchorX = anchorX;
    t->align = anchorX == 0 ? engine::TextAlign::Left : anchorX == 1 ? engine::TextAlign::Right : engine::TextAlign::Center;
    t->fill = colour;
    return t;
}

// Offset 0 has the same words in both directions. Otherwise "later" marks the backwards analysis,
// where the other item follows the selected one: offset 1 gives "1 day later" backwards and "1
// day" forwards, offset 3 gives "3 days later" and "3 days".
std::string sectionHeading(int offset, bool backwards) {
    if (offset == 0) return "Same day";
    return std::to_string(offset) + " day" + (offset == 1 ? "" : "s") + (backwards ? " later" : "");
}

// A wrapped title of at most three lines: smaller when it would take more, cut with an ellipsis last.
void fitTitle(engine::Text& title) {
    // Measured afresh on every call, because the loop below changes title.size. The title's width
    // must be set before this function runs, since the wrapping, and so the height, depends on it.
    const auto height = [&] { return engine::measureText(title.text(), title.font, title.size, title.width, title.align).height; };
    const double line = engine::measureText("Ag", title.font, title.size, 0).height;
    // The room is a height fixed at the starting size, so it does not shrink along with the text.
    // From size 56 the loop can go through 52, 48, 44 and 40 to 36, where it stops even if the
    // title is still too high.
    const double room = 3 * line;
    while (height() > room && title.size > 36) title.size -= 4;
    // Reached with a title still too high at the smallest size; the cut then works to the same
    // height as the loop did.
    if (height() > room) clipToLines(title, room);
}

// prefix + name + suffix on one line of width, the name cut when it must be.
std::string headText(App& app, const std::string& prefix, const std::string& name, const std::string& suffix,
                     double width) {
    const std::string& font = app.QV.QVvars.labelFontR;
    // The fixed words are measured first and the name gets what they leave, but at least 60 units.
    // With a width of 550, fixed words of 300 leave 250 for the name; fixed words of 520 would
    // leave 30, so the name gets 60 and the line may run past the width.
    const double fixed = engine::measureText(prefix + suffix, font, kHeadSize, 0).width;
    return composedLine(prefix + isolated(cutToWidth(name, font, kHeadSize, std::max(60.0, width - fixed))) + suffix);
}

void addSection(App& app, engine::Group& overlay, const CorrelAnalysis& analysis, int k, double top) {
    engine::GroupPtr section = overlay.newGroup();
    section->name = "result:section:" + std::to_string(k);
    auto heading = addText(app, *section, sectionHeading(k, analysis.backwards), kHeadLeft, top, 44, kHeading, 0, true);
    heading->name = "result:heading:" + std::to_string(k);
    const auto& rows = analysis.passes[static_cast<size_t>(k)];
    for (size_t i = 0; i < rows.size(); ++i) {
        const CorrelResult& result = rows[i];
        if (!std::isfinite(result.r)) continue;  // never shown; the engine gives none
        // The heading stands at top itself, so row 0 is one line below it at top + 58, and row 2
        // at top + 174. The position follows i, so a skipped result would leave its line empty
        // instead of moving the later ones up.
        const double y = top + static_cast<double>(i + 1) * kLine;
        // Offset and place within the section, the place counted from 1: "2:1" is the first result
        // two days apart. It keeps the object names distinct across sections.
        const std::string rank = std::to_string(k) + ":" + std::to_string(i + 1);
        engine::GroupPtr row = section->newGroup();
        row->name = "result:row:" + rank;
        // The whole line opens the detail, the room between name and number too.
        auto line = row->newRect((kTab + kCountCentre + 80) / 2, y, kCountCentre + 80 - kTab + 40, kLine);
        // The rectangle is there for its taps and is not drawn, so hit testing has to be switched
        // on explicitly. It is 980 wide around 560, from 70 to 1050, and one line high, so
        // neighbouring rows meet without overlapping.
        line->isVisible = false;
        line->isHitTestable = true;
        // The strings are copied into the listener because analysis is a local of correlations()
        // and is gone by the time anyone taps. The full result.name is passed on, not the cut one
        // drawn below, since the detail finds the result by its name.
        line->addTapListener([&app, selected = analysis.selected, backwards = analysis.backwards, other = result.name,
                              k](engine::TapEvent&) {
            app.nav.open(screen::resultDetail, Json{{"selected", selected},
                                                    {"direction", backwards ? "backwards" : "forwards"},
                                                    {"other", other},
                                                    {"offset", k}});
            return true;
        });
        // The colon's width is taken off first, so that name and colon together end by kNameRight:
        // 590 - 90 = 500 units less the colon.
        const std::string name =
            cutToWidth(result.name, app.QV.QVvars.labelFontR, kRowSize,
                       kNameRight - kTab - engine::measureText(":", app.QV.QVvars.labelFontR, kRowSize, 0).width);
        addText(app, *row, composedLine(isolated(name) + ":"), kTab, y, kRowSize, kWhite, 0)->name = "result:name";
        // The number and its stars share this colour, which depends on the whole result and not on
        // r alone.
        const auto [red, green, blue] = correlColor(result);
        addText(app, *row, correlPercentText(result.r), kNumberRight, y, kRowSize, {red, green, blue, 1}, 1, true)->name =
            "result:percent";
        addText(app, *row, std::to_string(result.count), kCountCentre, y, kRowSize, kGrey7, 0.5)->name = "result:count";
        // The stars are a text of their own, 4 units right of the number's right edge. The numbers
        // therefore line up whether or not stars follow. They are added to the section instead of
        // the row, which is why their name carries the rank.
        if (const std::string stars = correlStars(result); !stars.empty())
            addText(app, *section, stars, kNumberRight + 4, y, kRowSize, {red, green, blue, 1}, 0, true)->name =
                "result:stars:" + rank;
    }
}

}  // namespace

// Shows one alert made of the caller's sentence and a fixed explanation. The two day limits in the
// text are read from kRankedPairs and kStarredPairs, so they follow those constants; the p values
// and the 50 mark are plain text and must be edited by hand if the rules change.
void explainPearson(App& app, const std::string& dataPointSentence) {
    qv::alertBig(app.QV, "Pearson correlation r",
                 dataPointSentence +
                     "\n\nPearson r measures how well a change in one item coincides with a change in the other: "
                     "whether the two usually rise and fall together (a positive r) or consistently move in opposite "
                     "directions (a negative r)."
                     "\n\nIts size runs from 0 (no relationship) to 1 (a perfect correlation), with a minus sign when "
                     "the two move in opposite directions. The app multiplies it by 100 to show it as a percentage."
                     "\n\nWhen one item correlates with another some days later, it is a predictor or leading "
                     "indicator of it. That does not make it a cause."
                     "\n\nA correlation above 50 or below -50 is likely to be worth your attention."
                     "\n\nStars mark correlations that chance alone would rarely give: one star for p < 0.05, two for "
                     "p < 0.01, corrected for the number of comparisons behind the screen (every other item at every "
                     "offset) and for day-to-day drift (an item that stays high or low for days at a time counts as "
                     "fewer independent days). A result needs " +
                     std::to_string(kRankedPairs) + " days of pairs to be listed and " + std::to_string(kStarredPairs) +
                     " to carry stars; with fewer its number is grey. Tap a result to see the days behind it."
                     "\n\nThe reverse correlation of the same two items can differ: with the days between them, the "
                     "number of data points need not be the same.");
}

engine::GroupPtr correlations(App& app, const std::string& name, const std::string& direction) {
    const engine::ScreenMetrics& m = app.engine().metrics();
    // Exactly "backwards" selects that direction; any other string is treated as forwards, in
    // CORRDIR as well as in the titles.
    const bool backwards = direction == "backwards";
    app.CORRDIR = backwards ? "backwards" : "forwards";
    engine::GroupPtr overlay = openFullSheet(app, "result");

    const double top = m.TOPEDGE + m.modWid;
    auto title = addText(app, *overlay,
                         backwards ? "What does " + name + " correlate with or predict?" : "Leading indicators for\n" + name,
                         m.halfW, top + 145, 56, kWhite, 0.5, true);
    title->name = "result:title";
    // The width goes in before fitTitle, which wraps by it. 0.64 of the screen width, centred,
    // leaves the two top corners to the help and exit images.
    title->width = 0.64 * m.WIDTH;
    fitTitle(*title);

    const double headY = top + 320;
    // The name must fit between kHeadLeft and kNameRight, 550 units, so that this line stays clear
    // of the "Correlation %" heading. Fitting is done at kHeadSize, the size it is drawn with.
    const std::string head = backwards ? headText(app, "", name, " predicts:", kNameRight - kHeadLeft)
                                       : headText(app, "indicators for ", name, ":", kNameRight - kHeadLeft);
    addText(app, *overlay, head, kHeadLeft, headY, kHeadSize, kGrey7, 0)->name = "result:head";
    addText(app, *overlay, "Correlation %", kNumberRight - 80, headY, kHeadSize, kGrey7, 0.5)->name = "result:head-r";
    addText(app, *overlay, "# values", kCountCentre, headY, kHeadSize, kGrey7, 0.5)->name = "result:head-count";

    // The analysis is a local value. Whatever a tap needs later has to be copied out of it, as
    // addSection and the help button do.
    const CorrelAnalysis analysis = showBestPredictor(app, name, direction);
    const double first = headY + 90;
    // Sections start 290 units apart whatever number of rows they hold, so a short or empty pass
    // leaves a gap and the later headings keep their places: offset 0 at first, offset 4 at first
    // + 1160.
    for (int k = 0; k < kCorrelPasses; ++k) addSection(app, *overlay, analysis, k, first + k * kSectionLines * kLine);

    auto help = overlay->newImage("common/pics/help_icon.png", m.LEFTEDGE + 90 + m.modWid, top + 90, 110, 110);
    help->name = "result:help";
    // Copied so that the help listener still has the sentence after this function has returned.
    const std::string sentence = analysis.correlLnthExplain;
    help->addTapListener([&app, sentence](engine::TapEvent&) {
        explainPearson(app, sentence);
        return true;
    });
    auto exit = overlay->newImage("common/pics/exit.png", m.RIGHTEDGE - 90 - m.modWid, top + 90, 110, 110);
    exit->name = "result:exit";
    exit->addTapListener([&app](engine::TapEvent&) {
        justExit(app);
        return true;
    });
    return overlay;
}

}  // namespace app
