/*
 * Builds the full-screen editor for one indicator and writes its result back to the shared list
 * and month data. questionDetails or questionDetailsNew makes an Editor, open fills its working
 * values from a JSON record, and buildControls lays out controls that read and change those
 * values. Most edits stay in the Editor until save; choosing a type on an existing indicator
 * converts the shown month's values at once. Save, delete and exit are the ways out, and the first
 * two write both the indicator list and the month. Callbacks reach controls through weak handles,
 * so each one is locked and tested before use.
 */
#include "app/screens/item_editor.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "app/app.h"
#include "app/journal/day_lists.h"
#include "app/journal/item_editor_rules.h"
#include "app/journal/month_data.h"
#include "app/journal/recorded_days.h"
#include "app/lifecycle/exit_and_restart.h"
#include "app/screens/fixed_colors.h"
#include "engine/engine.h"
#include "toolkit/dialogs.h"
#include "toolkit/display_ops.h"
#include "toolkit/saveload.h"
#include "toolkit/slider.h"
#include "toolkit/switch_control.h"
#include "toolkit/text_input.h"
#include "toolkit/text_utils.h"
#include "toolkit/touch_cover.h"

namespace app {
namespace {

// Heights of the editor's controls, content units from the top of the canvas.
constexpr double kNameY = 260, kTypeHeadY = 450, kTypeY = 540, kRoundHeadY = 720, kRoundY = 810;
constexpr double kBaseY = 1000, kMaxY = 1130, kMaxSliderY = 1240, kSkipY = 1400;
constexpr double kLeftOption = 330, kRightOption = 750, kCheckDrop = 85;

const engine::Color kWhite = colors::kWhite;

// The editor while it is open: where the indicator sits, what it was opened with, and the
// working values shown in the controls. Display objects are held weakly: the panel owns them.
struct Editor {
    explicit Editor(App& a) : app(a) {}
    App& app;
    int position = 0;  // 1-based; one past the end for a new indicator
    bool isNew = false;
    std::string openedName;
    std::string name, itype = "numeric";
    bool round = true;
    // The text form is the one source for the base value: the box shows it, the input edits it,
    // and base() derives the number from it on each call.
    std::string baseText = "0";
    double max = 10;
    bool skipZero = false;

    std::weak_ptr<engine::Group> panel, numericControls, maxSlider;
    std::weak_ptr<engine::Text> nameText, baseValue, maxText;
    std::weak_ptr<engine::Image> typeCheck, roundCheck;
    // Held strongly, unlike the handles above, because save asks the control itself for its state.
    std::shared_ptr<qv::SwitchControl> skipSwitch;

