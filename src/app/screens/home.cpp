/*
 * Runs the home scene: the month and day in the title, the name of the division between its
 * arrows, the menu, and the indicator rows of one page. create builds the lasting objects; at each
 * show showWill first settles the page count, the settings and the division, then showDid draws
 * what depends on MONTH, NUMDAY, DIV and PAGENUM. The day, month and division controls change
 * those fields in App and end in goHome, leaving the new rows to showDid. The scene's callbacks
 * and the key listener share one HomeScreen, while the listeners on its objects hold it weakly.
 */
#include "app/screens/home.h"

#include <algorithm>
#include <memory>

#include "app/app.h"
#include "app/journal/home_rules.h"
#include "app/journal/month_data.h"
#include "app/journal/time_slots.h"
#include "app/lifecycle/exit_and_restart.h"
#include "app/screens/division_colors.h"
#include "app/screens/home_rows.h"
#include "app/screens/item_editor.h"
#include "app/screens/lock.h"
#include "app/screens/page_swipe.h"
#include "app/screens/walkthrough.h"
#include "app/screens/text_fit.h"
#include "engine/engine.h"
#include "toolkit/colors.h"
#include "toolkit/dialogs.h"
#include "toolkit/display_ops.h"
#include "toolkit/menu_bar.h"
#include "toolkit/saveload.h"

