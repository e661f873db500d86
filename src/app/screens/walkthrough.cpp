#include "app/screens/walkthrough.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/app.h"
#include "app/screens/walkthrough_layout.h"
#include "app/screens/walkthrough_steps.h"
#include "app/screens/fixed_colors.h"
#include "engine/engine.h"
#include "engine/render/text_layout.h"
#include "toolkit/display_ops.h"
#include "toolkit/text_button.h"

namespace app {
namespace {

constexpr int kArrows = 5;
// The corner icons stay clear of the item editor's delete and save icons above them.
constexpr double kArrowSize = 130, kIconSize = 100, kIconInset = 60;
constexpr double kTextSize = 52, kSmallestText = 32;
constexpr double kButtonTextSize = 52;  // bold
// Arrows come back to their controls once moving controls (the sliding menu) have settled.
constexpr int64_t kSettleMs = 350;
const engine::Color kBoxFill = colors::kWalkBox, kBoxBorder{0.55, 0.33, 0.14, 1};

struct Walk {
    explicit Walk(App& a) : app(a) {}
    App& app;
    bool running = false;
    int step = 0;  // 1-based; 0 before the first
    std::string returnScene;
    engine::GroupPtr overlay, layer, startButton, skipButton;
    engine::ObjectPtr exitIcon, nextIcon;
    engine::Point exitHome, nextHome;  // the icons' corners, where they go when nothing is there
    std::shared_ptr<engine::RoundedRect> box;
    std::shared_ptr<engine::Text> text;
    std::vector<std::shared_ptr<engine::Image>> arrows;
    engine::ObjectPtr background;
    std::function<void(App&)> leave;
    engine::ListenerId keyListener = 0;
};
using WalkPtr = std::shared_ptr<Walk>;

template <typename Fn>
void onTap(engine::DisplayObject& object, Fn fn) {
    object.addTapListener([fn](engine::TapEvent&) {
        fn();
        return true;
    });
}

engine::Point direction(double rotation) {
    const double r = rotation * M_PI / 180;
    return {std::sin(r), -std::cos(r)};
}

bool matches(const std::string& name, const std::string& wanted) {
    if (!wanted.empty() && wanted.back() == ':') return name.rfind(wanted, 0) == 0;
    return name == wanted;
}

// The first shown object on screen called by one of the names (the walkthrough's own excepted),
// as its visible box.
std::optional<engine::Bounds> controlBox(App& app, const std::vector<std::string>& names, const engine::Group* own) {
    const engine::ScreenMetrics& m = app.engine().metrics();
    const engine::Bounds screen{m.LEFTEDGE, m.TOPEDGE, m.RIGHTEDGE, m.BOTEDGE};
    for (const std::string& wanted : names) {
        std::optional<engine::Bounds> found;
        engine::forEachInDrawingOrder(app.engine().root(), [&](const engine::DisplayObject& o) {
            if (found || o.name.empty() || !matches(o.name, wanted) || !o.isShown()) return;
            for (const engine::Group* p = o.parent(); p; p = p->parent())
                if (p == own) return;
            const engine::Bounds b = o.contentBounds();
            const engine::Bounds in{std::max(b.left, screen.left), std::max(b.top, screen.top),
                                    std::min(b.right, screen.right), std::min(b.bottom, screen.bottom)};
            if (!in.empty() && in.width() > 0 && in.height() > 0) found = in;
        });
        if (found) return found;
    }
    return std::nullopt;
}

void setArrow(engine::Image& arrow, engine::Point centre, double rotation) {
    arrow.x = centre.x;
    arrow.y = centre.y;
    arrow.rotation = rotation;
    arrow.isVisible = true;
}

// Moves an arrow that reaches past the screen's side back onto it, as long as its point stays
// on the control.
void keepOnScreen(engine::Image& arrow, const engine::Bounds& box, const engine::ScreenMetrics& m) {
    const engine::Bounds b = arrow.contentBounds();
    const double shift = b.left < m.LEFTEDGE ? m.LEFTEDGE - b.left : b.right > m.RIGHTEDGE ? m.RIGHTEDGE - b.right : 0;
    if (shift == 0) return;
    arrow.x += shift;
    if (!box.contains(arrowTip(arrow))) arrow.x -= shift;
}

// Puts the arrow's point just inside the box, on the line from the aim point against the
// arrow's direction; from the other side when that would leave the arrow off the screen.
void aimAt(engine::Image& arrow, const engine::Bounds& box, const wt::Arrow& plan, double rotation,
           const engine::ScreenMetrics& m) {
    const engine::Point p{box.left + plan.aim.x * box.width(), box.top + plan.aim.y * box.height()};
    if (plan.onPoint) {
        const engine::Point d = direction(rotation);
        return setArrow(arrow, {p.x - d.x * kArrowTip * arrow.height, p.y - d.y * kArrowTip * arrow.height}, rotation);
    }
    for (const double r : {rotation, rotation + 180}) {
        const engine::Point d = direction(r);
        // How far back from p, against the direction, the box's edge lies.
        const double tx = d.x > 1e-9 ? (p.x - box.left) / d.x : d.x < -1e-9 ? (box.right - p.x) / -d.x : 1e12;
        const double ty = d.y > 1e-9 ? (p.y - box.top) / d.y : d.y < -1e-9 ? (box.bottom - p.y) / -d.y : 1e12;
        const double reach = std::min(tx, ty);
        const double back = reach - std::min(12.0, 0.3 * reach);
        const engine::Point tip{p.x - d.x * back, p.y - d.y * back};
        const engine::Point centre{tip.x - d.x * kArrowTip * arrow.height, tip.y - d.y * kArrowTip * arrow.height};
        setArrow(arrow, centre, r);
        if (centre.x > m.LEFTEDGE && centre.x < m.RIGHTEDGE && centre.y > m.TOPEDGE && centre.y < m.BOTEDGE) {
            keepOnScreen(arrow, box, m);
            return;
        }
    }
    setArrow(arrow, p, rotation);  // nowhere better: over the control
}

void placeArrows(Walk& w) {
    const engine::ScreenMetrics& m = w.app.engine().metrics();
    const std::vector<wt::Arrow>& arrows = wt::scenes()[static_cast<size_t>(w.step - 1)].arrows;
    for (int i = 0; i < kArrows; ++i) {
        engine::Image& arrow = *w.arrows[static_cast<size_t>(i)];
        arrow.isVisible = false;
        if (i >= static_cast<int>(arrows.size())) continue;
        const wt::Arrow& plan = arrows[static_cast<size_t>(i)];
        // An arrow with nothing to point at (a panel that is not built, a row not on this page)
        // is not shown.
        const std::optional<engine::Bounds> box = controlBox(w.app, plan.controls, w.overlay.get());
        if (!box) continue;
        const wt::ArrowPlace place = wt::placeFor(plan, m);
        setArrow(arrow, {m.halfW + place.x * m.FULLWID, m.halfH + place.y * m.FULLHGT}, place.rotation);
        // The fractions suit the starter list on common screens; anywhere else the control's
        // real position decides.
        if (!box->contains(arrowTip(arrow))) aimAt(arrow, *box, plan, place.rotation, m);
    }
    w.app.engine().markDirty();
}

// The boxes of what is shown among these objects.
std::vector<engine::Bounds> shownBoxes(std::initializer_list<const engine::DisplayObject*> objects) {
    std::vector<engine::Bounds> out;
    for (const engine::DisplayObject* o : objects)
        if (o && o->isShown()) out.push_back(o->contentBounds());
    return out;
}

std::vector<engine::Bounds> arrowBoxes(const Walk& w) {
    std::vector<engine::Bounds> out;
    for (const auto& arrow : w.arrows)
        if (arrow->isShown()) out.push_back(arrow->contentBounds());
    return out;
}

// The controls the step talks about: those its arrows point at.
std::vector<engine::Bounds> stepControls(Walk& w) {
    std::vector<engine::Bounds> out;
    for (const wt::Arrow& plan : wt::scenes()[static_cast<size_t>(w.step - 1)].arrows)
        if (const auto box = controlBox(w.app, plan.controls, w.overlay.get())) out.push_back(*box);
    return out;
}

// The corner icons keep clear of every control beneath the tour, of the step's arrows and of the
// first step's buttons.
void placeIcons(Walk& w) {
    const engine::ScreenMetrics& m = w.app.engine().metrics();
    std::vector<engine::Bounds> obstacles = wt::screenControls(w.app.engine().root(), w.overlay.get(), m);
    for (const auto& b : arrowBoxes(w)) obstacles.push_back(b);
    for (const auto& b : shownBoxes({w.startButton.get(), w.skipButton.get()})) obstacles.push_back(b);
    for (auto [icon, home] : {std::pair{w.exitIcon.get(), w.exitHome}, {w.nextIcon.get(), w.nextHome}}) {
        const engine::Point at = wt::clearIconPlace(home, kIconSize, obstacles, m);
        icon->x = at.x;
        icon->y = at.y;
        obstacles.push_back(icon->contentBounds());
    }
}

void fitText(Walk& w, const std::string& text);

// The text box at the step's own height unless it would cover a control the step talks about
// (or, where there is room, its arrows and the icons); then as near to it as is clear.
void placeBox(Walk& w) {
    const engine::ScreenMetrics& m = w.app.engine().metrics();
    const wt::Step& step = wt::scenes()[static_cast<size_t>(w.step - 1)];
    std::vector<engine::Bounds> others = arrowBoxes(w);
    for (const auto& b : shownBoxes({w.exitIcon.get(), w.nextIcon.get(), w.startButton.get(), w.skipButton.get()}))
        others.push_back(b);
    const double width = w.box->width;
    const double needed =
        engine::measureText(step.text, w.text->font, kTextSize, width - 80, engine::TextAlign::Left).height + 50;
    const wt::BoxPlace place = wt::clearBoxPlace(m.halfH + step.textOffset * m.FULLHGT, 0.25 * m.FULLHGT, needed, width,
                                                 stepControls(w), others, m);
    w.box->y = w.text->y = place.centreY;
    w.box->height = place.height;
    fitText(w, step.text);
}

void placeStep(Walk& w) {
    placeArrows(w);
    placeIcons(w);
    placeBox(w);
    w.app.engine().markDirty();
}

void fitText(Walk& w, const std::string& text) {
    const double room = w.box->height - 50, width = w.box->width - 80;
    w.text->width = width;
    w.text->setText(text);
    for (w.text->size = kTextSize; w.text->size > kSmallestText; w.text->size -= 2)
        if (engine::measureText(text, w.text->font, w.text->size, width, engine::TextAlign::Left).height <= room) break;
}

void showStep(const WalkPtr& w) {
    const engine::ScreenMetrics& m = w->app.engine().metrics();
    const wt::Step& step = wt::scenes()[static_cast<size_t>(w->step - 1)];
    if (!step.background.empty()) {
        const double width = m.FULLWID;
        auto picture = w->overlay->newImage("images/" + step.background, m.halfW, m.halfH, width, width);
        picture->name = "walk:background";
        w->overlay->insertAt(1, picture);  // over the dark layer, under the text
        w->background = picture;
    }
    placeStep(*w);
    const int shown = w->step;
    std::weak_ptr<Walk> link = w;
    w->app.after(kSettleMs, [link, shown] {
        auto walk = link.lock();
        if (walk && walk->running && walk->step == shown) placeStep(*walk);
    });
}

// Takes off what the current step put up: its layer and whatever its leave operation undoes.
void leaveStep(Walk& w) {
    if (w.layer) {
        if (w.app.QV.overlays.APPsettingsGroup == w.layer) w.app.QV.overlays.APPsettingsGroup.reset();
        qv::remove(w.layer);
        w.layer.reset();
    }
    if (auto leave = std::exchange(w.leave, nullptr)) leave(w.app);
}

void removeOverlay(Walk& w) {
    w.running = false;
    if (w.keyListener) w.app.engine().removeListener(w.keyListener);
    w.keyListener = 0;
    if (w.app.QV.overlays.cleanup == w.overlay) w.app.QV.overlays.cleanup.reset();
    qv::remove(w.overlay);
    w.overlay.reset();
    w.startButton.reset();
    w.skipButton.reset();
    w.exitIcon.reset();
    w.nextIcon.reset();
    w.box.reset();
    w.text.reset();
    w.arrows.clear();
    w.background.reset();
}

enum class Ending { Finished, Skipped, BackKey };

// Ends at the return scene, which shows the home screen anew. The settings panel the last steps
// opened stays open (its own exit closes it), except after the back key, which closes panels.
void finish(const WalkPtr& w, Ending how) {
    if (!w->running) return;
    App& app = w->app;
    leaveStep(*w);
    removeOverlay(*w);
    const bool settingsOpen = how != Ending::BackKey && qv::OverlaySlots::holds(app.QV.overlays.APPsettingsGroup);
    if (how == Ending::BackKey) Navigator::close(app.QV.overlays.APPsettingsGroup);
    app.nav.open(w->returnScene, Json::object(), "walkthrough");
    if (settingsOpen && !qv::OverlaySlots::holds(app.QV.overlays.APPsettingsGroup))
        app.nav.open(screen::settings, Json::object(), "walkthrough");
}

void nextStep(const WalkPtr& w) {
    if (!w->running) return;
    qv::remove(w->background);
    w->background.reset();
    ++w->step;
    leaveStep(*w);
    if (w->step >= 2) {
        qv::remove(w->startButton);
        qv::remove(w->skipButton);
    }
    const std::vector<wt::Step>& steps = wt::scenes();
    if (w->step > static_cast<int>(steps.size())) return finish(w, Ending::Finished);
    const wt::Step& step = steps[static_cast<size_t>(w->step - 1)];
    if (step.kind == wt::ActionKind::Menu) w->app.nav.open(step.scene, Json::object(), "walkthrough");
    if (step.kind == wt::ActionKind::Function && step.action) w->layer = step.action(w->app);
    w->leave = step.leave;
    // The action may have laid a panel on the scene; the tour stays above everything.
    w->overlay->toFront();
    showStep(w);
}

engine::ObjectPtr addIcon(const WalkPtr& w, const std::string& asset, const std::string& name, double x, double y,
                          std::function<void()> action) {
    auto icon = w->overlay->newImage(asset, x, y, kIconSize, kIconSize);
    icon->name = name;
    icon->addTouchListener([](engine::TouchEvent&) { return true; });
    onTap(*icon, std::move(action));
    return icon;
}

engine::GroupPtr addButton(const WalkPtr& w, const std::string& label, const std::string& name, double x, double y,
                           double width, engine::Color fill, std::function<void()> action) {
    qv::TextButtonParams params;
    params.label = label;
    params.name = name;
    params.x = x;
    params.y = y;
    params.width = width;
    params.height = kIconSize;
    params.fontSize = kButtonTextSize;
    params.fill = fill;
    params.onTap = std::move(action);
    return qv::textButton(w->app.QV, *w->overlay, params);
}

void buildOverlay(const WalkPtr& w) {
    App& app = w->app;
    const engine::ScreenMetrics& m = app.engine().metrics();
    w->overlay = app.engine().stage().newGroup();
    w->overlay->name = "walk";
    std::weak_ptr<Walk> link = w;
    auto next = [link] { if (auto x = link.lock()) nextStep(x); };
    auto skip = [link] { if (auto x = link.lock()) finish(x, Ending::Skipped); };

    auto cover = w->overlay->newRect(m.halfW, m.halfH, 1.2 * m.FULLWID, 1.2 * m.FULLHGT);
    cover->name = "walk:cover";
    cover->fill = engine::Color{0, 0, 0, 0.45};
    // Nothing beneath reacts while the tour runs; a tap anywhere goes on.
    cover->addTouchListener([](engine::TouchEvent&) { return true; });
    onTap(*cover, next);

    w->box = w->overlay->newRoundedRect(m.halfW, m.halfH, 0.9 * m.FULLWID, 0.25 * m.FULLHGT, 24);
    w->box->name = "walk:box";
    w->box->fill = kBoxFill;
    w->box->stroke = kBoxBorder;
    w->box->strokeWidth = 8;
    w->text = w->overlay->newText("", m.halfW - 0.45 * m.FULLWID + 40, m.halfH, app.QV.QVvars.labelFontR, kTextSize);
    w->text->name = "walk:text";
    w->text->anchorX = 0;
    w->text->align = engine::TextAlign::Left;
    w->text->fill = colors::kWhite;

    for (int i = 1; i <= kArrows; ++i) {
        auto arrow = w->overlay->newImage("pics/arrow_up.png", m.halfW, m.halfH, kArrowSize, kArrowSize);
        arrow->name = "walk:arrow-" + std::to_string(i);
        arrow->isVisible = false;
        w->arrows.push_back(arrow);
    }

    const double iconY = m.BOTEDGE - kIconInset - m.modWid;
    w->exitHome = {m.LEFTEDGE + kIconInset + m.modWid, iconY};
    w->nextHome = {m.RIGHTEDGE - kIconInset - m.modWid, iconY};
    w->exitIcon = addIcon(w, "common/pics/exit.png", "walk:exit", w->exitHome.x, iconY, skip);
    w->nextIcon = addIcon(w, "common/pics/fwd_arrow.png", "walk:next", w->nextHome.x, iconY, next);
    // Between the corner icons, on their line, with equal gaps.
    const double skipWidth = 240, startWidth = 380;
    const double inner = m.LEFTEDGE + m.modWid + kIconInset + kIconSize / 2;
    const double outer = m.RIGHTEDGE - m.modWid - kIconInset - kIconSize / 2;
    const double gap = std::max(0.0, (outer - inner - skipWidth - startWidth) / 3);
    w->skipButton = addButton(w, "Skip", "walk:skip", inner + gap + skipWidth / 2, iconY, skipWidth,
                              colors::kSkipButton, skip);
    w->startButton = addButton(w, "Walkthrough", "walk:start", outer - gap - startWidth / 2, iconY, startWidth,
                               colors::kStartButton, next);
}

bool isBackKey(App& app, const engine::KeyEvent& event) {
    if (event.keyName == "back" || event.keyName == "escape") return true;
    return event.keyName == "left" && app.QV.device.isSimulator && !app.engine().keyboardTarget();
}

// A second start ends the tour under way, quietly, and begins again at step 1.
void startWalkthrough(const WalkPtr& w, const std::string& rtnScene) {
    App& app = w->app;
    if (w->running) {
        leaveStep(*w);
        removeOverlay(*w);
    }
    w->returnScene = rtnScene.empty() ? screen::home : rtnScene;
    w->step = 0;
    buildOverlay(w);
    // Held in a slot, so the overlay goes with the App; the back key is ours while it runs.
    Navigator::place(app.QV.overlays.cleanup, w->overlay);
    std::weak_ptr<Walk> link = w;
    w->keyListener = app.engine().addKeyListener([link](const engine::KeyEvent& event) {
        auto walk = link.lock();
        if (!walk || !walk->running || !isBackKey(walk->app, event)) return false;
        if (!event.down) finish(walk, Ending::BackKey);
        return true;
    });
    app.engineListeners.push_back(w->keyListener);
    w->running = true;
    nextStep(w);
}

}  // namespace

engine::Point arrowTip(const engine::DisplayObject& arrow) {
    return arrow.localToContent({0, -kArrowTip * arrow.localBounds().height()});
}

std::vector<engine::FontFace> walkthroughFaces(const App& app) {
    return {{app.QV.QVvars.labelFontR, kTextSize}, {app.QV.QVvars.labelFontB, kButtonTextSize}};
}

void registerWalkthrough(App& app) {
    auto walk = std::make_shared<Walk>(app);
    app.nav.addPanel(screen::walkthrough, [walk](const Json& args) {
        startWalkthrough(walk, qv::textOr(qv::member(args, "scope"), ""));
    });
}

}  // namespace app
