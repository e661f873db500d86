// The colour screen: the twelve colour slots of one division on two pages, the division arrows,
// and the palette that sets a slot's colour from 60 squares or from a typed HTML code.
#include <algorithm>
#include <map>
#include <memory>

#include "app/app.h"
#include "app/journal/color_choice.h"
#include "app/journal/day_divisions.h"
#include "app/journal/day_lists.h"
#include "app/screens/division_colors.h"
#include "app/screens/one_line_input.h"
#include "app/screens/text_fit.h"
#include "engine/engine.h"
#include "engine/render/text_layout.h"
#include "toolkit/colors.h"
#include "toolkit/display_ops.h"
#include "toolkit/page_dots.h"

namespace app {
namespace {

const engine::Color kBlack{0, 0, 0, 1};
const engine::Color kWhite{1, 1, 1, 1};
const engine::Color kGrey{0.7, 0.7, 0.7, 1};
constexpr int64_t kSlideMs = 600;
constexpr double kFirstSlotY = 560, kSlotPitch = 170, kSwatchSize = 130;
constexpr double kPaletteSquare = 120, kPalettePitch = 138;

// State shared by the functions below, made once at registration and held by the scene callbacks.
// The display pointers are null until create has run, so whatever draws relies on that order.
// pages holds both pageGroups side by side and moves as one; swatches covers the slots of both
// pages, so a division change repaints the hidden page too.
struct ColorScreen {
    explicit ColorScreen(App& a) : app(a) {}
    App& app;
    std::string division = "R";  // the division whose colours are shown
    int page = 1;
    std::shared_ptr<engine::Rect> background;
    std::shared_ptr<engine::Text> divName;
    engine::ObjectPtr prev, next;
    engine::GroupPtr pages, dots;
    engine::GroupPtr pageGroups[2];
    std::map<std::string, std::shared_ptr<engine::Rect>> swatches;
};
using ColorPtr = std::shared_ptr<ColorScreen>;

template <typename Fn>
void onTap(engine::DisplayObject& object, Fn fn) {
    object.addTapListener([fn](engine::TapEvent&) {
        fn();
        return true;
    });
}

engine::Color colorOf(const std::string& code) {
    const qv::RGBA c = qv::convHexColor(code);
    return engine::Color{c.r, c.g, c.b, 1};
}

// The keys in use, in the order of the settings; a missing setting is passed on as an empty array.
// show calls front() on the result, so it must hold at least one key.
std::vector<std::string> ordered(App& app) {
    return divisionsInUse(qv::member(app.lobal, "orderedDivs") ? app.lobal["orderedDivs"] : Json::array());
}

// The name stored in the month's record wins. Without one, a day with fewer than two divisions
// reads "All day"; otherwise the key's default name is shown.
std::string divisionName(App& app, const std::string& key) {
    if (Json* record = findDivision(app.BB.didata, app.BB.MONTH, key))
        if (const Json* name = qv::member(*record, "timeDivName"); name && name->is_string()) return name->get<std::string>();
    return ordered(app).size() < 2 ? "All day" : defaultDivisionName(key);
}

// Every slot without a colour for the division gets its default; the swatches and the screen's
// background show the division's colours.
void refresh(ColorScreen& s) {
    // A slot that has no swatch is still looked up, because divisionColor stores the missing
    // default as a side effect.
    for (const std::string& slot : s.app.BB.colorOrder)
        if (auto it = s.swatches.find(slot); it != s.swatches.end())
            it->second->fill = colorOf(divisionColor(s.app, slot, s.division));
        else
            divisionColor(s.app, slot, s.division);
    s.background->fill = divisionRgb(s.app, "background", s.division);
}

// Redraws what depends on the division or the page. The arrows show only on page 1 and where
// divisionArrowsFor reports a neighbour, so turnPage calls this as well. The name's height, fixed
// in create to one line, is the limit handed to clipToLines.
void showDivision(ColorScreen& s) {
    const DivisionArrowsShown arrows = divisionArrowsFor(ordered(s.app), s.division);
    s.prev->isVisible = arrows.previous && s.page == 1;
    s.next->isVisible = arrows.next && s.page == 1;
    s.divName->setText(divisionName(s.app, s.division));
    clipToLines(*s.divName, s.divName->height);
    refresh(s);
}

void stepDivision(ColorScreen& s, int direction) {
    s.division = adjacentDivision(ordered(s.app), s.division, direction);
    showDivision(s);
}

void placeDots(ColorScreen& s, engine::Group& view) {
    qv::remove(s.dots);
    s.dots = qv::makeDots(s.app.QV, 2, s.app.engine().metrics().BOTEDGE - 70, s.page);
    view.insert(s.dots);
}

// Only the page in view is shown, where it belongs.
void showPage(ColorScreen& s) {
    // Page 2 is built one FULLWID to the right, so moving the group to -FULLWID brings it into
    // view: a label at FULLWID + 80 then appears at 80.
    s.pages->x = s.page == 1 ? 0 : -s.app.engine().metrics().FULLWID;
    for (int page = 1; page <= 2; ++page) s.pageGroups[page - 1]->isVisible = page == s.page;
}

// Flips between the two pages. s->page changes first, because the slide's target, the dots and the
// arrows are worked out from it.
void turnPage(const ColorPtr& s, engine::Group& view) {
    s->page = s->page == 1 ? 2 : 1;
    const engine::ScreenMetrics& m = s->app.engine().metrics();
    // A swipe within the 600 ms of an earlier slide would otherwise leave two transitions pulling
    // the group to opposite sides.
    s->app.engine().transitions().cancelAll(s->pages.get());
    // showPage left one group hidden; both must be visible while they slide past.
    for (const auto& group : s->pageGroups) group->isVisible = true;
    // The page slid away is hidden once out of sight, so nothing off the screen takes a tap.
    std::weak_ptr<ColorScreen> link = s;
    engine::TransitionParams slide;
    slide.timeMs = kSlideMs;
    slide.x = s->page == 1 ? 0.0 : -m.FULLWID;
    slide.onComplete = [link] {
        if (auto x = link.lock()) showPage(*x);
    };
    s->app.engine().transitions().to(s->pages, std::move(slide));
    placeDots(*s, view);
    showDivision(*s);
}

void closePalette(App& app) { Navigator::close(app.QV.overlays.APPdetailsGroup); }

// Writes lobal.colors[slot][division], the entry divisionColor reads, then repaints. The division
// is read at this moment, not when the palette was opened.
void storeColor(const ColorPtr& s, const std::string& slot, const std::string& code) {
    objectMember(objectMember(s->app.lobal, "colors"), slot)[s->division] = code;
    closePalette(s->app);
    refresh(*s);
}

// Opens the input over the palette with the current code filled in. The text entered goes through
// storeColor, which closes the palette too.
void typeCode(const ColorPtr& s, const std::string& slot) {
    App& app = s->app;
    qv::TextInputParams params;
    params.text = divisionColor(app, slot, s->division);
    params.header = "Indicator value";
    params.width = app.engine().metrics().WIDTH / 2;
    params.fsize = app.BB.INPUTFSIZE;
    std::weak_ptr<ColorScreen> link = s;
    openCustomInput(app, params, "colorInput", [link, slot](const std::string& text, const CustomInput& input) {
        input.close();
        // A code is kept as the journal writes codes ("#ff0000" as FF0000); anything else is kept as
        // typed and paints black.
        const std::string code = qv::storedHexColor(text);
        if (auto screen = link.lock()) storeColor(screen, slot, code.empty() ? text : code);
    });
}

// Builds the palette as an overlay above the screen. Its taps hold the screen by shared pointer;
// that makes no cycle, since the layer is placed in the overlay slot and ColorScreen keeps no
// pointer to it.
void openPalette(const ColorPtr& s, const std::string& slot) {
    App& app = s->app;
    const engine::ScreenMetrics& m = app.engine().metrics();
    auto layer = qv::defaultParent(app.QV).newGroup();
    layer->name = "palette";
    Navigator::place(app.QV.overlays.APPdetailsGroup, layer);
    auto sheet = layer->newRect(m.halfW, m.halfH, 1.2 * m.FULLWID, 1.2 * m.FULLHGT);
    sheet->fill = kBlack;
    // The sheet reports touches and taps as handled, so that neither reaches the swatches and the
    // swipe band beneath it.
    sheet->addTouchListener([](engine::TouchEvent&) { return true; });
    sheet->addTapListener([](engine::TapEvent&) { return true; });

    const double titleY = m.TOPEDGE + 110 + m.modWid;
    const auto label = app.BB.colorNames.count(slot) ? app.BB.colorNames.at(slot) : slot;
    auto title = layer->newText("Color for " + label, m.halfW, titleY, app.QV.QVvars.labelFontB, 54);
    title->align = engine::TextAlign::Center;
    title->fill = kWhite;
    auto exit = layer->newImage("common/pics/exit.png", m.RIGHTEDGE - 75 - m.modWid, titleY, 100, 100);
    exit->name = "palette:exit";
    onTap(*exit, [s] {
        closePalette(s->app);
        refresh(*s);
    });

    const std::vector<std::string>& palette = colorPalette();
    const double top = titleY + 160;
    for (size_t i = 0; i < palette.size(); ++i) {
        // Six columns centred on halfW, rows by whole-number division: i = 8 falls in column 2,
        // row 1, at halfW - 69 and top + 138.
        const double x = m.halfW + (static_cast<double>(i % 6) - 2.5) * kPalettePitch;
        const double y = top + static_cast<double>(i / 6) * kPalettePitch;
        auto square = layer->newRect(x, y, kPaletteSquare, kPaletteSquare);
        const std::string stored = paletteStoredColor(palette[i]);
        square->name = "palette:" + stored;
        square->fill = colorOf(stored);
        square->stroke = engine::Color{0.4, 0.4, 0.4, 1};
        square->strokeWidth = 2;
        onTap(*square, [s, slot, stored] { storeColor(s, slot, stored); });
    }

    // Sixty squares fill ten rows, the last centred at top + 1242 with its lower edge at top +
    // 1302; the code line sits below them at top + 1390.
    const double codeY = top + 10 * kPalettePitch + 10;
    auto codeLabel = layer->newText("Color in HTML code: ", m.halfW - 40, codeY, app.QV.QVvars.labelFontR, 48);
    codeLabel->align = engine::TextAlign::Right;
    codeLabel->anchorX = 1;
    codeLabel->name = "palette:code-label";
    auto code = layer->newText(divisionColor(app, slot, s->division), m.halfW - 30, codeY, app.QV.QVvars.labelFontB, 48,
                               0.45 * m.WIDTH);
    code->anchorX = 0;
    code->height = 60;
    code->name = "palette:code";
    auto hint = layer->newText("(tap to change color by html code,\ninvalid codes will result in black)", m.halfW,
                               codeY + 110, app.QV.QVvars.labelFontR, 40);
    hint->align = engine::TextAlign::Center;
    hint->name = "palette:code-hint";
    for (const auto& text : {codeLabel, code, hint}) {
        text->fill = kGrey;
        onTap(*text, [s, slot] { typeCode(s, slot); });
    }
    // Has to follow the loop, which painted the code grey like its label and hint.
    code->fill = kWhite;
}

// Lays both pages out in one group, page 2 shifted by FULLWID, so that turning a page is a single
// move of that group. The swatches get no fill here; refresh paints them when the screen is shown.
void buildPages(const ColorPtr& s, engine::Group& view) {
    App& app = s->app;
    const engine::ScreenMetrics& m = app.engine().metrics();
    s->pages = view.newGroup();
    s->pages->name = "color:pages";
    for (int page = 1; page <= 2; ++page) {
        const std::vector<std::string> slots = slotsOfPage(app.BB.colorOrder, page);
        const double offset = (page - 1) * m.FULLWID;
        engine::Group& group = *(s->pageGroups[page - 1] = s->pages->newGroup());
        for (size_t i = 0; i < slots.size(); ++i) {
            const std::string& slot = slots[i];
            const double y = kFirstSlotY + static_cast<double>(i) * kSlotPitch;
            const auto label = app.BB.colorNames.count(slot) ? app.BB.colorNames.at(slot) : slot;
            auto text = group.newText(label, offset + 80, y, app.QV.QVvars.labelFontR, 50);
            text->anchorX = 0;
            text->fill = kWhite;
            auto swatch = group.newRect(offset + m.WIDTH - 160, y, kSwatchSize, kSwatchSize);
            swatch->name = "color:slot:" + slot;
            swatch->stroke = kWhite;
            swatch->strokeWidth = 3;
            // The swatch is held by ColorScreen and holds this listener, so a shared pointer here
            // would form a cycle that keeps both alive.
            std::weak_ptr<ColorScreen> link = s;
            onTap(*swatch, [link, slot] { if (auto x = link.lock()) openPalette(x, slot); });
            s->swatches[slot] = swatch;
        }
    }
}

// Later objects lie over earlier ones: the background, the black band, then texts, pages and dots.
// The division's name, the arrows' visibility and the colours are left to showDivision, which show
// calls.
void create(const ColorPtr& s, engine::Group& view) {
    App& app = s->app;
    const engine::ScreenMetrics& m = app.engine().metrics();
    s->background = view.newRect(m.halfW, m.halfH, 1.2 * m.FULLWID, 1.2 * m.FULLHGT);
    s->background->name = "color:background";
    // The black band from just below the top edge takes the page swipes.
    const double bandTop = m.TOPEDGE + 24;
    // Centre and height come from the same two edges, bandTop and a bottom 0.1 FULLHGT past
    // BOTEDGE. The division's background colour stays visible only above the band.
    auto band = view.newRect(m.halfW, (bandTop + m.BOTEDGE + 0.1 * m.FULLHGT) / 2, 1.2 * m.FULLWID,
                             m.BOTEDGE + 0.1 * m.FULLHGT - bandTop);
    band->name = "color:band";
    band->fill = kBlack;
    std::weak_ptr<ColorScreen> link = s;
    engine::Group* viewPtr = &view;
    band->addTouchListener([link, viewPtr](engine::TouchEvent& event) {
        auto screen = link.lock();
        if (!screen) return false;
        // The whole horizontal travel is judged once, on release; turnPage flips, so the swipe's
        // direction is not passed on.
        if (event.phase == engine::TouchPhase::Ended && turnsPage(event.x - event.xStart, screen->app.engine().metrics().WIDTH))
            turnPage(screen, *viewPtr);
        return true;
    });

    const double titleY = m.TOPEDGE + 120 + m.modWid, divY = titleY + 120;
    auto title = view.newText("Tap a color to change it", m.halfW, titleY, app.QV.QVvars.labelFontB, 60);
    title->align = engine::TextAlign::Center;
    title->fill = kWhite;
    // A long name keeps to one line between the arrows.
    s->divName = view.newText("", m.halfW, divY, app.QV.QVvars.labelFontR, 56, 520);
    s->divName->height = engine::measureText("Ag", app.QV.QVvars.labelFontR, 56, 0, engine::TextAlign::Center).height;
    s->divName->name = "color:div-name";
    s->divName->align = engine::TextAlign::Center;
    s->divName->fill = kWhite;
    s->prev = view.newImage("pics/arrow.png", m.halfW - 330, divY, 80, 80);
    s->prev->rotation = -90;
    s->prev->name = "color:div-prev";
    onTap(*s->prev, [link] { if (auto x = link.lock()) stepDivision(*x, -1); });
    s->next = view.newImage("pics/arrow.png", m.halfW + 330, divY, 80, 80);
    s->next->rotation = 90;
    s->next->name = "color:div-next";
    onTap(*s->next, [link] { if (auto x = link.lock()) stepDivision(*x, +1); });
    auto back = view.newImage("common/pics/back_arrow_icon2.png", m.LEFTEDGE + 75 + m.modWid, titleY, 100, 100);
    back->name = "color:back";
    onTap(*back, [&app] { app.nav.goHome(); });

    buildPages(s, view);
    // Needs the groups made by buildPages, and hides the page that is not in use.
    showPage(*s);
    placeDots(*s, view);
}

void show(const ColorPtr& s) {
    App& app = s->app;
    // Each visit starts from the division in use; the page stays as it was left.
    const std::vector<std::string> divisions = ordered(app);
    // app.BB.DIV can name a division that is no longer in use, and saving the divisions clears it;
    // the first division is then taken and written back below.
    s->division = std::find(divisions.begin(), divisions.end(), app.BB.DIV) != divisions.end() ? app.BB.DIV
                                                                                                : divisions.front();
    app.BB.DIV = s->division;
    showDivision(*s);
    qv::spinner(app.QV, false);
}

}  // namespace

void registerColorScreen(App& app) {
    // One ColorScreen lives as long as the scene's callbacks, which is how the page survives
    // between visits.
    auto screen = std::make_shared<ColorScreen>(app);
    app.nav.addScene(screen::colors, {
        .create = [screen](engine::Group& view) { create(screen, view); },
        .show = [screen](engine::Group&, engine::ScenePhase phase) {
            // The will phase comes before the scene is in view, so the colours are ready when it
            // appears.
            if (phase == engine::ScenePhase::Will) show(screen);
        },
        .hide = {},
        .destroy = {},
    });
}

}  // namespace app
