// The settings panel, laid over the current screen: the PIN, Dropbox and reminder switches, the ways to
// the order, colour and division screens, the graph midline and header, "Delete all data", the
// reload from Dropbox, the version line and the hidden developer tap area.
#include "app/screens/settings.h"

#include <memory>
#include <optional>

#include "app/app.h"
#include "app/backup/dropbox_connection.h"
#include "app/journal/delete_all.h"
#include "app/journal/month_data.h"
#include "app/journal/reminder_rules.h"
#include "app/journal/settings_rules.h"
#include "app/lifecycle/daily_reminder.h"
#include "app/lifecycle/exit_and_restart.h"
#include "app/screens/app_dialogs.h"
#include "app/screens/order_panel.h"
#include "app/screens/fixed_colors.h"
#include "engine/engine.h"
#include "toolkit/dialogs.h"
#include "toolkit/display_ops.h"
#include "toolkit/menu_bar.h"
#include "toolkit/saveload.h"
#include "toolkit/switch_control.h"
#include "toolkit/text_button.h"
#include "toolkit/text_utils.h"
#include "toolkit/touch_cover.h"

namespace app {
namespace {

// Heights of the rows on a 1920-unit screen; taller screens spread them (rowY).
constexpr double kTitleY = 150, kPinY = 300, kDropboxY = 420, kRemindY = 540, kSortY = 670, kColorsY = 800;
constexpr double kDivisionsY = 930, kMidHeadY = 1060, kMidChoiceY = 1150, kHeaderY = 1290, kUidY = 1400, kDeleteY = 1510;
constexpr double kReloadY = 1650;
// On the reminder's own row, between its label, which starts at 90, and its switch, placed at 840.
constexpr double kRemindTimeX = 560;
constexpr double kLabelX = 90, kIconX = 800, kHelpX = 960, kIcon = 110;
// Side of the invisible square in the bottom left corner: buildCorners centres it 80 units from
// both edges, so it covers the first 160 units each way.
constexpr double kDevArea = 160;
// Used twice in a deletion: between showing the spinner and starting the work, and between the end
// of the work and telling its result.
constexpr int64_t kDeleteDelayMs = 50;

const engine::Color kPanel = colors::kSettingsPanel;
const engine::Color kWhite = colors::kWhite;
const engine::Color kButton = colors::kSettingsButton;

// What goes and what stays, in one sentence.
const char* const kDeleteQuestion =
    "This will permanently delete every value and note you have recorded, with every copy the journal keeps of them "
    "and the graph header; your indicators and the other settings stay.";
const char* const kDeleteHelp =
    "Touching this button will delete all your data, make a clean app. It will not delete your symptom list, you "
    "would need to delete those one at a time. \n\nThis delete will not clean up your Dropbox files. If you want to "
    "be sure the previous month's data does not re-appear, delete the files from your Dropbox first.";
const char* const kReloadHelp =
    "Touching this button will erase your symptom list and reload your symptom list and data from your Dropbox. "
    "\n\nThe typical use is if you have a new installation of this app (eg, on a new phone) and want to load your "
    "current data into a new copy of the app.";

// What lives as long as the process: the developer tap series. The panel's controls are weak
// links: the panel owns them.
struct SettingsState {
    explicit SettingsState(App& a) : app(a) {}
    App& app;
    // Kept here and not in the panel, so closing and reopening the settings does not replace the
    // series object.
    DevTapSeries devTaps;
    std::weak_ptr<engine::Group> reloadGroup;
    // Not reset when the panel closes, so a reader must check that the group is there and not
    // removed before touching the switch, as the Dropbox-off listener does.
    std::optional<qv::SwitchControl> dropboxSwitch;  // of the panel last built
    std::weak_ptr<engine::Rect> midFrame;
    // Indexed by the integer value of Midline, so None, Vertical and Horizontal must stay within 0
    // to 2.
    std::weak_ptr<engine::Text> midChoices[3];
};
using SettingsPtr = std::shared_ptr<SettingsState>;

// Where a row of height y on a 1920-unit screen lies on this one: the rows spread over the visible
// height, inside the notch allowance.
double rowY(const engine::ScreenMetrics& m, double y) {
    // With TOPEDGE -240, FULLHGT 2400 and modWid 0 the factor is 1.25: the title's 150 becomes
    // -240 + 187.5 = -52.5, the middle 960 stays 960, and the reload row's 1650 becomes 1822.5.
    return m.TOPEDGE + m.modWid + y * (m.FULLHGT - 2 * m.modWid) / 1920;
}

// fn is copied into the listener, so what it captures by value lives as long as the listener. An
// object's own handler must therefore not hold a shared_ptr to that object, or the two keep each
// other alive.
template <typename Fn>
void onTap(engine::DisplayObject& object, Fn fn) {
    object.addTapListener([fn](engine::TapEvent&) {
        fn();
        return true;
    });
}

// With anchorX 0 the x position is the label's left edge, so texts of different length line up at
// 90. A width above 0 wraps the text; the default 0 leaves it unwrapped.
std::shared_ptr<engine::Text> addLabel(App& app, engine::Group& g, const std::string& text, double y, double size = 56,
                                       double width = 0) {
    auto label = g.newText(text, kLabelX, y, app.QV.QVvars.labelFontR, size, width);
    label->anchorX = 0;
    label->fill = kWhite;
    return label;
}

// The height stays 110 on all screens, since rowY moves the rows but does not scale what is in
// them. Sort at 670 and Colors at 800 are 130 apart, which leaves 20 units between the buttons at
// a spread factor of 1, less their outlines.
void addButton(App& app, engine::Group& g, const std::string& label, const std::string& name, double y,
               std::function<void()> action) {
    qv::textButton(app.QV, g, {.label = label, .name = name, .x = app.engine().metrics().halfW, .y = y,
                               .width = 620, .height = 110, .fill = kButton,
                               .outline = engine::Color::grey(0.8), .outlineWidth = 3, .onTap = std::move(action)});
}

engine::ObjectPtr addIcon(engine::Group& g, const std::string& asset, const std::string& name, double x, double y,
                          std::function<void()> action) {
    auto icon = g.newImage(asset, x, y, kIcon, kIcon);
    icon->name = name;
    onTap(*icon, std::move(action));
    return icon;
}

// Reads the setting anew at each call, so callers change useDropBox first. With no panel open the
// weak link is empty and nothing happens.
void showReloadGroup(SettingsState& s) {
    if (auto group = s.reloadGroup.lock()) group->isVisible = qv::isSet(s.app.lobal, "useDropBox");
}

// Moves the red frame to the word of the stored choice. A word reaching from 480 to 600 gives x =
// 540 and width = 120 + 40 = 160, which is 20 units spare on either side. The word's bounds are in
// content coordinates and are used as panel coordinates, so the panel group must not be shifted or
// scaled.
void markMidline(SettingsState& s) {
    auto frame = s.midFrame.lock();
    auto chosen = s.midChoices[static_cast<int>(midlineChoice(s.app.lobal))].lock();
    if (!frame || !chosen) return;
    const engine::Bounds box = chosen->contentBounds();
    frame->x = (box.left + box.right) / 2;
    frame->width = box.width() + 40;
}

// The panel goes and the scene shows again; on the way the analysis may have become ready.
void closeSettings(App& app) {
    // Undoes the hiding done in APPshowSettings. The exit icon, the closer for the back key and
    // the order panel's callback all come through here.
    if (app.APPswipeMask) app.APPswipeMask->isVisible = true;
    Navigator::close(app.QV.overlays.QVpauseGroup);
    Navigator::close(app.QV.overlays.APPsettingsGroup);
    // The flag is only ever raised here: once it is set the search is skipped, and a result of 9
    // leaves it unset while 10 sets it. This comes before reenterScene, so a scene that reads the
    // flag while showing again finds the new value.
    if (!app.BB.correlationReady && findOldestNonZero(app, app.dailyIndicators) > 9) app.BB.correlationReady = true;
    reenterScene(app);
}

// "Colors" and "Day divisions": the panel goes only when there is a screen to go to.
void goToScene(App& app, const std::string& scene) {
    // The test comes before open, which is called in either case. The current scene is not
    // re-entered here, unlike in closeSettings, because another one is about to take its place.
    if (app.nav.has(scene)) Navigator::close(app.QV.overlays.APPsettingsGroup);
    app.nav.open(scene, Json::object(), "settings");
}

// what begins the sentence, so pass a capitalised subject: "Developer mode" gives "Developer mode
// could not be saved: ...".
void notSaved(App& app, const std::string& what) {
    qv::alert(app.QV, "Not saved", app.QV.withSaveFailure(what + " could not be saved: the settings file cannot be written."));
}

void recognizeDevTaps(const SettingsPtr& s) {
    App& app = s->app;
    // Taps go no further than this until the series reports itself complete. The permitted
    // interval depends on whether the device is Windows.
    if (!s->devTaps.tap(app.engine().clock().nowMs(), devTapInterval(app.QV.device.isWindows))) return;
    const std::string alias = app.build.developerAlias.empty() ? "developer" : app.build.developerAlias;
    const bool on = toggleDeveloperMode(app.lobal, alias);
    // The mode is toggled in lobal before the save, since the save has to write the new state.
    // When the write fails, the notSaved message takes the place of the greeting, so the user gets
    // one dialog from here and not two.
    if (!app.QV.saveToldByCaller([&] { return qv::saveDefaults(app.QV); })) return notSaved(app, "Developer mode");
    if (on) qv::alert(app.QV, "Developer mode", "Hello, developer. Developer mode is on.");
    else qv::alert(app.QV, "Developer mode", "Goodbye. Developer mode is off.");
}

void deleteAll(App& app) {
    // A file that cannot be written is told in this screen's own words ("Not deleted").
    app.QV.callerTellsSaveFailures = true;
    const DeleteAllResult result = deleteAllData(app);
    // Lowered straight after the deletion; left raised, it would also mark later saves elsewhere
    // as ones whose failures the caller reports.
    app.QV.callerTellsSaveFailures = false;
    // result is captured by value because this function has returned by the time the timer fires.
    app.after(kDeleteDelayMs, [&app, result] {
        if (app.APPswipeMask) app.APPswipeMask->isVisible = true;
        justExit(app);
        // Two separate failures: all data files gone but the settings not written, told by
        // notSaved, or files left behind, listed by name below.
        if (result.complete()) {
            if (!result.settingsSaved) notSaved(app, "The settings");
            return;
        }
        // Each name is put on a line of its own: files "a" and "b" give "\na\nb" after the colon,
        // and the closing sentence starts a further line.
        std::string files;
        for (const std::string& file : result.notDeleted) files += "\n" + file;
        qv::alert(app.QV, "Not deleted",
                  "These files could not be deleted and still hold your data:" + files +
                      "\nEverything else is deleted.");
    });
}

// The reminder's time of day, typed as HH:MM when its text is tapped.
void buildRemindTime(App& app, engine::Group& panel, double y) {
    auto time = panel.newText(reminderTime(app.lobal), kRemindTimeX, y, app.QV.QVvars.labelFontB, 60);
    time->align = engine::TextAlign::Center;
    time->fill = kWhite;
    time->name = "settings:remind-time";
    // Weak for two reasons: the text owns the listener that holds this link, and the input dialog
    // may be answered after the panel has gone. In that case the new time is still stored and just
    // the redraw is skipped.
    std::weak_ptr<engine::Text> link = time;
    onTap(*time, [&app, link] {
        APPgetText(app, "Remind me at (HH:MM)", reminderTime(app.lobal), [&app, link](const std::string& typed) {
            const std::string text = qv::trim(typed);
            if (!parseTimeOfDay(text)) {
                qv::alert(app.QV, "Not a time", "Type the time of day as HH:MM, for example 20:00.");
                return;
            }
            // Stored first because reminderTime reads its value from lobal. Typed " 8:05 " is
            // trimmed to "8:05", accepted by parseTimeOfDay, stored, then read back in its padded
            // form by the next line and stored again.
            app.lobal[kRemindTimeKey] = text;
            app.lobal[kRemindTimeKey] = reminderTime(app.lobal);  // "8:05" kept as "08:05"
            if (auto shown = link.lock()) shown->setText(reminderTime(app.lobal));
            // Called after the new time is in place, and whether or not the reminder is switched
            // on.
            reminderSwitched(app);
        });
    });
}

void buildSwitches(const SettingsPtr& s, engine::Group& panel) {
    App& app = s->app;
    const engine::ScreenMetrics& m = app.engine().metrics();
    // Builds one label and switch row. The switch starts from the stored setting, while writing a
    // change back is left to onChange, so a new switch needs a callback that stores its key.
    const auto addSwitch = [&](const std::string& label, const std::string& name, double y, const std::string& key,
                               std::function<void(bool)> onChange) {
        addLabel(app, panel, label, y, 60);
        qv::SwitchParams params;
        params.xloc = kIconX + 40;
        params.yloc = y;
        params.width = 240;
        params.state = qv::isSet(app.lobal, key);
        params.callBack = std::move(onChange);
        qv::SwitchControl control = qv::switchControl(app.QV, params);
        control.group->name = name;
        // Inserting the group makes the switch part of the panel, so it goes when the panel is
        // closed.
        panel.insert(control.group);
        return control;
    };
    // The lock itself comes at the next start; switching it off keeps the code for later.
    addSwitch("Require PIN:", "settings:pin", rowY(m, kPinY), "uselock", [&app](bool on) { app.lobal["uselock"] = on; });
    // The state keeps the Dropbox switch, so a callback owning the state in turn could keep both
    // alive for good.
    std::weak_ptr<SettingsState> link = s;
    s->dropboxSwitch = addSwitch("Use Dropbox:", "settings:dropbox", rowY(m, kDropboxY), "useDropBox", [&app, link](bool on) {
        // Written before the connect call: a connection that fails at once turns the setting off,
        // and a write after it would turn it back on.
        app.lobal["useDropBox"] = on;
        // Shown first: connecting may fail at once and turn it off again.
        if (auto state = link.lock()) showReloadGroup(*state);
        // Switching off makes no call to the connection; it clears the setting and hides the
        // reload row. Without a connect hook, switching on leaves the setting on and writes a log
        // line.
        if (on) {
            if (app.hooks.connectDropBox) app.hooks.connectDropBox();
            else app.QV.log.line("settings: the Dropbox connection is not built yet");
        }
    });
    addSwitch("Remind me:", "settings:remind", rowY(m, kRemindY), kRemindKey, [&app](bool on) {
        app.lobal[kRemindKey] = on;
        reminderSwitched(app);
    });
    buildRemindTime(app, panel, rowY(m, kRemindY));
}

void buildMidline(const SettingsPtr& s, engine::Group& panel) {
    App& app = s->app;
    const engine::ScreenMetrics& m = app.engine().metrics();
    auto head = panel.newText("Graph midline label", m.halfW, rowY(m, kMidHeadY), app.QV.QVvars.labelFontB, 56);
    head->align = engine::TextAlign::Center;
    head->fill = kWhite;
    // The position and the width of 200 are just starting values; markMidline replaces both at the
    // end of this function. The height of 100 stays.
    auto frame = panel.newRect(m.halfW, rowY(m, kMidChoiceY), 200, 100);
    frame->stroke = engine::Color{0.9, 0.1, 0.1, 1};
    frame->strokeWidth = 5;
    frame->name = "settings:mid-frame";
    s->midFrame = frame;
    const struct { const char* word; Midline choice; double x; } choices[] = {
        {"none", Midline::None, m.halfW - 320}, {"vertical", Midline::Vertical, m.halfW},
        {"horizontal", Midline::Horizontal, m.halfW + 320}};
    std::weak_ptr<SettingsState> link = s;
    for (const auto& c : choices) {
        auto word = panel.newText(c.word, c.x, rowY(m, kMidChoiceY), app.QV.QVvars.labelFontR, 56);
        word->align = engine::TextAlign::Center;
        word->fill = kWhite;
        word->name = std::string("settings:mid-") + c.word;
        s->midChoices[static_cast<int>(c.choice)] = word;
        // choice is copied into the handler because the choices array is local and gone when a tap
        // arrives. chooseMidline stores the choice, and markMidline then reads it back to move the
        // frame.
        onTap(*word, [link, choice = c.choice] {
            auto state = link.lock();
            if (!state) return;
            chooseMidline(state->app.lobal, choice);
            markMidline(*state);
        });
    }
    // Has to follow the loop, since it needs the links to the words and their measured bounds.
    markMidline(*s);
}

void buildDataRows(const SettingsPtr& s, engine::Group& panel) {
    App& app = s->app;
    const engine::ScreenMetrics& m = app.engine().metrics();
    // Asks whether a realuser entry is found and does not look at its value; buildCorners uses the
    // same test for the " dev" mark. A missing UID shows as an empty text.
    if (qv::member(app.lobal, "realuser")) {
        auto uid = panel.newText(qv::str(app.lobal.value("UID", Json(""))), m.halfW, rowY(m, kUidY), app.QV.QVvars.labelFontR, 44);
        uid->align = engine::TextAlign::Center;
        uid->fill = colors::kSettingsUid;
        uid->name = "settings:uid";
    }
    addLabel(app, panel, "Delete all data", rowY(m, kDeleteY));
    addIcon(panel, "common/pics/delete.png", "settings:delete", kIconX, rowY(m, kDeleteY), [&app] {
        areYouSure(app, kDeleteQuestion, [&app] {
            qv::spinner(app.QV, true);
            // The deletion waits for a timer so that this handler can return and the spinner can
            // be drawn before the work begins.
            app.after(kDeleteDelayMs, [&app] { deleteAll(app); });
        });
    });
    addIcon(panel, "common/pics/help_icon.png", "settings:delete-help", kHelpX, rowY(m, kDeleteY),
            [&app] { qv::alertBig(app.QV, "Delete", kDeleteHelp); });

    // A group of its own, so label, icon and help icon are shown and hidden together when the
    // Dropbox setting changes.
    engine::GroupPtr reload = panel.newGroup();
    reload->name = "settings:reload-group";
    // The wrap width is 800 - 55 - 90 - 30 = 625: from the label's left edge to 30 units short of
    // the icon's left side.
    addLabel(app, *reload, "Reload current data from dropbox", rowY(m, kReloadY), 52, kIconX - kIcon / 2 - kLabelX - 30);
    addIcon(*reload, "common/pics/download.png", "settings:reload", kIconX, rowY(m, kReloadY),
            [&app] { app.nav.open(screen::reload, Json::object(), "settings"); });
    addIcon(*reload, "common/pics/help_icon.png", "settings:reload-help", kHelpX, rowY(m, kReloadY),
            [&app] { qv::alert(app.QV, "Reload", kReloadHelp); });
    // The link must be set before the next call, which finds the group through it; otherwise the
    // row would show with Dropbox off.
    s->reloadGroup = reload;
    showReloadGroup(*s);
}

void buildCorners(const SettingsPtr& s, engine::Group& panel) {
    App& app = s->app;
    const engine::ScreenMetrics& m = app.engine().metrics();
    addIcon(panel, "common/pics/exit.png", "settings:exit", m.RIGHTEDGE - 90 - m.modWid, m.TOPEDGE + 90 + m.modWid,
            [&app] { closeSettings(app); });
    const bool developer = qv::member(app.lobal, "realuser") != nullptr;
    auto version = panel.newText("Version " + app.vars.VERSION + (developer ? " dev" : ""), m.RIGHTEDGE - 40 - m.modWid,
                                 m.BOTEDGE - 45 - m.modWid, app.QV.QVvars.labelFontR, 34);
    // Anchored at its right end, so a longer version or the added " dev" grows to the left and not
    // off the screen.
    version->anchorX = 1;
    version->fill = colors::kSettingsVersion;
    version->name = "settings:version";
    // Invisible: a rectangle with neither fill nor outline still takes touches.
    auto area = panel.newRect(m.LEFTEDGE + kDevArea / 2, m.BOTEDGE - kDevArea / 2, kDevArea, kDevArea);
    area->name = "settings:dev-area";
    std::weak_ptr<SettingsState> link = s;
    onTap(*area, [link] { if (auto state = link.lock()) recognizeDevTaps(state); });
}

// Looks for the menu bar among the direct children of the current view and hides the first one
// found. The cast relies on the name "menuBar" being given to a Group and to nothing else. With no
// view or no such child, hideMenuBar gets a null group.
void hideHomeMenu(App& app) {
    if (engine::Group* view = app.engine().scenes().currentView())
        for (const auto& child : view->children())
            if (child->name == "menuBar") return (void)qv::hideMenuBar(app.QV, std::static_pointer_cast<engine::Group>(child));
    qv::hideMenuBar(app.QV, nullptr);
}

engine::GroupPtr APPshowSettings(App& app, const SettingsPtr& s) {
    hideHomeMenu(app);
    if (app.APPswipeMask) app.APPswipeMask->isVisible = false;
    // Takes away a panel that is still open, so opening the settings twice leaves one panel and
    // not two on top of each other.
    Navigator::close(app.QV.overlays.APPsettingsGroup);
    const engine::ScreenMetrics& m = app.engine().metrics();
    engine::GroupPtr panel = qv::defaultParent(app.QV).newGroup();
    panel->name = "settings";
    panel->insert(qv::maskTouch(app.QV, 0.3));
    // Made before the controls so that it lies beneath them. It covers the whole screen, and its
    // two listeners take the touches and taps that miss a control, so the scene below does not
    // react.
    auto sheet = panel->newRect((m.LEFTEDGE + m.RIGHTEDGE) / 2, (m.TOPEDGE + m.BOTEDGE) / 2, m.FULLWID, m.FULLHGT);
    sheet->fill = kPanel;
    sheet->addTouchListener([](engine::TouchEvent&) { return true; });
    sheet->addTapListener([](engine::TapEvent&) { return true; });

    auto title = panel->newText("Settings", m.halfW, rowY(m, kTitleY), app.QV.QVvars.labelFontB, 80);
    title->align = engine::TextAlign::Center;
    title->fill = kWhite;
    title->name = "settings:title";
    buildSwitches(s, *panel);
    addButton(app, *panel, "Sort Indicators", "settings:sort", rowY(m, kSortY), [&app] {
        // Left saved or not, the order panel closes the settings too.
        sortIndicators(app, app.dailyIndicators, Json::array(), [&app] { closeSettings(app); });
    });
    addButton(app, *panel, "Colors", "settings:colors", rowY(m, kColorsY), [&app] { goToScene(app, screen::colors); });
    addButton(app, *panel, "Day divisions", "settings:divisions", rowY(m, kDivisionsY),
              [&app] { goToScene(app, screen::divisions); });
    buildMidline(s, *panel);
    addButton(app, *panel, "set graph header", "settings:header", rowY(m, kHeaderY), [&app] {
        APPgetText(app, "Header text for graph pages", qv::textOr(qv::member(app.lobal, "headerText"), ""),
                   [&app](const std::string& text) { app.lobal["headerText"] = text; });
    });
    buildDataRows(s, *panel);
    buildCorners(s, *panel);
    // From here on Navigator::close can find the panel. The walkthrough also reads this slot when
    // it ends, to tell whether the settings are open.
    app.QV.overlays.APPsettingsGroup = panel;
    // The back key and Escape close it as its exit icon does.
    app.QV.overlays.setCloser(panel, [&app] { closeSettings(app); });
    return panel;
}

}  // namespace

void registerSettingsPanel(App& app) {
    // One state for all openings, shared by the event listener and the panel opener, which keep it
    // alive. Building a panel overwrites the links to the previous one.
    auto state = std::make_shared<SettingsState>(app);
    // The journal turned Dropbox off by itself (a failed connection, a refused token).
    if (app.hasEngine())
        app.engineListeners.push_back(app.engine().addEventListener(kDropboxOffEvent, [state](const nlohmann::json&) {
            // Covers three cases: no panel built yet, a control without a group, and a panel
            // already closed.
            if (state->dropboxSwitch && state->dropboxSwitch->group && !state->dropboxSwitch->group->removed())
                state->dropboxSwitch->setState(false);
            // Relies on useDropBox being cleared before the event is sent, since the row's
            // visibility is read from the setting.
            showReloadGroup(*state);
        }));
    // Arguments without a phase open the panel at once, as when the walkthrough passes an empty
    // object. A phase of "began" is ignored and "ended" opens it, so one press does not build the
    // panel twice.
    app.nav.addPanel(screen::settings, [&app, state](const Json& args) {
        // A touch event of the menu button counts only when it ends.
        if (const Json* phase = qv::member(args, "phase"); phase && *phase != "ended") return;
        APPshowSettings(app, state);
    });
}

}  // namespace app