    double base() const { return static_cast<double>(firstDigitRun(baseText)); }
    // The last day a conversion covers: today when the current month is shown, otherwise the shown
    // month's entry in monthMax, or today's number again if that month has no entry.
    int lastDay() const {
        if (app.BB.MONTH == app.currentMonth()) return app.today();
        const auto days = app.BB.monthMax.find(app.BB.MONTH);
        return days != app.BB.monthMax.end() ? days->second : app.today();
    }
};
using EditorPtr = std::shared_ptr<Editor>;

std::shared_ptr<engine::Text> addText(App& app, engine::Group& g, const std::string& text, double x, double y,
                                      double size, const std::string& name = "") {
    auto t = g.newText(text, x, y, app.QV.QVvars.labelFontR, size);
    t->align = engine::TextAlign::Center;
    t->fill = kWhite;
    t->name = name;
    return t;
}

// Runs fn on a tap and reports the tap as handled. The listener keeps its own copy of fn, so
// whatever fn captured lives as long as the object's listener does.
template <typename Fn>
void onTap(engine::DisplayObject& object, Fn fn) {
    object.addTapListener([fn](engine::TapEvent&) {
        fn();
        return true;
    });
}

// The top of the visible screen: an input panel may reach above it.
double visibleTop(App& app) { return app.engine().metrics().TOPEDGE + app.engine().metrics().modWid; }

// Puts an exit icon 60 units inside the input panel's upper right corner, but never higher than 60
// units below the visible top. With a panel top of -40 and a visible top of 0, the icon sits at y
// 60 and not at 20. An input without a panel gets no icon.
void addInputExit(App& app, const qv::TextInput& input, const std::function<void()>& afterClose) {
    if (!input.panel) return;
    const engine::Bounds box = input.panel->contentBounds();
    const double top = std::max(box.top, visibleTop(app));
    auto exit = input.group->newImage("common/pics/exit.png", box.right - 60, top + 60, 80, 80);
    exit->name = "exit";
    // The icon belongs to this group, so a strong capture in its listener would make a cycle that
    // keeps both alive.
    std::weak_ptr<engine::Group> link = input.group;
    onTap(*exit, [&app, link, afterClose] {
        if (auto group = link.lock()) qv::remove(group.get());
        if (afterClose) afterClose();
    });
}

// Shows a text input named `name` over the editor, with its exit icon. answer gets the typed text
// and a close() that takes the input and its touch cover away; each answer calls it where it must.
void openEditorInput(App& app, qv::TextInputParams params, const std::string& name,
                     std::function<void(const std::string& text, const std::function<void()>& close)> answer) {
    // close has to exist before textInput returns, since the answer callback captures it, yet it
    // needs the group textInput creates. This shared slot starts empty and is filled once the
    // group is known.
    auto inputLink = std::make_shared<std::weak_ptr<engine::Group>>();
    std::function<void()> close = [&app, inputLink] {
        if (auto input = inputLink->lock()) qv::remove(input.get());
        app.QV.overlays.cleanup.reset();
    };
    params.rfcn = [answer = std::move(answer), close](const std::string& text, bool) { answer(text, close); };
    qv::TextInput input = qv::textInput(app.QV, params);
    input.group->name = name;
    *inputLink = input.group;
    app.QV.overlays.cleanup = input.group;
    // The icon removes the group itself, so only the cleanup slot is left to empty here. The
    // answer callback isn't called on this path, and the edited value stays as it was.
    addInputExit(app, input, [&app] { app.QV.overlays.cleanup.reset(); });
}

void showMaxText(Editor& e) {
    if (auto t = e.maxText.lock()) t->setText("Max value: " + JournalStore::valueText(e.max));
}

// Replaces the slider for the maximum. It must run again whenever the base changes, because both
// the shown maximum and the knob's place are worked out from the base. Without the numeric group
// it does nothing.
void buildMaxSlider(const EditorPtr& e) {
    auto controls = e->numericControls.lock();
    if (!controls) return;
    if (auto old = e->maxSlider.lock()) old->removeSelf();
    const double base = e->base();
    // The working maximum itself is replaced, so save writes the value shown here even if the
    // record held another. It comes before the text and the start fraction, which both use the
    // adjusted value.
    e->max = shownMaximum(base, e->max);
    showMaxText(*e);
    const engine::ScreenMetrics& m = e->app.engine().metrics();
    qv::SliderParams params;
    params.width = 0.7 * m.WIDTH;
    params.xloc = m.halfW;
    params.yloc = kMaxSliderY;
    params.start = maxSliderFraction(base, e->max);
    params.knobName = "edit:max-slider";
    std::weak_ptr<Editor> link = e;
    params.callBack = [link](double f, bool) {
        auto editor = link.lock();
        if (!editor) return;
        // max is passed to be updated in place, and the text is redrawn only when the call returns
        // true. The base is read at each move of the knob, not captured when the slider was built.
        if (maximumFromFraction(editor->base(), f, editor->max)) showMaxText(*editor);
    };
    qv::Slider slider = qv::slider(e->app.QV, params);
    slider.group->name = "maxSlider";
    controls->insert(slider.group);
    e->maxSlider = slider.group;
}

void setNumericShown(const EditorPtr& e, bool numeric) {
    if (auto controls = e->numericControls.lock()) controls->isVisible = numeric;
}

// Switches the type, moves the check mark and shows or hides the numeric controls. The conversion
// looks the values up under openedName, not name: a new name typed in the editor reaches the
// stored values only in save.
void chooseType(const EditorPtr& e, const std::string& type) {
    e->itype = type;
    if (auto check = e->typeCheck.lock()) check->x = type == "numeric" ? kLeftOption : kRightOption;
    // Conversions act on the shared data at once; a new indicator has no values to convert.
    if (type == "yesno") {
        setNumericShown(e, false);
        if (!e->isNew) setAllValues(e->app, e->openedName, "boolean", e->lastDay());
        return;
    }
    if (!e->isNew) setAllValues(e->app, e->openedName, "numeric", e->lastDay());
    setNumericShown(e, true);
    // An indicator opened as yesno has no slider yet, so the first switch to numeric builds it.
    // Later switches find the hidden one still in its group and keep it.
    if (!e->maxSlider.lock()) buildMaxSlider(e);
}

// Changes the working value only; unlike the type, rounding touches no stored data before save.
void chooseRound(const EditorPtr& e, bool round) {
    e->round = round;
    if (auto check = e->roundCheck.lock()) check->x = round ? kLeftOption : kRightOption;
}

void openNameInput(const EditorPtr& e) {
    App& app = e->app;
    const bool shortTitle = qv::isSet(app.lobal, "shortTitle");
    qv::TextInputParams params;
    params.text = e->name;
    params.header = std::string("Indicator text") + (shortTitle ? "\n(max 25 characters)" : "");
    params.selected = e->isNew;  // a new indicator's "?" goes with the first keystroke
    params.tmax = static_cast<size_t>(nameLengthLimit(shortTitle));
    params.width = 0.7 * app.engine().metrics().WIDTH;
    params.fsize = app.BB.INPUTFSIZE;
    std::weak_ptr<Editor> link = e;
    openEditorInput(app, params, "nameInput", [&app, link](const std::string& text, const std::function<void()>& close) {
        auto editor = link.lock();
        // A reserved name leaves the old one in place and raises the alert. The input closes in
        // either case, so another try starts with a new tap on the name box.
        if (isReservedName(text, app.BB.RESERVED))
            qv::alert(app.QV, "Change the name", "That name is already used, please choose another.");
        else if (editor) {
            editor->name = text;
            if (auto t = editor->nameText.lock()) t->setText(text);
        }
        close();
    });
}

void openBaseInput(const EditorPtr& e) {
    App& app = e->app;
    qv::TextInputParams params;
    params.text = e->baseText;
    params.header = "Base value";
    params.width = 0.4 * app.engine().metrics().WIDTH;
    params.fsize = app.BB.INPUTFSIZE;
    std::weak_ptr<Editor> link = e;
    openEditorInput(app, params, "baseInput", [link](const std::string& text, const std::function<void()>& close) {
        close();
        auto editor = link.lock();
        if (!editor) return;
        // The typed text is turned into a number and back, so the box shows exactly the base that
        // will be used and saved.
        editor->baseText = std::to_string(firstDigitRun(text));
        if (auto t = editor->baseValue.lock()) t->setText(editor->baseText);
        buildMaxSlider(editor);
    });
}

// Order matters here: stored values move to the new name first, then the definition is replaced,
// then the value lists are adjusted under that name, and only then are both files written.
void save(const EditorPtr& e) {
    App& app = e->app;
    Json* division = findDivision(app.BB.didata, app.BB.MONTH, app.BB.DIV);
    // A new indicator never counts as renamed, as no values are stored for it under an earlier
    // name.
    const bool renamed = !e->isNew && e->name != e->openedName;
    if (renamed && division) {
        // The values of the shown month and division follow the new name. A list already kept
        // under the new name (another indicator's) is never overwritten: both stay as they are.
        if (Json* old = qv::member(*division, e->openedName); old && !qv::member(*division, e->name)) {
            (*division)[e->name] = std::move(*old);
            division->erase(e->openedName);
        }
    }
    // The empty object gives the new indicator its slot, so the index below is valid: with 4
    // indicators, position is 5 and the new slot has index 4.
    if (e->isNew) app.dailyIndicators.push_back(Json::object());
    const bool numeric = e->itype == "numeric";
    const double base = e->base();
    // The record is built afresh and replaces the old definition whole. A key not listed here is
    // lost on save unless it is carried over as the added-on day is below; a new setting has to be
    // added here too.
    Json record = {{"name", e->name}, {"itype", e->itype}, {"round", e->round}, {"max", qv::numberJson(e->max)},
                   {"baseVal", qv::numberJson(base)}, {"skipZero", e->skipSwitch ? e->skipSwitch->state() : e->skipZero}};
    // A reference into the list: adding or erasing indicators before it is assigned would leave it
    // dangling.
    Json& definition = app.dailyIndicators[static_cast<size_t>(e->position - 1)];
    // The day an indicator was added decides from when its days count as recorded.
    if (const Json* added = qv::member(definition, kAddedOnKey))
        record[kAddedOnKey] = *added;
    else if (e->isNew)
        record[kAddedOnKey] = journalDayText(journalDayOf(app.now()));
    definition = record;
    // Values stay as recorded whatever the new base and maximum; a new or renamed indicator's
    // list is brought into shape.
    if (!numeric || renamed || e->isNew) setAllValues(app, e->name, e->itype, e->lastDay());
    // Runs once the new definition is in the list, since the whole list is passed along with the
    // name.
    if (e->isNew) keepDefaultsOfNewIndicator(app.BB.didata, app.dailyIndicators, e->name, app.now());
    qv::saveDataFile(app.QV, "indicators", app.dailyIndicators);
    // The month file follows at once, so the list file and the month never disagree on a name.
    app.store.saveShownMonth();
    // The delayed call captures app alone, so it doesn't depend on the editor still being there.
    app.after(20, [&app] { justExit(app); });
}

// Removes the definition and its values in the shown month and division, then closes the editor
// and enters the scene again. For a new indicator nothing has been stored, so both files stay
// untouched. It uses openedName, so a name typed but not saved has no effect on what is deleted.
void deleteIndicator(const EditorPtr& e) {
    App& app = e->app;
    if (!e->isNew) {
        if (Json* division = findDivision(app.BB.didata, app.BB.MONTH, app.BB.DIV)) division->erase(e->openedName);
        // position counts from 1, so the third indicator is erased at offset 2. This relies on the
        // list keeping its order while the editor is open.
        app.dailyIndicators.erase(app.dailyIndicators.begin() + (e->position - 1));
        qv::saveDataFile(app.QV, "indicators", app.dailyIndicators);
        app.store.saveShownMonth();
    }
    // From here on only app may be used: the panel's listeners are what keep the editor alive, and
    // closing the panel can release them.
    qv::OverlaySlots::close(app.QV.overlays.APPsettingsGroup);
    if (app.APPswipeMask) app.APPswipeMask->isVisible = true;
    reenterScene(app);
}

// Two options side by side with a check mark under the chosen one.
std::shared_ptr<engine::Image> addOptions(App& app, engine::Group& g, double y, const std::string& left,
                                          const std::string& right, bool leftChosen, const std::function<void()>& onLeft,
                                          const std::function<void()>& onRight) {
    auto a = addText(app, g, left, kLeftOption, y, 60, "edit:" + left);
    auto b = addText(app, g, right, kRightOption, y, 60, "edit:" + right);
    onTap(*a, onLeft);
    onTap(*b, onRight);
    // One check mark serves both options: chooseType and chooseRound move it sideways through the
    // returned handle.
    auto check = g.newImage("common/pics/check.png", leftChosen ? kLeftOption : kRightOption, y + kCheckDrop, 70, 70);
    check->name = "edit:check-" + left;
    return check;
}

void buildControls(const EditorPtr& e, engine::Group& panel) {
    App& app = e->app;
    const engine::ScreenMetrics& m = app.engine().metrics();

    auto nameBox = panel.newRoundedRect(m.halfW, kNameY, 0.85 * m.WIDTH, 130, 20);
    nameBox->name = "edit:name";
    nameBox->fill = colors::kEditorBox;
    auto nameText = panel.newText(e->name, m.halfW, kNameY, app.QV.QVvars.labelFontB, 60, 0.8 * m.WIDTH);
    nameText->align = engine::TextAlign::Center;
    nameText->fill = kWhite;
    nameText->name = "edit:nameText";
    e->nameText = nameText;
    onTap(*nameBox, [e] { openNameInput(e); });

    addText(app, panel, "Indicator type", m.halfW, kTypeHeadY, 56);
    // The option and switch callbacks hold the editor weakly, while the name, base, delete and
    // save listeners hold it strongly. Those strong ones keep it alive, so they can't all be made
    // weak without another owner.
    std::weak_ptr<Editor> link = e;
    e->typeCheck = addOptions(app, panel, kTypeY, "numeric", "yesno", e->itype == "numeric",
                              [link] { if (auto x = link.lock()) chooseType(x, "numeric"); },
                              [link] { if (auto x = link.lock()) chooseType(x, "yesno"); });

    // Everything that only a numeric indicator needs goes into this group, so one visibility flag
    // hides it all, including a slider added later.
    auto numeric = panel.newGroup();
    numeric->name = "edit:numericControls";
    e->numericControls = numeric;
    addText(app, *numeric, "Round values", m.halfW, kRoundHeadY, 56);
    e->roundCheck = addOptions(app, *numeric, kRoundY, "round", "decimal", e->round,
                               [link] { if (auto x = link.lock()) chooseRound(x, true); },
                               [link] { if (auto x = link.lock()) chooseRound(x, false); });
    auto baseLabel = addText(app, *numeric, "Base value:", kLeftOption, kBaseY, 56);
    auto baseBox = numeric->newRoundedRect(kRightOption, kBaseY, 260, 110, 16);
    baseBox->name = "edit:base";
    baseBox->fill = colors::kEditorBox;
    auto baseValue = addText(app, *numeric, e->baseText, kRightOption, kBaseY, 60, "edit:baseText");
    e->baseValue = baseValue;
    onTap(*baseLabel, [e] { openBaseInput(e); });
    onTap(*baseBox, [e] { openBaseInput(e); });
    // Created empty and filled by buildMaxSlider, so it has to exist before the call further down.
    e->maxText = addText(app, *numeric, "", m.halfW, kMaxY, 56, "edit:maxText");
    addText(app, *numeric, "Skip 0s when graphing: ", 400, kSkipY, 56);
    qv::SwitchParams sw;
    sw.xloc = 870;
    sw.yloc = kSkipY;
    sw.width = 274;
    sw.state = e->skipZero;
    sw.callBack = [link](bool state) { if (auto x = link.lock()) x->skipZero = state; };
    e->skipSwitch = std::make_shared<qv::SwitchControl>(qv::switchControl(app.QV, sw));
    e->skipSwitch->group->name = "edit:skip";
    numeric->insert(e->skipSwitch->group);
    // Needs numericControls and maxText to be set already. For yesno the slider waits until
    // chooseType first asks for it.
    if (e->itype == "numeric") buildMaxSlider(e);
    numeric->isVisible = e->itype == "numeric";

    auto warning = panel.newText("Deleted data cannot be recovered", 40, m.BOTEDGE - 330 - m.modWid,
                                 app.QV.QVvars.labelFontR, 44);
    // Anchored at its left edge, so the x of 40 is where the text starts and not its middle.
    warning->anchorX = 0;
    warning->fill = colors::kEditorWarning;
    auto del = panel.newImage("common/pics/delete.png", 160, m.BOTEDGE - 190 - m.modWid, 150, 150);
    del->name = "edit:delete";
    onTap(*del, [e] { deleteIndicator(e); });
    auto ok = panel.newImage("pics/correctCircle.png", m.WIDTH - 160, m.BOTEDGE - 190 - m.modWid, 150, 150);
    ok->name = "edit:save";
    onTap(*ok, [e] { save(e); });
    auto exit = panel.newImage("common/pics/exit.png", m.RIGHTEDGE - 90 - m.modWid, m.TOPEDGE + 90 + m.modWid, 110, 110);
    exit->name = "edit:exit";
    // Leaves without calling save, so the working values are dropped. A type conversion already
    // made by chooseType isn't undone here.
    onTap(*exit, [&app] { justExit(app); });
}

// Reads the record leniently into the editor, then builds the panel and registers it as the open
// settings overlay. The working values must be complete before buildControls, which takes each
// control's first state from them.
engine::GroupPtr open(const EditorPtr& e, const Json& record) {
    App& app = e->app;
    if (app.APPswipeMask) app.APPswipeMask->isVisible = false;
    qv::OverlaySlots::close(app.QV.overlays.APPsettingsGroup);
    const engine::ScreenMetrics& m = app.engine().metrics();

    e->openedName = qv::textOr(qv::member(record, "name"), "");
    e->name = e->openedName;
    // A missing type counts as numeric, and any text other than "numeric" becomes yesno, so the
    // rest of the editor deals with just two values.
    e->itype = qv::textOr(qv::member(record, "itype"), "numeric") == "numeric" ? "numeric" : "yesno";
    const Json* round = qv::member(record, "round");
    // Only a JSON true counts: a missing key, or a number or text in its place, opens the
    // indicator as decimal.
    e->round = round && round->is_boolean() && round->get<bool>();
    const Json* base = qv::member(record, "baseVal");
    e->baseText = std::to_string(firstDigitRun(base ? qv::str(*base) : "0"));
    // A missing maximum becomes 10, while one that can't be read as a number becomes 0; for a
    // numeric indicator buildMaxSlider then passes it through shownMaximum.
    e->max = qv::toNumber(record.value("max", Json(10))).value_or(0);
    const Json* skip = qv::member(record, "skipZero");
    e->skipZero = skip && skip->is_boolean() && skip->get<bool>();

    engine::Group& scene = qv::defaultParent(app.QV);
    engine::GroupPtr panel = scene.newGroup();
    panel->name = "itemEditor";
    panel->insert(qv::maskTouch(app.QV, 0.1));
    auto sheet = panel->newRect((m.LEFTEDGE + m.RIGHTEDGE) / 2, (m.TOPEDGE + m.BOTEDGE) / 2, m.FULLWID, m.FULLHGT);
    sheet->fill = colors::kEditorSheet;
    // The sheet takes touches and taps that no control handled, so they don't reach the screen
    // behind it.
    sheet->addTouchListener([](engine::TouchEvent&) { return true; });
    sheet->addTapListener([](engine::TapEvent&) { return true; });
    e->panel = panel;
    buildControls(e, *panel);
    // The panel's listeners hold the editor; it lives as long as the panel does.
    app.QV.overlays.APPsettingsGroup = panel;
    // The back key and Escape close it as its exit icon does.
    app.QV.overlays.setCloser(panel, [&app] { justExit(app); });
    return panel;
}

}  // namespace

// Has no baseVal or skipZero: open reads these as 0 and false, and save writes them out with the
// rest.
Json newIndicatorRecord() { return {{"name", "?"}, {"itype", "numeric"}, {"round", true}, {"max", 10}}; }

// Finds the definition by name, the first one winning if two share it, and returns null when none
// matches. Missing or null limits are filled in directly in the shared list, so they stay there
// even if the editor is left without saving.
engine::GroupPtr questionDetails(App& app, const std::string& labelName) {
    for (size_t i = 0; i < app.dailyIndicators.size(); ++i) {
        Json& definition = app.dailyIndicators[i];
        if (qv::textOr(qv::member(definition, "name"), "") != labelName) continue;
        if (!qv::member(definition, "max") || definition["max"].is_null()) definition["max"] = 10;
        if (!qv::member(definition, "baseVal") || definition["baseVal"].is_null()) definition["baseVal"] = 0;
        auto e = std::make_shared<Editor>(app);
        e->position = static_cast<int>(i) + 1;
        return open(e, definition);
    }
    return nullptr;
}

// Works on its own copy of the record and adds nothing to the list, so leaving the editor without
// saving leaves no trace of the new indicator there. A record that isn't an object is replaced by
// the default one.
engine::GroupPtr questionDetailsNew(App& app, Json record) {
    if (!record.is_object()) record = newIndicatorRecord();
    if (!qv::member(record, "max")) record["max"] = 10;
    auto e = std::make_shared<Editor>(app);
    e->isNew = true;
    // One past the current end: the slot that save appends.
    e->position = static_cast<int>(app.dailyIndicators.size()) + 1;
    return open(e, record);
}

}  // namespace app
