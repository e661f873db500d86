/*
 * Holds the tour's script: an ordered table of steps, each with its text, a vertical offset, its
 * arrows and, where the live screen has to change, an action and sometimes a leave function that
 * undoes it. makeScenes fills the table through small builders, and scenes hands out the one
 * shared copy. The actions work on the real menu, editor, settings and swipe band through the App
 * passed to them, so the table itself stores no App. placeFor picks an arrow's position from the
 * screen's aspect ratio.
 */
#include "app/screens/walkthrough_steps.h"

#include "app/app.h"
#include "app/screens/item_editor.h"
#include "engine/engine.h"
#include "toolkit/menu_bar.h"

namespace app::wt {
namespace {

constexpr double kUpper = -0.25, kMiddle = 0, kLower = 0.25;

// Returns null because it slides in a menu that already belongs to the home view and has no new
// group to hand back; openSettings does the same, and only openEditor returns a group.
engine::GroupPtr slideMenuIn(App& app) {
    qv::bringBackMenu(app.QV, homeMenu(app));
    return nullptr;
}

void slideMenuOut(App& app) {
    qv::hideMenuBar(app.QV, homeMenu(app));
}

// The band shows only with two pages or more; the notes step shows it where it would be.
void showSwipeBand(App& app, bool shown) {
    if (app.APPswipeMask) app.APPswipeMask->isVisible = shown;
}
// Decides from the page count rather than from a remembered state, so it gives the right result
// whether the step had shown or hidden the band: hidden with one page, shown with two.
void restoreSwipeBand(App& app) {
    showSwipeBand(app, app.NUMPAGES >= 2);
}

// Only the name varies. The other details are fixed here (numeric, whole numbers, 0 to 10) and are
// not read from the journal, so the editor steps look the same whatever indicators exist.
engine::GroupPtr openEditor(App& app, const std::string& name) {
    return questionDetailsNew(app,
                              Json{{"name", name}, {"itype", "numeric"}, {"round", true}, {"max", 10}, {"baseVal", 0}});
}

// The editor hides the swipe band while it is open; the step that removes it shows it again.
void leaveEditor(App& app) {
    // Closes the group found in the overlay slot at the time of leaving, so the step need not keep
    // the pointer that openEditor returned.
    Navigator::close(app.QV.overlays.APPsettingsGroup);
    restoreSwipeBand(app);
}

engine::GroupPtr openSettings(App& app) {
    app.nav.open(screen::settings, Json::object(), "walkthrough");
    return nullptr;
}

// Leaves kind, action and leave at their defaults, which is all a step needs when it only points
// at the screen as it stands. The other step builders start from this and add to it.
Step plain(std::string text, double offset, std::vector<Arrow> arrows) {
    Step step;
    step.text = std::move(text);
    step.textOffset = offset;
    step.arrows = std::move(arrows);
    return step;
}

// An arrow at the given rotation aiming at `aim` of its control. places holds its centre as
// fractions for ordinary screens, then for the tall and the taller ones.
Arrow at(std::vector<std::string> controls, double rotation, engine::Point aim, std::vector<engine::Point> places) {
    Arrow arrow;
    arrow.controls = std::move(controls);
    arrow.aim = aim;
    const auto place = [&](size_t i) { return ArrowPlace{places[i].x, places[i].y, rotation}; };
    // Set before the places are looked at, so an arrow given no places still has its rotation. The
    // size checks below also guard the indexing in the lambda; a place left out stays unset, and
    // placeFor then falls back to a less tall one.
    arrow.place.rotation = rotation;
    if (!places.empty()) arrow.place = place(0);
    if (places.size() > 1) arrow.tall = place(1);
    if (places.size() > 2) arrow.taller = place(2);
    return arrow;
}

// Takes the arrow by value and returns it, so it can wrap a call to at() inside a step's arrow
// list. The swipe band's arrow is the only one marked this way.
Arrow inside(Arrow arrow) {
    arrow.onPoint = true;
    return arrow;
}

Step editorStep(std::string text, double offset, std::vector<Arrow> arrows, const std::string& name) {
    Step step = plain(std::move(text), offset, std::move(arrows));
    step.kind = ActionKind::Function;
    // The name is captured by value because the action outlives this call: the reference may be
    // bound to a temporary made from a literal such as "Queasy", gone once the step has been
    // pushed.
    step.action = [name](App& app) { return openEditor(app, name); };
    step.leave = leaveEditor;
    return step;
}

// Sets no leave function. Each settings step opens the screen through its own action, so it does
// not count on an earlier step having done so.
Step settingsStep(std::string text, double offset, std::vector<Arrow> arrows) {
    Step step = plain(std::move(text), offset, std::move(arrows));
    step.kind = ActionKind::Function;
    step.action = openSettings;
    return step;
}

// The order of the pushes is the order of the table, and neighbouring steps about the menu depend
// on it.
std::vector<Step> makeScenes() {
    constexpr engine::Point kMid{0.5, 0.5};
    std::vector<Step> steps;
    // Each arrow lists three centres, for ordinary, tall and taller screens. The x is the same in
    // all three and only y shifts: the day arrows go from -0.401 to -0.419 to -0.421, further from
    // the middle as the screen gets taller.
    steps.push_back(
        plain("Welcome! The journal opens on the day you last looked at, or on today. Step from day to "
              "day with the arrows at the top.",
              kLower,
              {at({"day-back"}, 0, kMid, {{-0.259, -0.401}, {-0.259, -0.419}, {-0.259, -0.421}}),
               at({"day-fwd"}, 0, kMid, {{0.259, -0.401}, {0.259, -0.419}, {0.259, -0.421}})}));
    steps.push_back(
        plain("Slide the knob to set a value, or tap the number to type it. Tap the right end of a "
              "yes/no row to check it.",
              kLower,
              {at({"slider:"}, 180, kMid, {{-0.153, -0.351}, {-0.153, -0.326}, {-0.153, -0.323}}),
               at({"value:"}, 180, {0.8, 0.5}, {{0.440, -0.346}, {0.440, -0.322}, {0.440, -0.319}}),
               at({"check:", "dash:"}, 90, kMid, {{0.350, -0.190}, {0.350, -0.172}, {0.350, -0.170}})}));
    Step notes = plain(
        "Write a note for any day in the box under the indicators. With more than one page of "
        "indicators, swipe across the band at the bottom to turn the pages.",
        kUpper,
        {at({"notes"}, 90, kMid, {{-0.412, 0.269}, {-0.412, 0.283}, {-0.412, 0.285}}),
         inside(at({"APPswipeMask"}, 180, {0.5, 0.8}, {{0.000, 0.447}, {0.000, 0.456}, {0.000, 0.458}}))});
    notes.kind = ActionKind::Function;
    // Forces the band on even with a single page, so the arrow has something to point at; the
    // leave function then hides it again if NUMPAGES is below 2. The empty GroupPtr is spelled out
    // to give the lambda the return type an action needs.
    notes.action = [](App& app) {
        showSwipeBand(app, true);
        return engine::GroupPtr();
    };
    notes.leave = restoreSwipeBand;
    steps.push_back(std::move(notes));
    steps.push_back(
        plain("These starter indicators are only suggestions. Tap an indicator's name to change it or "
              "delete it.",
              kMiddle, {at({"label:"}, 180, {0.3, 0.5}, {{-0.389, -0.346}, {-0.389, -0.322}, {-0.389, -0.319}})}));
    steps.push_back(
        editorStep("Editing an indicator works like adding one. The bin at the lower left deletes it, the "
                   "cross at the upper right leaves without changes, and the check mark at the lower "
                   "right saves.",
                   kLower,
                   {at({"edit:exit"}, 90, kMid, {{0.292, -0.432}, {0.292, -0.444}, {0.292, -0.446}}),
                    at({"edit:delete"}, -90, kMid, {{-0.245, 0.380}, {-0.245, 0.402}, {-0.245, 0.404}}),
                    at({"edit:save"}, 90, kMid, {{0.245, 0.380}, {0.245, 0.402}, {0.245, 0.404}})},
                   "Queasy"));
    steps.push_back(
        plain("The menu button opens the menu: information about the journal, how it looks and how it is "
              "kept safe.",
              kLower, {at({"menu"}, 0, kMid, {{-0.389, -0.401}, {-0.389, -0.419}, {-0.389, -0.421}})}));
    // Has an action but no leave function, so the menu stays out for the mail step that follows. A
    // step put between the two would find the menu still open.
    Step menu = plain("In the menu: help, the settings, adding an item, and the graphs of the last 28 days.", kLower,
                      {at({"menu:help"}, -90, kMid, {{-0.314, -0.266}, {-0.314, -0.308}, {-0.314, -0.312}}),
                       at({"menu:settings"}, -90, kMid, {{-0.314, -0.177}, {-0.314, -0.235}, {-0.314, -0.242}}),
                       at({"menu:add"}, -90, kMid, {{-0.314, -0.089}, {-0.314, -0.162}, {-0.314, -0.171}}),
                       at({"menu:graph"}, -90, kMid, {{-0.314, 0.000}, {-0.314, -0.090}, {-0.314, -0.100}})});
    menu.kind = ActionKind::Function;
    menu.action = slideMenuIn;
    steps.push_back(std::move(menu));
    Step mail = plain("The mail button sends this month's data files and the graphs, for example to your doctor.",
                      kUpper, {at({"menu:email"}, -90, kMid, {{-0.314, 0.266}, {-0.314, 0.128}, {-0.314, 0.113}})});
    // Slides the menu in again rather than relying on the step before, and is the one that puts it
    // away, since the steps after it use the editor.
    mail.kind = ActionKind::Function;
    mail.action = slideMenuIn;
    mail.leave = slideMenuOut;
    steps.push_back(std::move(mail));
    // This step and the next two each open an editor of their own and close it on leaving, so
    // nothing changed in one carries over through the editor group to the next.
    steps.push_back(
        editorStep("Adding or editing an item: tap the name (a new item is \"?\") to type it, choose "
                   "numeric or yesno, and round for whole numbers or decimal for tenths.",
                   kLower,
                   {at({"edit:name"}, 0, {0.2, 0.5}, {{-0.255, -0.310}, {-0.255, -0.254}, {-0.255, -0.248}}),
                    at({"edit:numeric"}, 90, kMid, {{-0.332, -0.219}, {-0.332, -0.179}, {-0.332, -0.175}}),
                    at({"edit:decimal"}, -90, kMid, {{0.329, -0.078}, {0.329, -0.064}, {0.329, -0.062}})},
                   "?"));
    steps.push_back(
        editorStep("The base value is the lowest value the item takes. Set the maximum with its slider: it "
                   "can be up to 200 above the base.",
                   kUpper,
                   {at({"edit:base"}, -90, kMid, {{0.352, 0.021}, {0.352, 0.017}, {0.352, 0.017}}),
                    at({"edit:max-slider"}, 0, kMid, {{-0.315, 0.192}, {-0.315, 0.157}, {-0.315, 0.153}})},
                   "?"));
    steps.push_back(
        editorStep("Skip 0s when graphing for an unbroken line: a day left at the base value is drawn at "
                   "the average of the values before and after it.",
                   kUpper, {at({"edit:skip"}, 0, kMid, {{0.306, 0.274}, {0.306, 0.225}, {0.306, 0.219}})}, "?"));
    steps.push_back(
        settingsStep("In the settings: lock the journal with a PIN, save to and reload from Dropbox, sort "
                     "the indicators, choose the colours and divide the day into time slots.",
                     kLower,
                     {at({"settings:pin"}, -90, kMid, {{0.426, -0.329}, {0.426, -0.332}, {0.426, -0.332}}), at({"settings:dropbox"}, -90, kMid, {{0.426, -0.270}, {0.426, -0.272}, {0.426, -0.272}}),
                      at({"settings:sort"}, -90, kMid, {{0.324, -0.145}, {0.324, -0.146}, {0.324, -0.146}}), at({"settings:colors"}, -90, kMid, {{0.324, -0.080}, {0.324, -0.081}, {0.324, -0.081}}),
                      at({"settings:divisions"}, -90, kMid, {{0.324, -0.015}, {0.324, -0.015}, {0.324, -0.015}})}));
    steps.push_back(
        settingsStep("The small graphs can label their y axis: no label, a vertical one or a horizontal one.", kLower,
                     {at({"settings:mid-frame"}, 0, kMid, {{0.296, 0.142}, {0.296, 0.134}, {0.296, 0.133}})}));
    steps.push_back(settingsStep("Give the graph page a header of your own: your name, a record number or any text.",
                                 kLower, {at({"settings:header"}, 0, kMid, {{0.000, 0.214}, {0.000, 0.207}, {0.000, 0.206}})}));
    steps.push_back(settingsStep("To start over, delete all data here. Deleted data cannot be recovered.", kUpper,
                                 {at({"settings:delete"}, 0, kMid, {{0.241, 0.324}, {0.241, 0.317}, {0.241, 0.316}})}));
    return steps;
}

}  // namespace

// Looks the menu up afresh on each call, among the current view's direct children only, and passes
// over one already removed. The result is null when there is no view, no such child, or the first
// match is not a Group, so callers must allow for that.
engine::GroupPtr homeMenu(App& app) {
    engine::Group* view = app.engine().scenes().currentView();
    if (!view) return nullptr;
    for (const auto& child : view->children())
        if (child->name == "menuBar" && !child->removed()) return std::dynamic_pointer_cast<engine::Group>(child);
    return nullptr;
}

const std::vector<Step>& scenes() {
    // Built on the first call and kept until the program ends, so references to steps and arrows
    // stay valid. Initialisation of a local static is thread-safe in C++.
    static const std::vector<Step> steps = makeScenes();
    return steps;
}

// The taller test must come first, since a ratio above 2.2 is also above 2. A ratio of 2.3 takes
// taller, or tall if that is unset, or else place; 2.1 takes tall; exactly 2 takes place.
ArrowPlace placeFor(const Arrow& arrow, const engine::ScreenMetrics& m) {
    if (m.ASPRAT > 2.2 && arrow.taller) return *arrow.taller;
    if (m.ASPRAT > 2 && arrow.tall) return *arrow.tall;
    return arrow.place;
}

}  // namespace app::wt
