// The day-divisions screen: how many divisions the day has, their names and start times, their
// order (a green name dragged to another row takes its data along), and saving them.
#include <array>
#include <memory>

#include "app/app.h"
#include "app/journal/day_divisions.h"
#include "app/journal/day_lists.h"
#include "app/journal/time_slots.h"
#include "app/screens/app_dialogs.h"
#include "app/screens/one_line_input.h"
#include "app/screens/text_fit.h"
#include "app/screens/fixed_colors.h"
#include "engine/engine.h"
#include "engine/render/text_layout.h"
#include "toolkit/colors.h"
#include "toolkit/dialogs.h"
#include "toolkit/display_ops.h"

namespace app {
namespace {

const engine::Color kGreen = colors::kInUse;
const engine::Color kWhite = colors::kWhite;
const engine::Color kGrey = colors::kDivisionsHint;

constexpr double kCountY = 440, kCountPitch = 150;
constexpr double kHeadY = 580, kFirstRowY = 700, kRowPitch = 150;
constexpr double kNameX = 60, kNameWidth = 520, kStartX = 720, kSwatchX = 950, kSwatchSize = 110;
constexpr double kTextSize = 50;

// A row's division: it moves with its row when dragged. Start times stay with positions.
struct Row {
    std::string key, name, swatch;
    bool inUse = false;
};

// The objects drawn at one row position.
struct RowSlot {
    std::shared_ptr<engine::Text> name, start;
    std::shared_ptr<engine::Rect> swatch;
};

// The working copy that the user edits; the journal takes the edits over only in finishSave. rows
// and starts have an entry for each of the MAXDIVS positions, of which the first count are shown,
// so lowering the count hides rows without losing what was typed in them. The display pointers are
// null until create has built them.
struct DivisionsScreen {
    explicit DivisionsScreen(App& a) : app(a) {}
    App& app;
    std::array<Row, MAXDIVS> rows;
    std::array<std::string, MAXDIVS> starts;
    int count = 1;
    // The user changed something since the screen last read the journal (or saved).
    bool edited = false;
    std::array<RowSlot, MAXDIVS> slots;
    std::array<std::shared_ptr<engine::Text>, MAXDIVS> countNumbers;
    std::shared_ptr<engine::Rect> countSquare;
};
using DivisionsPtr = std::shared_ptr<DivisionsScreen>;

// Position 0 lies at 700 and position 5 at 1450. The drag code uses the same function for the
// resting places it compares a dropped name with.
double rowY(int position) { return kFirstRowY + position * kRowPitch; }

template <typename Fn>
void onTap(engine::DisplayObject& object, Fn fn) {
    object.addTapListener([fn](engine::TapEvent&) {
        fn();
        return true;
    });
}

// The screen's state from the settings and the current month's records.
void readDivisions(DivisionsScreen& s) {
    App& app = s.app;
    const std::vector<std::string> working = divisionsInUse(qv::member(app.lobal, "orderedDivs")
                                                                ? app.lobal["orderedDivs"]
                                                                : Json::array());
    // The keys in use come first and the remaining keys fill up the list to MAXDIVS, so each
    // position has a key even when it is hidden.
    const std::vector<std::string> padded = paddedKeys(working);
    s.count = static_cast<int>(working.size());
    // Stays null when no background colours are stored; each row then takes its default swatch.
    const Json* backgrounds = nullptr;
    if (const Json* colors = qv::member(app.lobal, "colors")) backgrounds = qv::member(*colors, "background");
    for (int i = 0; i < MAXDIVS; ++i) {
        const std::string& key = padded[static_cast<size_t>(i)];
        Row& row = s.rows[static_cast<size_t>(i)];
        row.key = key;
        const Json* start = qv::member(app.BB.TIMEDIVS, key);
        // In use means that the journal has a start time for the key, not that the row is shown.
        // After the count goes from 2 to 3, the third row is visible but stays white and cannot be
        // dragged until finishSave marks it as in use.
        row.inUse = start != nullptr;
        s.starts[static_cast<size_t>(i)] = qv::textOr(row.inUse ? start : nullptr, defaultDivisionStart(key));
        row.name = defaultDivisionName(key);
        if (row.inUse) {
            // Asked for only when the key is in use, so that merely opening the screen makes no
            // record for the other keys.
            const Json& record = ensureDivision(app.BB.didata, app.currentMonth(), key);
            row.name = qv::textOr(qv::member(record, "timeDivName"), row.name);
        }
        row.swatch = qv::textOr(backgrounds ? qv::member(*backgrounds, key) : nullptr, defaultDivisionSwatch(i + 1));
    }
    // Whatever the settings hold, the day begins at midnight (the first time cannot be edited),
    // and the shown divisions start one after the other.
    s.starts[0] = "00:00";
    // The result is not looked at: the screen opens in either case, and save checks the order of
    // the times again before anything is stored.
    placeNewRows(s.starts, 1, s.count);
}

// Draws the rows' state into the fixed row positions.
void layOut(DivisionsScreen& s) {
    // Hidden rows are filled in too and then made invisible, so a later change of the count needs
    // nothing but another call of this function.
    for (int i = 0; i < MAXDIVS; ++i) {
        const Row& row = s.rows[static_cast<size_t>(i)];
        RowSlot& slot = s.slots[static_cast<size_t>(i)];
        const bool shown = i < s.count;
        slot.name->setText(row.name);
        // Cuts the drawn text only; row.name keeps the full name, which editName offers for
        // editing and finishSave stores.
        clipToLines(*slot.name, slot.name->height);
        slot.name->fill = row.inUse ? kGreen : kWhite;
        // A drag moves the name and the swatch away from their row, so both are put back here. The
        // start time is never moved and needs no reset.
        slot.name->y = rowY(i);
        slot.start->setText(s.starts[static_cast<size_t>(i)]);
        slot.start->fill = row.inUse ? kGreen : kWhite;
        const qv::RGBA c = qv::convHexColor(row.swatch);
        slot.swatch->fill = engine::Color{c.r, c.g, c.b, 1};
        slot.swatch->y = rowY(i);
        for (engine::DisplayObject* o : {static_cast<engine::DisplayObject*>(slot.name.get()),
                                         static_cast<engine::DisplayObject*>(slot.start.get()),
                                         static_cast<engine::DisplayObject*>(slot.swatch.get())})
            o->isVisible = shown;
    }
    // The count runs from 1, the array from 0; a count of 0 would index before its start.
    const auto& number = s.countNumbers[static_cast<size_t>(s.count - 1)];
    s.countSquare->x = number->x;
}

// The hidden rows follow the visible ones in the fixed key order, so the rows always read as
// the working list followed by the other keys.
void sortHiddenRows(DivisionsScreen& s) {
    std::vector<std::string> working;
    for (int i = 0; i < s.count; ++i) working.push_back(s.rows[static_cast<size_t>(i)].key);
    const std::vector<std::string> padded = paddedKeys(working);
    // Starts as a copy, so the visible rows stay as they are. Rows are looked up in s.rows while
    // sorted is written; sorting in place could overwrite a row that is still to be found.
    std::array<Row, MAXDIVS> sorted = s.rows;
    for (int i = s.count; i < MAXDIVS; ++i)
        for (const Row& row : s.rows)
            if (row.key == padded[static_cast<size_t>(i)]) sorted[static_cast<size_t>(i)] = row;
    s.rows = sorted;
}

// Raising the count from 2 to 4 asks placeNewRows for start times at positions 2 and 3; if that
// fails, the old count stays. Lowering it needs no check, as rows are only hidden.
void chooseCount(DivisionsScreen& s, int count) {
    // New rows start after the last one shown, never before it.
    if (count > s.count && !placeNewRows(s.starts, s.count, count)) {
        qv::alert(s.app.QV, "No room for another division",
                  "Each division starts after the one above it, and no hour of the day is left after " +
                      s.starts[static_cast<size_t>(s.count - 1)] + ".");
        return;
    }
    // Set before the two calls below, which both read it to tell visible rows from hidden ones.
    s.count = count;
    s.edited = true;
    sortHiddenRows(s);
    layOut(s);
}

// The answer goes to whatever row stands at this position when it arrives, as the position and not
// the key is captured.
void editName(const DivisionsPtr& s, int position) {
    App& app = s->app;
    qv::TextInputParams params;
    params.text = s->rows[static_cast<size_t>(position)].name;
    params.header = "Enter new value for\ntime slot name";
    params.width = 0.65 * app.engine().metrics().WIDTH;
    params.fsize = app.BB.INPUTFSIZE;
    std::weak_ptr<DivisionsScreen> link = s;
    openCustomInput(app, params, "divInput", [link, position](const std::string& text, const CustomInput& input) {
        auto screen = link.lock();
        if (!screen) return input.close();
        // A division without a name would show nothing on the home screen and the graphs: the
        // input stays open and asks for one.
        if (text.find_first_not_of(" \t\r\n") == std::string::npos) return input.sayInHeader("Enter a name for\nthe division");
        // A name with at least one visible character is stored just as typed, including spaces
        // around it.
        input.close();
        screen->rows[static_cast<size_t>(position)].name = text;
        screen->edited = true;
        layOut(*screen);
    });
}

void editStart(const DivisionsPtr& s, int position) {
    App& app = s->app;
    // The first row is refused before an input opens, which keeps the 00:00 that readDivisions
    // puts there.
    if (position == 0) {
        qv::alert(app.QV, "Must start at midnight", "The first time must be midnight, or 00:00.");
        return;
    }
    qv::TextInputParams params;
    params.text = s->starts[static_cast<size_t>(position)];
    params.header = "Enter new value for\nstart time";
    params.width = app.engine().metrics().WIDTH / 3;
    params.fsize = app.BB.INPUTFSIZE;
    std::weak_ptr<DivisionsScreen> link = s;
    openCustomInput(app, params, "divInput", [link, position](const std::string& text, const CustomInput& input) {
        auto screen = link.lock();
        if (!screen) return input.close();
        // A refused time changes nothing; the input stays open and says what it needs.
        switch (setStartTime(screen->starts, position, text, screen->count)) {
        case StartTimeChange::NotATime: return input.sayInHeader("Enter a time as HH:MM");
        case StartTimeChange::WouldGoBackwards: return input.sayInHeader("Start after the division above,\nbefore midnight");
        case StartTimeChange::Stored: break;
        }
        // Only a stored time comes this far; the other two outcomes returned with the input still
        // open.
        screen->edited = true;
        input.close();
        layOut(*screen);
    });
}

// The green name at position follows the finger with its swatch; on release the visible rows
// take their new order.
void attachDrag(const DivisionsPtr& s, int position) {
    // One drag's state, shared between the events of a touch. Moves and releases count only after
    // a Began on this name has set active.
    struct Drag {
        bool active = false;
        double lastY = 0;
    };
    auto drag = std::make_shared<Drag>();
    std::weak_ptr<DivisionsScreen> link = s;
    // A plain pointer, because the listener sits on this very text; a shared one would make the
    // text keep itself alive.
    engine::Text* namePtr = s->slots[static_cast<size_t>(position)].name.get();
    namePtr->addTouchListener([link, position, drag, namePtr](engine::TouchEvent& event) {
        auto screen = link.lock();
        if (!screen) return false;
        RowSlot& slot = screen->slots[static_cast<size_t>(position)];
        engine::Engine& engine = screen->app.engine();
        switch (event.phase) {
        case engine::TouchPhase::Began:
            // A division not yet saved cannot be dragged. Returning false leaves the touch
            // unclaimed.
            if (!screen->rows[static_cast<size_t>(position)].inUse) return false;
            // With the focus set, the name goes on receiving this touch after the finger has left
            // its box. The release has to clear it again, or later events of the touch would still
            // be bound to the name.
            engine.setFocus(namePtr, event.id);
            *drag = {true, event.y};
            slot.name->toFront();
            slot.swatch->toFront();
            break;
        case engine::TouchPhase::Moved:
            if (!drag->active) break;
            // Moves by the difference from the last event, so a name gripped off its centre does
            // not jump. Gripped at 860 in the row at 850 and pulled to 900, it lies at 890.
            slot.name->y += event.y - drag->lastY;
            slot.swatch->y = slot.name->y;
            drag->lastY = event.y;
            break;
        case engine::TouchPhase::Ended:
        case engine::TouchPhase::Cancelled: {
            // A cancelled touch is handled like a release: the name drops where it was last.
            if (!drag->active) break;
            drag->active = false;
            engine.clearFocus(event.id);
            std::vector<double> ys;
            // The resting places of the visible rows, including that of the dragged one, and not
            // where the objects are now.
            for (int i = 0; i < screen->count; ++i) ys.push_back(rowY(i));
            const std::vector<int> order = dropOrder(ys, position, slot.name->y);
            std::array<Row, MAXDIVS> moved = screen->rows;
            // order[i] is the old position of the row that moves to i: {1, 2, 0} lifts the second
            // and third rows by one and puts the first at the bottom. Reading from the untouched
            // rows while filling a copy keeps them from overwriting each other, and the hidden
            // rows stay in the copy as they were.
            for (size_t i = 0; i < order.size(); ++i) moved[i] = screen->rows[static_cast<size_t>(order[i])];
            screen->rows = moved;
            screen->edited = true;
            // Also snaps the dropped name and swatch to their row, even when the order did not
            // change.
            layOut(*screen);
            break;
        }
        }
        return true;
    });
}

// Stores the working copy and leaves for the home screen. The hidden rows are handed over as well,
// with the count telling where the used ones end. save calls this after its checks, directly or
// from the "Yes" of the question.
void finishSave(const DivisionsPtr& s) {
    App& app = s->app;
    std::vector<DivisionRow> rows;
    for (int i = 0; i < MAXDIVS; ++i) {
        const Row& row = s->rows[static_cast<size_t>(i)];
        rows.push_back({row.key, row.name, s->starts[static_cast<size_t>(i)], row.swatch});
    }
    // Can change the keys in rows, which is why they are copied back after saving. When it fails,
    // the function returns before anything is saved, and the edits stay on the screen.
    if (!giveFreshKeys(app, rows, s->count)) {
        qv::alert(app.QV, "No division left",
                  "Earlier months keep data under all six divisions, so no new one can be added this month.");
        return;
    }
    // This screen tells a failure in its own words; the files wait for the next save as any other.
    const bool written = app.QV.saveToldByCaller([&] { return saveDivisions(app, rows, s->count); });
    // The shown rows are now the ones in use and turn green; the rest lose that mark.
    for (int i = 0; i < MAXDIVS; ++i) {
        s->rows[static_cast<size_t>(i)].key = rows[static_cast<size_t>(i)].key;
        s->rows[static_cast<size_t>(i)].inUse = i < s->count;
    }
    // Cleared even when a file could not be written, as the divisions are already in use; the next
    // visit then reads the journal again.
    s->edited = false;
    layOut(*s);
    // Sent after saving, so that listeners find the new divisions in place.
    app.engine().dispatchEvent("changeTimeDiv");
    // The key held here may no longer belong to a division in use.
    app.BB.DIV.clear();
    app.nav.goHome();
    if (!written)
        qv::alert(app.QV, "Not saved",
                  app.QV.withSaveFailure("The divisions are in use, but not every file could be written.") +
                      " They are written again at the next save that works and when the journal is put away.");
}

// Checks the start times before asking about deletion, so the user never confirms a loss for a
// save that is then refused.
void save(const DivisionsPtr& s) {
    App& app = s->app;
    if (!startsIncrease(s->starts, s->count)) {
        qv::alert(app.QV, "Start times out of order",
                  "Each division must start after the one above it. Change the start times, then save.");
        return;
    }
    // The number of divisions the journal holds now, taken as 0 when the start times are not an
    // object.
    const size_t inUse = app.BB.TIMEDIVS.is_object() ? app.BB.TIMEDIVS.size() : 0;
    std::weak_ptr<DivisionsScreen> link = s;
    // Asks only when there are fewer divisions than before: going from 4 to 3 brings up the
    // question, while 3 to 3 or 3 to 5 saves at once. "No" leaves the edits on the screen.
    if (static_cast<size_t>(s->count) < inUse) {
        areYouSure(app, "This month's data in eliminated divisions will be permanently deleted. Earlier months keep "
                        "theirs.", [link] {
            if (auto screen = link.lock()) finishSave(screen);
        });
        return;
    }
    finishSave(s);
}

// Text is centred on x; a caller that wants it to start at x sets anchorX to 0 afterwards.
std::shared_ptr<engine::Text> addLabel(App& app, engine::Group& view, const std::string& text, double x, double y,
                                       double size, const engine::Color& fill, bool bold = false) {
    auto t = view.newText(text, x, y, bold ? app.QV.QVvars.labelFontB : app.QV.QVvars.labelFontR, size);
    t->align = engine::TextAlign::Center;
    t->fill = fill;
    return t;
}

void buildCountRow(const DivisionsPtr& s, engine::Group& view) {
    App& app = s->app;
    const double mid = app.engine().metrics().halfW;
    addLabel(app, view, "Number of time periods", mid, kCountY - 110, 50, kWhite);
    // Made before the numbers so that it lies behind them; layOut moves it to the chosen one.
    s->countSquare = view.newRect(mid, kCountY, 115, 115);
    s->countSquare->fill = colors::kCountSquare;
    s->countSquare->name = "div:count-square";
    std::weak_ptr<DivisionsScreen> link = s;
    for (int n = 1; n <= MAXDIVS; ++n) {
        // Subtracting 3.5 centres six numbers on mid: 1 lies at mid - 375 and 6 at mid + 375.
        auto number = addLabel(app, view, std::to_string(n), mid + (n - 3.5) * kCountPitch, kCountY, 64, kWhite, true);
        number->name = "div:count-" + std::to_string(n);
        // The whole square around the digit takes the tap, not only the digit's own box.
        auto target = view.newRect(number->x, kCountY, 130, 130);
        // Fully transparent, so it has to be marked as hit-testable to receive taps. At 130 wide
        // with a pitch of 150, neighbouring targets stay 20 apart.
        target->fill = engine::Color{0, 0, 0, 0};
        target->isHitTestable = true;
        onTap(*target, [link, n] { if (auto x = link.lock()) chooseCount(*x, n); });
        s->countNumbers[static_cast<size_t>(n - 1)] = number;
    }
}

void buildRows(const DivisionsPtr& s, engine::Group& view) {
    App& app = s->app;
    auto head = addLabel(app, view, "Division", kNameX, kHeadY, 44, kGrey, true);
    head->anchorX = 0;
    addLabel(app, view, "Start time", kStartX, kHeadY, 44, kGrey, true);
    addLabel(app, view, "Color", kSwatchX, kHeadY, 44, kGrey, true);
    std::weak_ptr<DivisionsScreen> link = s;
    // The height of one text line, given to each name below; layOut reads it back from the object
    // as the limit for clipping.
    const double lineHeight = engine::measureText("Ag", app.QV.QVvars.labelFontR, kTextSize, 0, engine::TextAlign::Left).height;
    for (int i = 0; i < MAXDIVS; ++i) {
        RowSlot& slot = s->slots[static_cast<size_t>(i)];
        const std::string n = std::to_string(i + 1);
        slot.start = addLabel(app, view, "", kStartX, rowY(i), kTextSize, kWhite);
        slot.start->name = "div:start-" + n;
        // The tap is tied to the position and not to a division, which suits start times, as they
        // stay put when rows are dragged.
        onTap(*slot.start, [link, i] { if (auto x = link.lock()) editStart(x, i); });
        slot.swatch = view.newRect(kSwatchX, rowY(i), kSwatchSize, kSwatchSize);
        slot.swatch->name = "div:swatch-" + n;
        slot.swatch->stroke = kWhite;
        slot.swatch->strokeWidth = 3;
        // A long name is cut to the first line of its column.
        slot.name = view.newText("", kNameX, rowY(i), app.QV.QVvars.labelFontR, kTextSize, kNameWidth);
        slot.name->anchorX = 0;
        slot.name->height = lineHeight;
        slot.name->name = "div:name-" + n;
        onTap(*slot.name, [link, i] { if (auto x = link.lock()) editName(x, i); });
        // Needs slot.name in place, since it adds its listener to that text. The same name thus
        // answers a tap by opening the editor and a drag by moving its row.
        attachDrag(s, i);
    }
}

void create(const DivisionsPtr& s, engine::Group& view) {
    App& app = s->app;
    const engine::ScreenMetrics& m = app.engine().metrics();
    auto background = view.newRect(m.halfW, m.halfH, 1.2 * m.FULLWID, 1.2 * m.FULLHGT);
    background->fill = colors::kBlack;
    const double titleY = m.TOPEDGE + 110 + m.modWid;
    addLabel(app, view, "Set Divisions of Your Day", m.halfW, titleY, 60, kWhite, true);
    auto help = view.newImage("common/pics/help_icon.png", m.LEFTEDGE + 75 + m.modWid, titleY, 100, 100);
    help->name = "div:help";
    onTap(*help, [&app] { qv::alertBig(app.QV, "Help for Time Divisions", divisionsHelpText()); });
    auto exit = view.newImage("common/pics/exit.png", m.RIGHTEDGE - 75 - m.modWid, titleY, 100, 100);
    exit->name = "div:exit";
    onTap(*exit, [&app] { app.nav.goHome(); });

    // Fills the rows before anything shows them; layOut at the end needs both this state and the
    // objects that the two build functions make.
    readDivisions(*s);
    buildCountRow(s, view);
    buildRows(s, view);
    auto hint = addLabel(app, view, "to change a division name, tap it\nto change a start time, tap it", m.halfW,
                         rowY(MAXDIVS) + 40, 40, kGrey);
    hint->width = 0.8 * m.WIDTH;
    std::weak_ptr<DivisionsScreen> link = s;
    auto saveIcon = view.newImage("pics/correctCircle.png", m.RIGHTEDGE - 110 - m.modWid, m.BOTEDGE - 110 - m.modWid,
                                  150, 150);
    saveIcon->name = "div:save";
    onTap(*saveIcon, [link] { if (auto x = link.lock()) save(x); });
    layOut(*s);
}

}  // namespace

void registerDivisionsScreen(App& app) {
    // The callbacks share this one object, so unsaved edits outlast a visit to another screen.
    auto screen = std::make_shared<DivisionsScreen>(app);
    app.nav.addScene(screen::divisions, {
        .create = [screen](engine::Group& view) { create(screen, view); },
        .show = [screen](engine::Group&, engine::ScenePhase phase) {
            // Unsaved edits stay on the screen; without any, it shows the journal as it is now
            // (a restore or the colour screen may have changed it since).
            if (phase == engine::ScenePhase::Will && !screen->edited && screen->countSquare) {
                // Reached only once create has made countSquare, because layOut uses the objects
                // built there.
                readDivisions(*screen);
                sortHiddenRows(*screen);
                layOut(*screen);
            }
            // The spinner goes off in the did phase, when the scene has fully arrived.
            if (phase == engine::ScenePhase::Did) qv::spinner(screen->app.QV, false);
        },
        .hide = {},
        .destroy = {},
    });
}

}  // namespace app
