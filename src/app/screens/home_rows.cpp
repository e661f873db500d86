#include "app/screens/home_rows.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

#include "app/app.h"
#include "app/journal/day_lists.h"
#include "app/journal/home_rules.h"
#include "app/journal/month_data.h"
#include "app/journal/reorder_rule.h"
#include "app/journal/time_slots.h"
#include "app/journal/value_entry_rules.h"
#include "app/lifecycle/exit_and_restart.h"
#include "app/screens/app_dialogs.h"
#include "app/screens/division_colors.h"
#include "app/screens/item_editor.h"
#include "app/screens/text_fit.h"
#include "app/screens/fixed_colors.h"
#include "engine/engine.h"
#include "engine/render/text_layout.h"
#include "toolkit/display_ops.h"
#include "toolkit/editor_panels.h"
#include "toolkit/page_dots.h"
#include "toolkit/saveload.h"
#include "toolkit/slider.h"
#include "toolkit/text_input.h"
#include "toolkit/text_utils.h"
#include "toolkit/utilities.h"

namespace app {
namespace {

// Row geometry in content units (the canvas is 1080 wide).
//   label 30..330 | track 375..(value's left - knob radius - gap) | value text right-aligned at 1070
// The value's box is as wide as the widest value of the page's indicators (at least 100, at
// most 240); the track ends where a knob at its right end stays clear of it.
constexpr double kLabelLeft = 30, kLabelWidth = 300, kLabelSize = 44, kLabelSmallSize = 34;
constexpr double kSliderCentre = 660, kTrackLeft = 375, kKnobRadius = 38, kKnobGap = 6;
constexpr double kValueRight = 1070, kValueWidth = 100, kValueMaxWidth = 240, kValueSize = 44;
constexpr double kCheckX = 990, kCheckSize = 90, kDashWidth = 40, kDashHeight = 14;
// The note's header (bold) and its text.
constexpr double kNotesHeaderSize = 48, kNoteSize = 48;
// Room kept between the rows and what lies above or below them.
constexpr double kClearance = 10;
// The swipe band's top, above the screen's bottom edge.
constexpr double kSwipeBandTop = 250;

// A row that cannot be built (a value, base or maximum of the wrong kind).
struct DataError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One row of the page, for the drag-to-reorder rule. Weak, so the page holds no display object.
struct RowRef {
    int position = 0;
    std::weak_ptr<engine::Group> row;
};

// The value text of a day that is not recorded.
constexpr const char* kNotRecordedText = "\u2013";

struct Page {
    explicit Page(App& a) : app(a) {}
    App& app;
    int first = 1;
    std::vector<RowRef> rows;
    // The numeric rows' value texts, which show "–" until the day is recorded.
    std::vector<std::pair<std::string, std::weak_ptr<engine::Text>>> valueTexts;
    double pitch = 0;                 // rows' distance on this page
    double valueWidth = kValueWidth;  // the value texts' box
    double trackRight() const { return kValueRight - valueWidth - kKnobRadius - kKnobGap; }
};

double numberOr(const Json& definition, const std::string& key, double fallback, Json& writeBack) {
    const Json* v = qv::member(definition, key);
    if (!v || v->is_null()) {
        writeBack[key] = fallback;
        return fallback;
    }
    if (!v->is_number()) throw DataError(key + " is not a number");
    return v->get<double>();
}

void fitValue(engine::Text& value);

// The first entry of a day makes every indicator of it recorded with the value it showed: the
// value texts that still read "–" show those values now.
void showDayRecorded(Page& page) {
    App& app = page.app;
    const RecordedDays recorded = app.store.recorded();
    for (const auto& [name, link] : page.valueTexts) {
        auto text = link.lock();
        if (!text || text->text() != kNotRecordedText) continue;
        if (const auto value = recorded.recordedValue(app.BB.MONTH, app.BB.DIV, name, app.NUMDAY)) {
            text->setText(JournalStore::valueText(qv::toNumber(*value).value_or(0)));
            fitValue(*text);
        }
    }
}

// The day list of name in the shown division, at least NUMDAY long (gaps take filler).
Json& dayList(App& app, const std::string& name, const Json& filler) {
    Json& division = ensureDivision(app.BB.didata, app.BB.MONTH, app.BB.DIV);
    Json& list = division[name];
    if (!list.is_array()) throw DataError("no day list");
    while (list.size() < static_cast<size_t>(app.NUMDAY)) list.push_back(filler);
    return list;
}

// A long name (older releases allowed 100 characters) must not run into the rows beside it:
// it takes a smaller size, and what still does not fit in the row's height is cut off.
void fitLabel(engine::Text& label, double pitch) {
    const double room = 0.92 * pitch;
    const auto height = [&] {
        return engine::measureText(label.text(), label.font, label.size, label.width, label.align).height;
    };
    if (height() <= room) return;
    label.size = kLabelSmallSize;
    if (height() <= room) return;
    // Cut between lines, never through one, and ended with an ellipsis.
    clipToLines(label, room);
}

void addExitIcon(App& app, const qv::TextInput& input) {
    if (!input.panel) return;
    const engine::Bounds box = input.panel->contentBounds();
    // The panel may reach above the visible screen; the icon stays where it can be tapped.
    const double top = std::max(box.top, app.engine().metrics().TOPEDGE + app.engine().metrics().modWid);
    auto exit = input.group->newImage("common/pics/exit.png", box.right - 60, top + 60, 80, 80);
    exit->name = "exit";
    std::weak_ptr<engine::Group> link = input.group;
    exit->addTapListener([&app, link](engine::TapEvent&) {
        if (auto group = link.lock()) qv::remove(group.get());
        app.QV.overlays.cleanup.reset();
        return true;
    });
}

// Reorder: the label's row follows the finger vertically; on release the rule decides.
void attachReorder(const std::shared_ptr<Page>& page, engine::Text& label, const std::weak_ptr<engine::Group>& rowLink,
                   int position) {
    struct Drag {
        bool active = false;
        double startY = 0, lastY = 0;
    };
    auto drag = std::make_shared<Drag>();
    engine::Text* labelPtr = &label;
    label.addTouchListener([page, rowLink, position, drag, labelPtr](engine::TouchEvent& event) {
        auto row = rowLink.lock();
        if (!row) return true;
        App& app = page->app;
        switch (event.phase) {
        case engine::TouchPhase::Began:
            app.engine().setFocus(labelPtr, event.id);
            *drag = {true, row->y, event.y};
            break;
        case engine::TouchPhase::Moved:
            if (!drag->active) break;
            row->y += event.y - drag->lastY;
            drag->lastY = event.y;
            break;
        case engine::TouchPhase::Ended:
        case engine::TouchPhase::Cancelled: {
            if (!drag->active) break;
            drag->active = false;
            app.engine().clearFocus(event.id);
            std::vector<RowLabel> others;
            for (const RowRef& other : page->rows)
                if (auto otherRow = other.row.lock(); otherRow && other.position != position)
                    others.push_back({other.position, otherRow->y});
            const int target = reorderPosition(position, page->first, others, drag->startY, row->y);
            if (target == position) {
                row->y = drag->startY;
                break;
            }
            moveToPosition(app.dailyIndicators, position, target);
            qv::saveDataFile(app.QV, "indicators", app.dailyIndicators);
            reenterScene(app);
            break;
        }
        }
        return true;
    });
}

// The value text on one line in the page's value box: a value wider than the box takes a
// smaller size rather than breaking onto a second line.
void fitValue(engine::Text& value) {
    const double boxWidth = value.width;
    const double natural = engine::measureText(value.text(), value.font, kValueSize, 0, value.align).width;
    value.size = natural > boxWidth ? std::floor(kValueSize * boxWidth / natural * 0.98 * 10) / 10 : kValueSize;
}

// Typed entry on a numeric row: the number typed, rounded and limited, or a request for one.
void openTypedEntry(const std::shared_ptr<Page>& page, const std::string& name, double base, double max, bool round,
                    std::weak_ptr<engine::Text> valueLink, std::weak_ptr<engine::Group> knobLink, double knobLeft,
                    double knobWidth) {
    App& app = page->app;
    const engine::ScreenMetrics& m = app.engine().metrics();
    qv::TextInputParams params;
    auto shown = valueLink.lock();
    params.text = shown ? shown->text() : "";
    params.header = "Indicator value";
    params.selected = true;  // the first keystroke replaces the old value
    params.width = m.WIDTH / 5;
    params.fsize = app.BB.INPUTFSIZE;
    auto inputLink = std::make_shared<std::weak_ptr<engine::Group>>();
    params.rfcn = [&app, page, name, base, max, round, valueLink, knobLink, knobLeft, knobWidth,
                   inputLink](const std::string& text, bool) {
        auto input = inputLink->lock();
        const auto value = typedEntryValue(text, base, max, round);
        if (!value) {
            // Nothing is stored; the input stays open and says what it needs.
            if (input)
                for (const auto& child : input->children())
                    if (child->name == "header" && child->kind() == engine::Kind::Text)
                        static_cast<engine::Text&>(*child).setText("Please enter a number");
            return;
        }
        if (input) qv::remove(input.get());
        app.QV.overlays.cleanup.reset();
        const bool firstEntry = app.store.storeDayValue(name, qv::numberJson(*value)).firstEntry;
        if (auto v = valueLink.lock()) {
            v->setText(JournalStore::valueText(*value));
            fitValue(*v);
        }
        if (firstEntry) showDayRecorded(*page);
        if (auto knob = knobLink.lock()) knob->x = knobLeft + knobWidth * knobFraction(*value, base, max);
    };
    qv::TextInput input = qv::textInput(app.QV, params);
    input.group->name = "valueInput";
    *inputLink = input.group;
    // Held in cleanup, so the back key closes the input rather than leaving the app.
    app.QV.overlays.cleanup = input.group;
    addExitIcon(app, input);
}

void buildNumeric(const std::shared_ptr<Page>& pagePtr, engine::Group& row, Json& definition, const std::string& name,
                  bool recorded) {
    Page& page = *pagePtr;
    App& app = page.app;
    const double base = numberOr(definition, "baseVal", 0, definition);
    const double max = numberOr(definition, "max", 10, definition);
    const Json* roundFlag = qv::member(definition, "round");
    const bool round = roundFlag && roundFlag->is_boolean() && roundFlag->get<bool>();
    Json& list = dayList(app, name, 0);
    Json& entry = list[static_cast<size_t>(app.NUMDAY - 1)];
    if (entry.is_null()) entry = 0;
    if (!entry.is_number()) throw DataError("value is not a number");
    // The knob is fitted where it is drawn; the stored value stays as recorded, and its text
    // says what was recorded (a dash for a day without an entry).
    const double stored = entry.get<double>();
    const double v = std::clamp(stored, base, max);

    auto value = row.newText(recorded ? JournalStore::valueText(stored) : kNotRecordedText, kValueRight, 0,
                             app.QV.QVvars.labelFontR, kValueSize, page.valueWidth);
    value->anchorX = 1;
    value->align = engine::TextAlign::Right;
    fitValue(*value);
    value->name = "value:" + name;
    value->fill = divisionRgb(app, "odd", app.BB.DIV);
    page.valueTexts.emplace_back(name, value);

    qv::SliderParams params;
    params.width = page.trackRight() - kTrackLeft;
    params.xloc = (kTrackLeft + page.trackRight()) / 2;
    params.yloc = 0;
    params.start = knobFraction(v, base, max);
    params.lcolor = divisionRgb(app, "slideline", app.BB.DIV);
    params.bcolor = divisionRgb(app, "slidebutton", app.BB.DIV);
    params.bsize = kKnobRadius;
    params.knobName = "slider:" + name;
    std::weak_ptr<engine::Text> valueLink = value;
    std::weak_ptr<Page> pageLink = pagePtr;
    params.callBack = [&app, pageLink, name, base, max, round, valueLink](double f, bool released) {
        const double stored = sliderToValue(f, base, max, round);
        // A move that leaves the value as it is needs no write; the release always writes, so
        // the file holds what the screen shows when the finger lifts.
        Json* division = findDivision(app.BB.didata, app.BB.MONTH, app.BB.DIV);
        const Json* list = division ? qv::member(*division, name) : nullptr;
        const Json* current = list ? dayEntry(*list, app.NUMDAY) : nullptr;
        const bool same = current && current->is_number() && current->get<double>() == stored;
        bool firstEntry = false;
        if (!same || released)
            firstEntry = app.store.storeDayValue(name, qv::numberJson(stored)).firstEntry;
        else if ((firstEntry = app.store.markShownDay()))
            app.store.storeDayValue(name, qv::numberJson(stored));  // the first entry is written at once
        if (auto text = valueLink.lock()) {
            text->setText(JournalStore::valueText(stored));
            fitValue(*text);
        }
        if (auto shown = pageLink.lock(); shown && firstEntry) showDayRecorded(*shown);
    };
    qv::Slider slider = qv::slider(app.QV, params);
    row.insert(slider.group);

    std::weak_ptr<engine::Group> knobLink = slider.knob;
    const double left = slider.left, width = slider.width;
    value->addTapListener([pageLink, name, base, max, round, valueLink, knobLink, left, width](engine::TapEvent&) {
        if (auto shown = pageLink.lock()) openTypedEntry(shown, name, base, max, round, valueLink, knobLink, left, width);
        return true;
    });
}

void buildYesNo(const std::shared_ptr<Page>& pagePtr, engine::Group& row, const std::string& name) {
    App& app = pagePtr->app;
    Json& list = dayList(app, name, false);
    Json& entry = list[static_cast<size_t>(app.NUMDAY - 1)];
    if (entry.is_null()) entry = false;
    if (!entry.is_boolean()) throw DataError("yes/no value is not true or false");

    // The dash is a short bar on a square as large as the check mark, so the place to tap is
    // the same for both and stays within the row.
    auto dash = row.newGroup();
    dash->name = "dash:" + name;
    dash->x = kCheckX;
    auto pad = dash->newRect(0, 0, kCheckSize, kCheckSize);
    pad->alpha = 0;
    pad->isHitTestable = true;
    auto bar = dash->newRect(0, 0, kDashWidth, kDashHeight);
    bar->fill = divisionRgb(app, "odd", app.BB.DIV);
    auto check = row.newImage("common/pics/check.png", kCheckX, 0, kCheckSize, kCheckSize);
    check->name = "check:" + name;
    const bool yes = entry.get<bool>();
    dash->isVisible = !yes;
    check->isVisible = yes;

    std::weak_ptr<engine::Group> dashLink = dash;
    std::weak_ptr<engine::Image> checkLink = check;
    std::weak_ptr<Page> pageLink = pagePtr;
    auto toggle = [&app, pageLink, name, dashLink, checkLink](auto&) {
        Json* division = findDivision(app.BB.didata, app.BB.MONTH, app.BB.DIV);
        const Json* list = division ? qv::member(*division, name) : nullptr;
        const bool now = !isYes(list ? dayEntry(*list, app.NUMDAY) : nullptr);
        const bool firstEntry = app.store.storeDayValue(name, now).firstEntry;
        if (auto d = dashLink.lock()) d->isVisible = !now;
        if (auto c = checkLink.lock()) c->isVisible = now;
        if (auto shown = pageLink.lock(); shown && firstEntry) showDayRecorded(*shown);
        return true;
    };
    dash->addTapListener(toggle);
    check->addTapListener(toggle);
}

void buildRow(App& app, const std::shared_ptr<Page>& page, engine::Group& rows, int position, double y, int lastDay,
              const RecordedDays& recorded, const DefinitionPlaces& places) {
    auto row = rows.newGroup();
    row->y = y;
    page->rows.push_back({position, row});
    try {
        Json& definition = app.dailyIndicators[static_cast<size_t>(position - 1)];
        if (!definition.is_object() || !definition["name"].is_string()) throw DataError("not a definition");
        const std::string name = qv::textOr(qv::member(definition, "name"), "");
        row->name = "row:" + name;
        const std::string itype = itypeOf(definition);
        const bool numeric = itype == "numeric", yesno = itype == "yesno";
        if (numeric || yesno) setAllValues(app, places, name, itype, lastDay);

        auto label = row->newText(name, kLabelLeft, 0, app.QV.QVvars.labelFontR, kLabelSize, kLabelWidth);
        label->anchorX = 0;
        label->name = "label:" + name;
        label->fill = divisionRgb(app, position % 2 == 1 ? "odd" : "even", app.BB.DIV);
        fitLabel(*label, page->pitch);
        // The whole name, not the label's text, which a long name has cut.
        label->addTapListener([&app, name](engine::TapEvent&) {
            questionDetails(app, name);
            return true;
        });
        attachReorder(page, *label, row, position);

        if (numeric || yesno) {
            Json& division = ensureDivision(app.BB.didata, app.BB.MONTH, app.BB.DIV);
            if (const Json* list = qv::member(division, name); !list || !list->is_array())
                setAllValues(app, places, name, itype, lastDay);
        }
        if (numeric) buildNumeric(page, *row, definition, name, recorded.isRecorded(app.BB.MONTH, app.BB.DIV, name, app.NUMDAY));
        if (yesno) buildYesNo(page, *row, name);
    } catch (const std::exception&) {
        for (const auto& child : std::vector<engine::ObjectPtr>(row->children()))
            if (child->name.rfind("label:", 0) != 0) child->removeSelf();
        // On its plate the message reads over whatever background the user chose.
        const std::string& font = app.QV.QVvars.labelFontR;
        const double width = engine::measureText("Data error", font, 60, 0).width;
        auto plate = row->newRoundedRect(kSliderCentre, 0, width + 48, 84, 16);
        plate->name = "dataError-plate";
        plate->fill = colors::kErrorPlate;
        auto error = row->newText("Data error", kSliderCentre, 0, font, 60);
        error->name = "dataError";
        error->align = engine::TextAlign::Center;
        error->fill = colors::kWhite;
    }
}

void buildNote(App& app, engine::Group& rows, double top) {
    const engine::ScreenMetrics& m = app.engine().metrics();
    Json& division = ensureDivision(app.BB.didata, app.BB.MONTH, app.BB.DIV);
    Json& notes = division["notes"];
    if (!notes.is_array()) {
        notes = Json::array();
        for (int d = 1; d <= app.NUMDAY; ++d) notes.push_back("");
    }
    while (notes.size() < static_cast<size_t>(app.NUMDAY)) notes.push_back("");
    Json& note = notes[static_cast<size_t>(app.NUMDAY - 1)];
    if (!note.is_string()) note = note.is_null() ? Json("") : Json(qv::str(note));

    auto header = rows.newText("Notes", m.halfW, top, app.QV.QVvars.labelFontB, kNotesHeaderSize);
    header->name = "notesHeader";
    header->align = engine::TextAlign::Center;
    header->fill = divisionRgb(app, "notesText", app.BB.DIV);
    const double width = 0.75 * m.WIDTH, height = m.FULLHGT / 5;
    auto box = rows.newRect(m.halfW, top + 45, width, height);
    box->anchorY = 0;
    box->name = "notes";
    box->fill = divisionRgb(app, "notesBG", app.BB.DIV);
    auto text = rows.newText(note.get<std::string>(), m.halfW - width / 2 + 20, top + 60, app.QV.QVvars.labelFontR,
                             kNoteSize, width - 40);
    text->anchorX = 0;
    text->anchorY = 0;
    text->height = height - 30;
    text->name = "noteText";
    text->fill = divisionRgb(app, "notesText", app.BB.DIV);
    box->addTapListener([&app](engine::TapEvent&) {
        Json* shown = findDivision(app.BB.didata, app.BB.MONTH, app.BB.DIV);
        const Json* list = shown ? qv::member(*shown, "notes") : nullptr;
        const std::string old = qv::textOr(list ? dayEntry(*list, app.NUMDAY) : nullptr, "");
        APPgetText(app, "Notes", old, [&app](const std::string& saved) {
            qv::OverlaySlots::close(app.QV.overlays.QVpauseGroup);
            Json& notes = ensureDivision(app.BB.didata, app.BB.MONTH, app.BB.DIV)["notes"];
            if (!notes.is_array()) notes = Json::array();
            while (notes.size() < static_cast<size_t>(app.NUMDAY)) notes.push_back("");
            // Written at once, as a value is: a note must survive a crash or a killed app.
            app.store.storeDayNote(saved);
            reenterScene(app);
        });
        return true;
    });
}

double noteHeight(const engine::ScreenMetrics& m) { return m.FULLHGT / 5; }

// Below the title row, and below the division row when it is shown.
double rowsTop(App& app, const engine::ScreenMetrics& m) {
    const double titleY = homeTitleY(m);
    if (orderedDivisions(app.lobal).size() >= 2) return titleY + kDivisionRowDrop + 40 + kClearance;
    return titleY + 55 + kClearance;
}

// Above the swipe band when the page can be turned, else above the screen's bottom edge.
double rowsBottom(App& app, const engine::ScreenMetrics& m) {
    if (app.NUMPAGES >= 2) return m.BOTEDGE - kSwipeBandTop - kClearance;
    return m.BOTEDGE - m.modWid - 2 * kClearance;
}

// The box for the page's value texts: as wide as the widest value its numeric indicators can
// show (the maximum; with decimals, the widest number below it), within 100..240.
double widestValue(App& app, const PageRows& range) {
    double widest = kValueWidth;
    for (int position = range.first; position <= range.last; ++position) {
        const Json& definition = app.dailyIndicators[static_cast<size_t>(position - 1)];
        if (!definition.is_object() || itypeOf(definition) != "numeric") continue;
        const Json* maxField = qv::member(definition, "max");
        const double max = maxField ? qv::toNumber(*maxField).value_or(10) : 10;
        const Json* roundFlag = qv::member(definition, "round");
        const bool round = roundFlag && roundFlag->is_boolean() && roundFlag->get<bool>();
        std::vector<std::string> texts{JournalStore::valueText(max)};
        if (!round) texts.push_back(JournalStore::valueText(roundAsIndicator(std::floor(max) - 0.1, false)));
        for (const std::string& text : texts)
            widest = std::max(widest, engine::measureText(text, app.QV.QVvars.labelFontR, kValueSize, 0,
                                                          engine::TextAlign::Right).width + 4);
    }
    return std::min(widest, kValueMaxWidth);
}

}  // namespace

std::vector<engine::FontFace> pageFaces(const App& app, int page) {
    const int count = static_cast<int>(app.dailyIndicators.size());
    const int pages = numPages(count, app.QPERPAGE);
    std::vector<engine::FontFace> faces;
    if (!pageRows(page, pages, count, app.QPERPAGE).empty()) faces.push_back({app.QV.QVvars.labelFontR, kLabelSize});
    if (page < pages) return faces;
    faces.push_back({app.QV.QVvars.labelFontB, kNotesHeaderSize});
    // An empty note is not drawn.
    const Json* month = qv::member(app.BB.didata, app.BB.MONTH);
    const Json* division = month ? qv::member(*month, app.BB.DIV) : nullptr;
    const Json* notes = division ? qv::member(*division, "notes") : nullptr;
    if (!qv::textOr(notes ? dayEntry(*notes, app.NUMDAY) : nullptr, "").empty())
        faces.push_back({app.QV.QVvars.labelFontR, kNoteSize});
    return faces;
}

double homeTitleY(const engine::ScreenMetrics& m) { return m.TOPEDGE + 95 + m.modWid2; }

engine::GroupPtr reloadData(App& app, std::optional<int> pg) {
    qv::OverlaySlots::close(app.QV.overlays.APPsettingsGroup);
    const std::string current = app.currentMonth();
    if (app.BB.MONTH.empty()) app.BB.MONTH = current;
    if (app.NUMDAY < 1) app.NUMDAY = app.today();
    if (app.BB.DIV.empty()) app.BB.DIV = "R";
    if (app.BB.MONTH == current && app.NUMDAY > app.today()) app.NUMDAY = app.today();
    ensureDivision(app.BB.didata, app.BB.MONTH, app.BB.DIV);

    const engine::ScreenMetrics& m = app.engine().metrics();
    if (app.INDICOFF <= 0) app.INDICOFF = 0.06 * (m.FULLHGT - m.modWid2);
    const int page = pg.value_or(app.PAGENUM);
    const int count = static_cast<int>(app.dailyIndicators.size());
    const PageRows range = pageRows(page, app.NUMPAGES, count, app.QPERPAGE);
    const bool lastPage = page >= app.NUMPAGES;
    const auto monthDays = app.BB.monthMax.find(app.BB.MONTH);
    const int lastDay = app.BB.MONTH != current && monthDays != app.BB.monthMax.end() ? monthDays->second : app.today();

    engine::GroupPtr rows = engine::Group::make();
    rows->name = "rows";
    auto pageState = std::make_shared<Page>(app);
    pageState->first = range.first;
    pageState->valueWidth = widestValue(app, range);
    const double centre = (lastPage ? 0.40 : 0.475) * m.HEIGHT;
    const PageLayout layout = layoutPage(range.count(), lastPage, app.INDICOFF, centre, rowsTop(app, m),
                                         rowsBottom(app, m), noteHeight(m));
    pageState->pitch = layout.pitch;
    const RecordedDays recorded = app.store.recorded();
    const DefinitionPlaces places = definitionPlaces(app.dailyIndicators);
    for (int i = 0; i < range.count(); ++i)
        buildRow(app, pageState, *rows, range.first + i, layout.firstY + i * layout.pitch, lastDay, recorded, places);
    if (lastPage) buildNote(app, *rows, layout.noteTop);
    if (app.NUMPAGES >= 2) {
        engine::GroupPtr dots = qv::makeDots(app.QV, app.NUMPAGES, m.BOTEDGE - 45 - m.modWid, page);
        dots->name = "pageDots";
        rows->insert(dots);
    }
    return rows;
}

}  // namespace app