namespace app {
namespace {

// An earlier month's title is yellow where that stands out from the background.
const engine::Color kTitlePrevious{0.7, 0.7, 0, 1};
// Least contrast ratio against the background at which the yellow title is used.
constexpr double kTitleContrast = 4.5;
constexpr double kDivisionNameSize = 56, kDivisionNameSmallest = 34;
constexpr double kTitleSize = 80;  // bold

// Handles to what create and buildMenu made, so that later shows can change it. rows is the
// exception: showDid replaces that group at every show.
struct HomeScreen {
    explicit HomeScreen(App& a) : app(a) {}
    App& app;
    std::shared_ptr<engine::Rect> background;
    std::shared_ptr<engine::Text> title, divName;
    engine::ObjectPtr dayBack, dayForward, divPrev, divNext, menuButton;
    engine::GroupPtr menu, rows;
    engine::ObjectPtr analysisButton, uploadButton;
    // What a tap on the division name does, or nothing (only one such action at a time).
    std::function<void()> divNameAction;
};
using HomePtr = std::shared_ptr<HomeScreen>;

bool isCurrentMonth(const App& app) { return app.BB.MONTH == app.currentMonth(); }

// A month without an entry in monthMax counts as 31 days long.
int lastDayOf(const App& app, const std::string& month) {
    const auto it = app.BB.monthMax.find(month);
    return it != app.BB.monthMax.end() ? it->second : 31;
}

std::string backgroundColor(App& app) { return divisionColor(app, "background", app.BB.DIV); }

// The graph page of a division, with its exit button, on the screen's background colour.
void openGraphs(App& app, const std::string& division) {
    app.nav.open(screen::graphs, Json{{"exitButton", true}, {"background", backgroundColor(app)}, {"division", division}},
                 "home screen");
}

void setTitle(HomeScreen& h) { h.title->setText(h.app.BB.MONTH + " " + std::to_string(h.app.NUMDAY)); }

// The title and the division's name over the background the user chose for the division.
void colourTitles(HomeScreen& h) {
    App& app = h.app;
    const engine::Color ground = divisionRgb(app, "background", app.BB.DIV);
    const engine::Color plain = textColorOverRole(app, "background", app.BB.DIV);
    const auto ratio = qv::contrastRatio({kTitlePrevious.r, kTitlePrevious.g, kTitlePrevious.b, 1},
                                         {ground.r, ground.g, ground.b, 1});
    // Yellow needs both an earlier month and enough contrast. At a ratio of 3 the title takes the
    // plain colour, the same as the division's name.
    h.title->fill = !isCurrentMonth(app) && ratio >= kTitleContrast ? kTitlePrevious : plain;
    h.divName->fill = plain;
}

void hideMenu(HomeScreen& h) { qv::hideMenuBar(h.app.QV, h.menu); }

// Moves the day within what can be reached: up to today in the current month, up to the month's
// last day in another one.
void stepDay(const HomePtr& h, int step) {
    App& app = h->app;
    qv::remove(h->rows.get());
    const bool current = isCurrentMonth(app);
    const int lastReachable = current ? app.today() : lastDayOf(app, app.BB.MONTH);
    // The day is brought back before the step, not after it: with today 12 and NUMDAY 14, a step
    // back starts from 12.
    if (current && app.NUMDAY > app.today()) app.NUMDAY = app.today();
    // The qualified name is needed: a plain stepDay would find the function we are in. Before ::
    // the name app means the namespace, although a local variable is called the same.
    app.NUMDAY = app::stepDay(app.NUMDAY, step, lastReachable);
    // Today's divisions that have not begun stay out of reach.
    if (current && app.NUMDAY == app.today()) {
        // DIV is carried over from the day just left, so a step onto today can arrive with a
        // division that starts later. One that starts exactly now is replaced too. A division
        // without a start time as text is left as it is.
        const Json* start = qv::member(app.BB.TIMEDIVS, app.BB.DIV);
        if (start && start->is_string() && compareTimes(start->get<std::string>(), presentTime(app)) >= 0)
            app.BB.DIV = getTimeSlot(app, app.BB.TIMEDIVS);
    }
    app.nav.goHome();
}

// Switches between two months only: from the current month to the one before it, and from any
// other month back to the current one. The day is set along with the month, since the old number
// may not exist or not be reached yet in the new one. The last day is looked up after MONTH has
// changed.
void switchMonth(const HomePtr& h) {
    App& app = h->app;
    // Stays on until showDid turns it off, once the new rows are in place.
    qv::spinner(app.QV, true);
    if (isCurrentMonth(app)) {
        app.BB.MONTH = getPrevMonth(app.currentMonth());
        app.NUMDAY = lastDayOf(app, app.BB.MONTH);
    } else {
        app.BB.MONTH = app.currentMonth();
        app.NUMDAY = app.today();
    }
    // Title and colours follow the new month at once, ahead of the redraw that goHome leads to.
    setTitle(*h);
    colourTitles(*h);
    app.nav.goHome();
}

// direction is -1 for the division before and +1 for the one after. showDid hides the arrow of a
// direction that is not open.
void stepDivision(const HomePtr& h, int direction) {
    App& app = h->app;
    qv::spinner(app.QV, true);
    app.BB.DIV = getNextDiv(app, app.BB.DIV, direction);
    app.nav.goHome();
}

template <typename Fn>
void onTap(engine::DisplayObject& object, Fn fn) {
    object.addTapListener([fn](engine::TapEvent&) {
        fn();
        return true;
    });
}

void buildMenu(const HomePtr& h, engine::Group& view) {
    App& app = h->app;
    qv::Toolkit& tk = app.QV;
    const engine::ScreenMetrics& m = app.engine().metrics();
    tk.dialogs.QVnavigationIcon.clear();
    // Sends the toolkit's help to this app's own help page.
    tk.dialogs.customHelp = [&app] { app.nav.open(screen::help, Json::object(), "home menu"); };

    h->menu = qv::addMenuBar(tk, {.settings = true});
    view.insert(h->menu);
    // Gives the toolkit's own two buttons the same "menu:" prefix as the buttons added below, so
    // all can be found by one scheme of names.
    for (const auto& child : h->menu->children())
        if (child->name == "help" || child->name == "settings") child->name = "menu:" + child->name;
    engine::Group& menu = *h->menu;
    // The menu belongs to HomeScreen, so its buttons hold only a weak pointer back; a strong one
    // would keep both alive for good.
    std::weak_ptr<HomeScreen> link = h;
    qv::addMenuButton(tk, menu, 4, "common/pics/add.png", [&app, link] {
        if (auto home = link.lock()) hideMenu(*home);
        questionDetailsNew(app, newIndicatorRecord());
    }, "menu:add");
    qv::addMenuButton(tk, menu, 5, "pics/graph_icon.png", [&app, link] {
        if (auto home = link.lock()) hideMenu(*home);
        openGraphs(app, app.BB.DIV);
    }, "menu:graph");
    // Kept in HomeScreen because showWill shows or hides it with correlationReady.
    h->analysisButton = qv::addMenuButton(tk, menu, 6, "pics/analytics.png", [&app] {
        app.CORRDIR.clear();
        app.nav.open(screen::analysis, Json::object(), "home menu");
    }, "menu:analysis");
    qv::addMenuButton(tk, menu, 7, "pics/report.png", [&app, link] {
        if (auto home = link.lock()) hideMenu(*home);
        app.nav.open(screen::report, Json::object(), "home menu");
    }, "menu:report");
    qv::addMenuButton(tk, menu, 8, "common/pics/email.png", [&app, link] {
        if (auto home = link.lock()) hideMenu(*home);
        // The spinner is turned on only when the screen is registered; otherwise no screen would
        // come to take it away.
        if (!app.nav.has(screen::email)) return (void)app.nav.open(screen::email, Json::object(), "home menu");
        qv::spinner(app.QV, true);
        app.nav.open(screen::email);
    }, "menu:email");
    h->uploadButton = qv::addMenuButton(tk, menu, 9, "common/pics/upload.png", [&app, link] {
        if (auto home = link.lock()) hideMenu(*home);
        if (!app.nav.has(screen::backup)) return (void)app.nav.open(screen::backup, Json::object(), "home menu");
        qv::spinner(app.QV, true);
        // Opening later gives control back to the engine first, so the spinner can appear before
        // the backup screen starts its work.
        app.after(200, [&app] { app.nav.open(screen::backup, Json::object(), "home menu"); });
    }, "menu:upload");
    auto about = qv::addMenuButton(tk, menu, 0, "common/pics/about_icon2.png", [&app, link] {
        if (auto home = link.lock()) hideMenu(*home);
        qv::showCredits(app.QV);
    }, "menu:about");
    // Overrides the place that slot 0 gave it: this button is measured from the bottom edge,
    // whatever the height of the screen.
    about->y = m.BOTEDGE - 110 - m.modWid;
}

// Builds the scene from the bottom up: the background first, the menu last. Texts stay empty and
// the background black until showDid fills them in for the day and division in view.
void create(const HomePtr& h, engine::Group& view) {
    App& app = h->app;
    const engine::ScreenMetrics& m = app.engine().metrics();
    app.vars.gameApp = "Wendle";
    const double titleY = homeTitleY(m), divY = titleY + kDivisionRowDrop;

    h->background = view.newRect((m.LEFTEDGE + m.RIGHTEDGE) / 2, (m.TOPEDGE + m.BOTEDGE) / 2, 1.2 * m.FULLWID,
                                 1.2 * m.FULLHGT);
    h->background->name = "background";
    h->background->fill = engine::Color{0, 0, 0, 1};
    std::weak_ptr<HomeScreen> link = h;
    // A tap beside everything else puts the menu away.
    onTap(*h->background, [link] { if (auto x = link.lock()) hideMenu(*x); });

    h->title = view.newText("", m.halfW, titleY, app.QV.QVvars.labelFontB, kTitleSize);
    h->title->name = "title";
    h->title->align = engine::TextAlign::Center;
    onTap(*h->title, [link] { if (auto x = link.lock()) switchMonth(x); });
    h->dayBack = view.newImage("common/pics/back_arrow_icon2.png", m.halfW - 280, titleY, 110, 110);
    h->dayBack->name = "day-back";
    onTap(*h->dayBack, [link] { if (auto x = link.lock()) stepDay(x, -1); });
    h->dayForward = view.newImage("common/pics/fwd_arrow_icon2.png", m.halfW + 280, titleY, 110, 110);
    h->dayForward->name = "day-fwd";
    onTap(*h->dayForward, [link] { if (auto x = link.lock()) stepDay(x, +1); });

    h->divName = view.newText("", m.halfW, divY, app.QV.QVvars.labelFontR, kDivisionNameSize);
    h->divName->name = "div-name";
    h->divName->align = engine::TextAlign::Center;
    onTap(*h->divName, [link] {
        // The action is empty when every division can be reached, and calling an empty
        // std::function throws, hence the test.
        if (auto x = link.lock(); x && x->divNameAction) x->divNameAction();
    });
    h->divPrev = view.newImage("pics/arrow.png", m.halfW - 300, divY, 80, 80);
    // Both arrows are the same picture, which points up: -90 turns it left, 90 turns it right.
    h->divPrev->rotation = -90;
    h->divPrev->name = "div-prev";
    onTap(*h->divPrev, [link] { if (auto x = link.lock()) stepDivision(x, -1); });
    h->divNext = view.newImage("pics/arrow.png", m.halfW + 300, divY, 80, 80);
    h->divNext->rotation = 90;
    h->divNext->name = "div-next";
    onTap(*h->divNext, [link] { if (auto x = link.lock()) stepDivision(x, +1); });

    h->menuButton = view.newImage("common/pics/menu_icon.png", m.LEFTEDGE + 80 + m.modWid, titleY, 110, 110);
    h->menuButton->name = "menu";
    onTap(*h->menuButton, [&app, link] {
        if (auto x = link.lock()) qv::bringBackMenu(app.QV, x->menu);
    });
    buildMenu(h, view);

    // Follows a change of the divisions without waiting for the next show. The rule is the one in
    // showDid: a single division needs no name.
    app.engineListeners.push_back(app.engine().addEventListener("changeTimeDiv", [link](const nlohmann::json&) {
        auto x = link.lock();
        if (!x) return;
        x->divName->isVisible = orderedDivisions(x->app.lobal).size() >= 2;
    }));
    // Comes last, so the lock opens over a scene that is already built.
    if (qv::isSet(app.lobal, "uselock")) app.nav.open(screen::lock, Json{{"scope", screen::home}}, "home screen");
}

// Leaves a division already chosen alone. Afterwards DIV is never empty: when getTimeSlot finds
// none it becomes "R", the same division showDid puts into an empty orderedDivs.
void chooseDivisionIfMissing(App& app) {
    if (!app.BB.DIV.empty()) return;
    app.BB.DIV = getTimeSlot(app, app.BB.TIMEDIVS);
    if (app.BB.DIV.empty()) app.BB.DIV = "R";
}

void showWill(const HomePtr& h) {
    App& app = h->app;
    app.vars.gameApp = "Wendle";
    // Counted with the rows a page really holds, so every indicator is on exactly one page.
    app.NUMPAGES = numPages(static_cast<int>(app.dailyIndicators.size()), app.QPERPAGE);
    if (!app.lobal.is_object()) app.lobal = Json::object();
    // showDid reads this as a number, and get<double>() throws on null or text, so anything else
    // is put back to 0 here.
    if (!qv::member(app.lobal, "experience") || !app.lobal["experience"].is_number()) app.lobal["experience"] = 0;
    chooseDivisionIfMissing(app);
    h->analysisButton->isVisible = app.BB.correlationReady;
    checkMonthTurn(app);  // a clock that passed midnight into a new month
    // On the first day of a month this further check runs at each show as well.
    if (app.today() == 1) checkDateCurrent(app);
}

// Its boxes and arrows point at the journal, so they wait until the lock is open.
void startWalkthroughWhenUnlocked(App& app) {
    const auto start = [&app] { app.nav.open(screen::walkthrough, Json{{"scope", screen::home}}); };
    if (!lockShown(app)) return start();
    // The listener has to know its own id to take itself off, but the id exists only once
    // addEventListener has returned. The shared number is filled in afterwards, so the tour starts
    // at the first opening of the lock and not at later ones.
    auto id = std::make_shared<engine::ListenerId>(0);
    *id = app.engine().addEventListener(kLockOpenedEvent, [&app, id, start](const nlohmann::json&) {
        app.engine().removeListener(*id);
        start();
    });
    app.engineListeners.push_back(*id);
}

// Relies on showWill having run: NUMPAGES must be counted and experience must be a number.
void showDid(const HomePtr& h, engine::Group& view) {
    App& app = h->app;
    chooseDivisionIfMissing(app);
    const std::vector<std::string> ordered = orderedDivisions(app.lobal);
    if (!qv::member(app.lobal, "orderedDivs") || !app.lobal["orderedDivs"].is_array() || app.lobal["orderedDivs"].empty())
        app.lobal["orderedDivs"] = Json::array({"R"});
    const TimeArrows arrows = timeArrowsFor(app, app.BB.DIV);
    h->divPrev->isVisible = !arrows.hidePrevious;
    h->divNext->isVisible = !arrows.hideNext;
    const int nums = arrows.reachable;
    const int total = static_cast<int>(ordered.size());
    // Cleared first, so an explanation from an earlier show does not outlast its reason. With 2 of
    // 4 divisions reachable a tap explains the missing ones; with 4 of 4 it does nothing. The
    // counts are captured by value, since the tap comes after this function has ended.
    h->divNameAction = nullptr;
    if (nums < total)
        h->divNameAction = [&app, nums, total] {
            qv::alertBig(app.QV, "Where are my time slots?", timeSlotsExplanation(nums, total));
        };
    h->divName->isVisible = total >= 2;
    setTitle(*h);

    qv::remove(h->rows.get());
    // Must precede reloadData. When indicators are removed and the pages drop from 3 to 2, a
    // PAGENUM of 3 goes to page 1, not to page 2.
    if (app.PAGENUM < 1 || app.PAGENUM > app.NUMPAGES) app.PAGENUM = 1;
    h->rows = reloadData(app, app.PAGENUM);
    view.insert(h->rows);
    setTitle(*h);  // the rows may have brought the day back to today
    h->background->fill = divisionRgb(app, "background", app.BB.DIV);
    // May be null when the month holds no such division; the name then reads "All day", as it does
    // for a division without a name.
    Json* division = tryForMonth(app, app.BB.MONTH, app.BB.DIV);
    setTimeRange(division);
    setFittedLine(*h->divName, division ? qv::textOr(qv::member(*division, "timeDivName"), "All day") : "All day",
                  kDivisionNameSize, kRoomBetweenDivisionArrows, kDivisionNameSmallest);
    hideMenu(*h);
    // Raised before it is compared with 10 below, so a first show already counts as 1.
    // walkthroughOpensOnFirstShow repeats this step and must change with it.
    Json& experience = app.lobal["experience"];
    if (experience.get<double>() < 500) experience = experience.get<double>() + 1;
    h->uploadButton->isVisible = qv::isSet(app.lobal, "useDropBox");
    // A redraw while the graph page is on puts that page up again, for the division it was showing
    // and not for DIV.
    if (app.GRAPHING) {
        openGraphs(app, app.BB.graphTD);
    } else {
        colourTitles(*h);
    }
    // The graph page turns its pages with its own swipe layer.
    if (app.APPswipeMask) app.APPswipeMask->isVisible = app.NUMPAGES >= 2 && !app.GRAPHING;
    if (app.QV.device.is_iPad) {
        // The order matters: the background goes to the back last and so ends up beneath the rows.
        // The other way round it would cover them.
        h->rows->toBack();
        h->background->toBack();
    }
    qv::spinner(app.QV, false);
    // Whether the screen is registered is asked when the delayed call runs, not now. Nothing is
    // scheduled while a save is under way.
    if (!app.BB.isSaving)
        app.after(200, [&app] {
            if (app.nav.has(screen::monthEndBackup)) app.nav.open(screen::monthEndBackup);
        });
    // After more than ten counted shows the flag is set without any tour, so the condition below
    // no longer holds.
    if (experience.get<double>() > 10) app.lobal["interactiveHelp"] = true;
    // The walkthrough runs once, on the first show after installation, once it is connected.
    if (!qv::isSet(app.lobal, "interactiveHelp") && app.nav.has(screen::walkthrough)) {
        app.lobal["interactiveHelp"] = true;
        qv::saveDefaults(app.QV);  // at once: a first session cut short shows it no second time
        startWalkthroughWhenUnlocked(app);
    }
    // Looked up again: setting interactiveHelp above may have moved the settings' entries.
    Json& shows = app.lobal["experience"];
    shows = shows.get<double>() + 1;
}

// Desktop keys of the home screen while nothing is laid over it and no field has the keyboard:
// Left and Right change the day as the arrows do, Page Up and Page Down turn pages as a swipe
// does, F1 opens the help page as the menu's help button does.
bool onHomeKey(const HomePtr& h, const engine::KeyEvent& event) {
    App& app = h->app;
    engine::Engine& engine = app.engine();
    // The listener is registered for the whole app, so it has to find out for itself whether the
    // home screen is in front. Answering false leaves the key to others.
    if (engine.scenes().currentName() != screen::home || engine.keyboardTarget() || app.QV.overlays.anyPanelOpen())
        return false;
    const bool dayKey = event.keyName == "left" || event.keyName == "right";
    // The simulator's left arrow is its back key.
    if (dayKey && app.QV.device.isSimulator) return false;
    if (dayKey) {
        // Acts on the press only, but takes the release too, so neither half of the key reaches
        // another listener.
        if (event.down) stepDay(h, event.keyName == "left" ? -1 : +1);
        return true;
    }
    if (event.keyName == "pageup" || event.keyName == "pagedown") {
        // The key is taken even when there is just one page or delayReturn is not set; it then
        // does nothing.
        if (event.down && app.NUMPAGES >= 2 && app.delayReturn) app.delayReturn(event.keyName == "pageup" ? -1 : +1);
        return true;
    }
    if (event.keyName == "f1") {
        if (event.down) app.nav.open(screen::help, Json::object(), "F1");
        return true;
    }
    return false;
}

// As the first show decides it: the count of shows goes up before it is compared; behind a lock
// the tour waits until the lock is open, so it is not on the first screen.
bool walkthroughOpensOnFirstShow(const App& app) {
    const Json* shows = qv::member(app.lobal, "experience");
    // A missing count is 0 and becomes 1, so the tour opens. 9 becomes 10 and still opens it; 10
    // becomes 11 and does not.
    const double before = shows && shows->is_number() ? shows->get<double>() : 0;
    const double counted = before < 500 ? before + 1 : before;
    return counted <= 10 && !qv::isSet(app.lobal, "interactiveHelp") && app.nav.has(screen::walkthrough);
}

}  // namespace

// Lists each font and size the first screen will draw with, without changing anything in app: the
// title and division name, the rows of the page to be shown, and the lock or the walkthrough.
std::vector<engine::FontFace> firstScreenFaces(const App& app) {
    std::vector<engine::FontFace> faces{{app.QV.QVvars.labelFontB, kTitleSize}, {app.QV.QVvars.labelFontR, kDivisionNameSize}};
    // Counted here by the same formula as in showWill, because NUMPAGES gets its value only when
    // the scene is shown.
    const int pages = numPages(static_cast<int>(app.dailyIndicators.size()), app.QPERPAGE);
    const int page = app.PAGENUM < 1 || app.PAGENUM > pages ? 1 : app.PAGENUM;  // as the first show corrects it
    std::vector<engine::FontFace> more = pageFaces(app, page);
    // The lock comes first in the choice: with it on, the tour starts only after unlocking, so its
    // fonts are not needed yet.
    if (qv::isSet(app.lobal, "uselock")) {
        const std::vector<engine::FontFace> lock = lockScreenFaces(app);
        more.insert(more.end(), lock.begin(), lock.end());
    } else if (walkthroughOpensOnFirstShow(app)) {
        const std::vector<engine::FontFace> tour = walkthroughFaces(app);
        more.insert(more.end(), tour.begin(), tour.end());
    }
    // Adds only faces not yet listed, so one shared by the title and the rows appears once.
    for (const engine::FontFace& face : more)
        if (std::find(faces.begin(), faces.end(), face) == faces.end()) faces.push_back(face);
    return faces;
}

void registerHomeScreen(App& app) {
    makeSwipeBand(app);
    // Held strongly by the key listener and the scene's callbacks, which keeps it alive between
    // shows; the weak links in create and buildMenu depend on that.
    auto home = std::make_shared<HomeScreen>(app);
    app.engineListeners.push_back(app.engine().addKeyListener([home](const engine::KeyEvent& event) {
        return onHomeKey(home, event);
    }));
    app.nav.addScene(screen::home, {
        .create = [home](engine::Group& view) { create(home, view); },
        .show = [home](engine::Group& view, engine::ScenePhase phase) {
            if (phase == engine::ScenePhase::Will) showWill(home);
            else showDid(home, view);
        },
        .hide = {},
        .destroy = {},
    });
}

}  // namespace app
