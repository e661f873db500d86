// The analysis target list, scene correl_scene: "Select Target", one button per indicator in a
// column that a finger drags up and down, and the choice overlay of the indicator tapped (its
// full graph, or what predicts it, or what it predicts).
//
//   [<]      Select Target          header band, above the list
//   +-------------------------+
//   |       Indicator 1       |     target:Indicator 1
//   +-------------------------+
//   |       Indicator 2       |     ... dragged without bounds
#include "app/screens/analysis_targets.h"

#include <memory>
#include <utility>
#include <vector>

#include "app/app.h"
#include "app/journal/day_lists.h"
#include "app/journal/month_data.h"
#include "app/screens/analysis_results.h"
#include "app/screens/full_graph.h"
#include "app/screens/text_fit.h"
#include "app/screens/fixed_colors.h"
#include "engine/engine.h"
#include "toolkit/dialogs.h"
#include "toolkit/display_ops.h"

namespace app {
namespace {

// Buttons 130 high at a pitch of 160 leave 30 units between them.
constexpr double kButtonHeight = 130, kButtonPitch = 160, kListGap = 130;
constexpr double kLabelSize = 54, kLabelMinSize = 36;
const engine::Color kWhite = colors::kWhite;
const engine::Color kBlack = colors::kBlack;
const engine::Color kButtonGrey = colors::kTargetButton;

// State shared by the scene's handlers and the list's listeners. The handlers in
// registerAnalysisScreen own it; listeners on display objects hold weak pointers, because the
// state owns the list group, the group its buttons and the buttons their listeners, and a strong
// pointer there would close a cycle.
struct TargetList {
    explicit TargetList(App& a) : app(a) {}
    App& app;
    engine::GroupPtr list;  // the indicator buttons, moved as one
    // Weak, so that this record does not keep a closed overlay alive; lock it and test the result
    // before use.
    std::weak_ptr<engine::Group> choice;  // the choice overlay while it is open
    // The stored centre never changes as the list moves. The position on the screen is this value
    // plus list->y.
    std::vector<std::pair<engine::GroupPtr, double>> buttons;  // each with its centre at list y 0
    double dragFrom = 0;    // the list's y when the finger went down
    double headerBottom = 0;
};
using TargetPtr = std::shared_ptr<TargetList>;

// Wraps an action without a result as a tap listener that reports the tap as handled, so it goes
// no further. The action is copied into the listener and must be callable, as no test for an empty
// function is made.
template <typename Fn>
void onTap(engine::DisplayObject& object, Fn fn) {
    object.addTapListener([fn](engine::TapEvent&) {
        fn();
        return true;
    });
}

// Touches and taps arrive through separate listeners, so both are needed to keep a drag and a tap
// from reaching what lies beneath.
void swallow(engine::DisplayObject& object) {
    object.addTouchListener([](engine::TouchEvent&) { return true; });
    object.addTapListener([](engine::TapEvent&) { return true; });
}

const engine::ScreenMetrics& metrics(App& app) { return app.engine().metrics(); }

// Only the buttons on the screen are shown, so a long list costs no more to draw than a short one.
void showVisibleButtons(TargetList& t) {
    const engine::ScreenMetrics& m = metrics(t.app);
    for (auto& [button, y] : t.buttons) {
        const double at = y + t.list->y;
        // The margin of one pitch, 160, is more than half a button's height, 65. A button is
        // therefore hidden when it is fully off the screen: with its centre 160 above TOPEDGE, its
        // lower edge is still 95 above it.
        button->isVisible = at > m.TOPEDGE - kButtonPitch && at < m.BOTEDGE + kButtonPitch;
    }
}

// Moving the list and updating which buttons show belong together. Setting list->y alone would
// bring hidden buttons into view without showing them.
void moveList(TargetList& t, double y) {
    t.list->y = y;
    showVisibleButtons(t);
}

// A button of the overlay: a rounded box with a label of one or two lines.
engine::GroupPtr choiceButton(App& app, engine::Group& parent, const std::string& name, const std::string& first,
                              const std::string& second, double y, bool enabled, std::function<void()> action) {
    const engine::ScreenMetrics& m = metrics(app);
    // An empty second line gives a lower box with its label in the middle. With two lines the box
    // is 220 high and the lines sit 34 above and 34 below its centre.
    const double width = 0.7 * m.WIDTH, height = second.empty() ? 170 : 220;
    engine::GroupPtr button = parent.newGroup();
    button->name = name;
    auto box = button->newRoundedRect(m.halfW, y, width, height, 30);
    box->fill = kButtonGrey;
    box->stroke = engine::Color::grey(0.8);
    box->strokeWidth = 4;
    const std::string& font = app.QV.QVvars.labelFontB;
    const double line = second.empty() ? 0 : 34;
    auto top = button->newText(first, m.halfW, y - line, font, 58);
    top->align = engine::TextAlign::Center;
    top->fill = kWhite;
    if (!second.empty()) {
        auto bottom = button->newText(second, m.halfW, y + line, app.QV.QVvars.labelFontR, 50);
        bottom->align = engine::TextAlign::Center;
        bottom->fill = kWhite;
        // The second line holds an indicator's name, whose length is open, so it is fitted to the
        // box with 30 units free on either side. The first line is a fixed short label.
        fitOneLine(*bottom, width - 60, 32);
    }
    // enabled changes the look and nothing else. A dimmed button still runs its action, so the
    // caller passes one that suits the disabled state.
    button->alpha = enabled ? 1 : 0.3;
    box->addTouchListener([](engine::TouchEvent&) { return true; });
    onTap(*box, std::move(action));
    return button;
}

void openChoice(const TargetPtr& t, const std::string& indicator) {
    App& app = t->app;
    const engine::ScreenMetrics& m = metrics(app);
    engine::GroupPtr overlay = qv::defaultParent(app.QV).newGroup();
    overlay->name = "choice";
    auto layer = overlay->newRect((m.LEFTEDGE + m.RIGHTEDGE) / 2, (m.TOPEDGE + m.BOTEDGE) / 2, 1.2 * m.FULLWID,
                                  1.2 * m.FULLHGT);
    layer->fill = engine::Color{0, 0, 0, 0.6};
    // The dark layer takes every touch and tap outside the panel, so the list cannot be dragged or
    // tapped while the choice is open. A tap there does not close it.
    swallow(*layer);
    const double panelHeight = 1240, centre = m.halfH;
    // Positions below count from the panel's upper edge. The three buttons cover 355 to 525, 590
    // to 810 and 880 to 1100 of its 1240 units; a change to one height or centre has to keep them
    // apart.
    const double top = centre - panelHeight / 2;
    auto panel = overlay->newRoundedRect(m.halfW, centre, 0.88 * m.WIDTH, panelHeight, 40);
    panel->fill = colors::kQuestionPanel;
    panel->stroke = engine::Color::grey(0.6);
    panel->strokeWidth = 4;
    swallow(*panel);

    auto question = overlay->newText("Which Analysis for", m.halfW, top + 150, app.QV.QVvars.labelFontR, 60);
    question->name = "choice:question";
    question->align = engine::TextAlign::Center;
    question->fill = kWhite;
    auto subject = overlay->newText(indicator + "?", m.halfW, top + 235, app.QV.QVvars.labelFontB, 64);
    subject->name = "choice:indicator";
    subject->align = engine::TextAlign::Center;
    subject->fill = colors::kQuestionSubject;
    fitOneLine(*subject, 0.76 * m.WIDTH, 36);

    // The overlay's own buttons hold this closure. A strong pointer in it would make the overlay
    // keep itself alive after removal; with the weak one, closing a group that is already gone
    // does nothing.
    std::weak_ptr<engine::Group> link = overlay;
    const auto close = [link] {
        if (auto group = link.lock()) group->removeSelf();
    };
    // An enabled button takes the overlay away, then acts once the screen has shown that.
    const auto act = [&app, close](std::function<void()> action) {
        return [&app, close, action] {
            close();
            app.after(10, action);
        };
    };
    // Read once when the overlay opens, so the two analysis buttons keep this state until it is
    // opened again.
    const bool ready = app.BB.correlationReady;
    // Used without act, so the choice stays open behind the alert and the full graph can still be
    // picked.
    const auto notReady = [&app] {
        qv::alert(app.QV, "Not enough data", "You need at least 10 days of data for correlations to be meaningful.");
    };
    choiceButton(app, *overlay, "choice:full", "Full Graph", "", top + 440, true,
                 act([&app, indicator] { longGraph(app, indicator); }));
    // "Predicted by" asks what this indicator predicts, hence "backwards"; "Predictors for" asks
    // what predicts it, hence "forwards". The explicit std::function gives both branches of the
    // conditional a common type.
    choiceButton(app, *overlay, "choice:predicted-by", "Predicted by", indicator, top + 700, ready,
                 ready ? act([&app, indicator] { correlations(app, indicator, "backwards"); }) : std::function<void()>(notReady));
    choiceButton(app, *overlay, "choice:predictors-for", "Predictors for", indicator, top + 990, ready,
                 ready ? act([&app, indicator] { correlations(app, indicator, "forwards"); }) : std::function<void()>(notReady));

    // The panel is 0.88 of the width, so its right edge is 0.44 from the middle; the image's
    // centre lies 75 units in from that edge and from the top.
    auto exit = overlay->newImage("common/pics/exit.png", m.halfW + 0.44 * m.WIDTH - 75, top + 75, 100, 100);
    exit->name = "choice:exit";
    onTap(*exit, close);
    // The back key closes it too.
    app.QV.overlays.cleanup = overlay;
    // Kept so that showWill can remove a choice left open when the scene is shown again.
    t->choice = overlay;
}

// Rebuilds the list from the current definitions, scrolled to its start. create must have run
// before, since it makes the list group and sets headerBottom.
void buildList(const TargetPtr& t) {
    App& app = t->app;
    const engine::ScreenMetrics& m = metrics(app);
    t->list->clear();
    t->list->y = 0;
    // Cleared together with the group, or showVisibleButtons would go on handling buttons that are
    // no longer in the list.
    t->buttons.clear();
    const double width = 0.84 * m.WIDTH;
    // The first centre is headerBottom + 65 + 65, which leaves 65 units between the header and the
    // button's upper edge. The next centre is 160 further down.
    double y = t->headerBottom + kListGap / 2 + kButtonHeight / 2;
    std::weak_ptr<TargetList> link = t;
    forEachDefinition(app.dailyIndicators, [&](Json&, const std::string& name) {
        engine::GroupPtr button = t->list->newGroup();
        button->name = "target:" + name;
        auto box = button->newRoundedRect(m.halfW, y, width, kButtonHeight, 28);
        box->fill = kButtonGrey;
        auto label = button->newText(name, m.halfW, y, app.QV.QVvars.labelFontR, kLabelSize);
        label->align = engine::TextAlign::Center;
        label->fill = kWhite;
        fitOneLine(*label, width - 50, kLabelMinSize);
        // Only taps: a finger that moves drags the list underneath.
        onTap(*box, [link, name] {
            auto target = link.lock();
            if (!target) return;
            // The list goes back to its start before the choice opens, so that is where it stands
            // once the choice is closed.
            moveList(*target, 0);
            openChoice(target, name);
        });
        t->buttons.emplace_back(button, y);
        y += kButtonPitch;
    });
    // Needed here because list->y was set directly and the new buttons have not yet been tested
    // against the screen.
    showVisibleButtons(*t);
}

void create(const TargetPtr& t, engine::Group& view) {
    App& app = t->app;
    const engine::ScreenMetrics& m = metrics(app);
    // Stays on until showDid turns it off, so it covers building the list as well.
    qv::spinner(app.QV, true);
    auto background = view.newRect((m.LEFTEDGE + m.RIGHTEDGE) / 2, (m.TOPEDGE + m.BOTEDGE) / 2, 1.2 * m.FULLWID,
                                   1.2 * m.FULLHGT);
    background->name = "target-background";
    background->fill = kBlack;
    // A plain pointer is enough: the listener belongs to the background itself, and a shared
    // pointer would make the object own itself.
    engine::Rect* surface = background.get();
    std::weak_ptr<TargetList> link = t;
    background->addTouchListener([&app, link, surface](engine::TouchEvent& event) {
        auto target = link.lock();
        if (!target) return false;
        if (event.phase == engine::TouchPhase::Began) {
            // Focus ties the rest of this touch to the background, so the drag goes on when the
            // finger passes over other objects.
            app.engine().setFocus(surface, event.id);
            target->dragFrom = target->list->y;
        } else if (event.phase == engine::TouchPhase::Moved) {
            // Worked out from where the finger went down, not from the last event, so no error
            // adds up: with the list at -320 and a finger moved from 900 to 700, the list goes to
            // -520.
            moveList(*target, target->dragFrom + (event.y - event.yStart));
        }
        return true;
    });
    // Created after the background and before the header, which puts the buttons above the one and
    // below the other.
    t->list = view.newGroup();
    t->list->name = "targets";

    const double titleY = m.TOPEDGE + 95 + m.modWid2;
    t->headerBottom = titleY + 95;
    // The header stays over the list as it moves, and a tap on it never reaches a button beneath.
    auto header = view.newRect((m.LEFTEDGE + m.RIGHTEDGE) / 2, (m.TOPEDGE - 0.1 * m.FULLHGT + t->headerBottom) / 2,
                               1.2 * m.FULLWID, t->headerBottom - m.TOPEDGE + 0.1 * m.FULLHGT);
    // The band runs from a tenth of the full height above TOPEDGE down to headerBottom, so no
    // button shows over its upper edge.
    header->name = "target-header";
    header->fill = kBlack;
    swallow(*header);
    auto title = view.newText("Select Target", m.halfW, titleY, app.QV.QVvars.labelFontB, 76);
    title->name = "target-title";
    title->align = engine::TextAlign::Center;
    title->fill = kWhite;
    auto back = view.newImage("common/pics/back_arrow_icon2.png", m.LEFTEDGE + 80 + m.modWid, titleY, 110, 110);
    back->name = "target-back";
    onTap(*back, [&app] { app.nav.goHome(); });
}

// Runs before the scene appears. Closing the old choice and rebuilding the list here means that
// added, renamed or removed indicators are picked up at each showing.
void showWill(const TargetPtr& t) {
    if (auto choice = t->choice.lock()) choice->removeSelf();
    buildList(t);
}

void showDid(const TargetPtr& t) {
    App& app = t->app;
    qv::spinner(app.QV, false);
    resetDateTime(app);
    if (app.APPswipeMask) app.APPswipeMask->isVisible = false;
}

}  // namespace

// Both handlers capture the same shared state, which lives as long as they do. The order matters:
// create fills in the group and header position that the Will phase then uses, and any phase other
// than Will is treated as the end of the transition.
void registerAnalysisScreen(App& app) {
    auto targets = std::make_shared<TargetList>(app);
    app.nav.addScene(screen::analysis, {
        .create = [targets](engine::Group& view) { create(targets, view); },
        .show = [targets](engine::Group&, engine::ScenePhase phase) {
            if (phase == engine::ScenePhase::Will) showWill(targets);
            else showDid(targets);
        },
        .hide = {},
        .destroy = {},
    });
}

}  // namespace app
