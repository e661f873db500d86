/*
 * Shows two columns of indicators, moves a touched item between them and stores the resulting
 * order. sortIndicators fills the columns' data and build lays out the panel; from then on a tap
 * changes the data and fillColumn draws both tables again from it. saveOrder writes the list,
 * reads it back and puts it into app.dailyIndicators before close runs the completion, so the
 * completion sees the new order. The state of one opening sits in a shared OrderPanel, which the
 * exit icon's listener keeps alive while the other handlers hold weak links.
 */
#include "app/screens/order_panel.h"

#include <memory>

#include "app/app.h"
#include "app/journal/indicator_order.h"
#include "app/lifecycle/exit_and_restart.h"
#include "app/screens/text_fit.h"
#include "app/screens/fixed_colors.h"
#include "engine/engine.h"
#include "engine/render/text_layout.h"
#include "engine/widgets/table_view.h"
#include "toolkit/dialogs.h"
#include "toolkit/display_ops.h"
#include "toolkit/saveload.h"
#include "toolkit/text_button.h"
#include "toolkit/touch_cover.h"

namespace app {
namespace {

const engine::Color kPanel = colors::kOrderPanel;
const engine::Color kItem = colors::kOrderItem;
const engine::Color kWhite = colors::kWhite;
// kItemHeight is both the height of the item rows and the margin showRowsInView reckons with, so
// the two change together.
constexpr double kItemHeight = 100, kSeparatorHeight = 5, kTitleHeight = 100;
constexpr double kNameSize = 40;

// Owns its tables but refers weakly to its group: the group's exit listener owns this state, and a
// strong pointer back would keep both alive for good.
struct OrderPanel {
    explicit OrderPanel(App& a) : app(a) {}
    App& app;
    OrderColumns columns;
    std::function<void()> rtnf;
    std::weak_ptr<engine::Group> group;
    std::shared_ptr<engine::TableView> currentTable, chosenTable;
    // Set by the first close, so that a second one does not run rtnf again.
    bool closed = false;
};
using PanelPtr = std::shared_ptr<OrderPanel>;

// A definition without a name gives an empty label; its row is still there and can be touched.
std::string nameOf(const Json& definition) { return qv::textOr(qv::member(definition, "name"), ""); }

void close(const PanelPtr& p) {
    if (p->closed) return;
    p->closed = true;
    App& app = p->app;
    // The slot is cleared through the navigator only while it holds this panel. If something else
    // has taken the slot, the group just removes itself and the newcomer stays.
    if (auto group = p->group.lock(); group && app.QV.overlays.APPdetailsGroup == group)
        Navigator::close(app.QV.overlays.APPdetailsGroup);
    else if (group)
        group->removeSelf();
    if (p->rtnf) p->rtnf();
}

void fillColumn(const PanelPtr& p, bool chosen);

// Only the rows in or near the column's frame are drawn; a long list costs no more than a short one.
void showRowsInView(engine::TableView& table) {
    // The range reaches one item beyond the frame on both sides. Scrolled to 500 in a table 700
    // high it runs from 400 to 1300: a row at 350 ends at 450 and is shown, one at 300 ends at 400
    // and is hidden. Separators are reckoned as if they had an item's height, which can only show
    // them a little early.
    const double from = table.scrollY() - kItemHeight, to = table.scrollY() + table.height() + kItemHeight;
    for (size_t i = 0; i < table.numRows(); ++i) {
        engine::Group* row = table.rowGroup(i);
        const double top = table.rowTop(i);
        row->isVisible = top < to && top + kItemHeight > from;
    }
}

// A touched item goes to the end of the other column; both columns are drawn again where they
// were scrolled to.
void touchItem(const PanelPtr& p, bool chosen, size_t index) {
    // index counts items in the touched column, not table rows; the tap handler has converted it.
    moveOrderItem(p->columns, chosen, index);
    fillColumn(p, false);
    fillColumn(p, true);
}

// Builds one column anew from its list. The scroll position is read before the rows are deleted
// and set again once the new ones are in.
void fillColumn(const PanelPtr& p, bool chosen) {
    engine::TableView& table = chosen ? *p->chosenTable : *p->currentTable;
    const std::vector<Json>& items = chosen ? p->columns.chosen : p->columns.current;
    const std::string prefix = chosen ? "order:new:" : "order:current:";
    const double scrolled = table.scrollY();
    const std::string font = p->app.QV.QVvars.labelFontR;
    const double lineHeight = engine::measureText("Ag", font, kNameSize, 0, engine::TextAlign::Left).height;
    table.deleteAllRows();
    // Row 0 is the title; after it item i has row 2i + 1 and its separator row 2i + 2. Row 5 is
    // therefore item 2, and row 6 the separator below it.
    table.onRowRender = [&table, &items, prefix, chosen, font, lineHeight](engine::TableRow& row) {
        if (row.index == 0) {
            auto title = row.group->newText(chosen ? "New order" : "Current order", table.width() / 2, kTitleHeight / 2,
                                            "Roboto-Bold", 46);
            title->align = engine::TextAlign::Center;
            title->fill = kWhite;
            return;
        }
        const size_t item = (row.index - 1) / 2;
        if ((row.index - 1) % 2 == 1 || item >= items.size()) return;  // the item's separator
        const std::string name = nameOf(items[item]);
        // The prefix tells the columns apart by name, as an item's name alone does not say which
        // one it stands in.
        if (!row.group->children().empty()) row.group->children().front()->name = prefix + name;
        auto label = row.group->newText(name, 20, kItemHeight / 2, font, kNameSize, table.width() - 40);
        label->anchorX = 0;
        label->height = lineHeight;
        clipToLines(*label, lineHeight);  // a long name keeps to one line
        label->fill = kWhite;
    };
    // The order of insertion is what the row arithmetic relies on: one title, then an item and a
    // separator for each entry, so three items make seven rows.
    table.insertRow({.height = kTitleHeight, .rowColor = {}, .lineColor = {}, .isCategory = true});
    for (size_t i = 0; i < items.size(); ++i) {
        table.insertRow({.height = kItemHeight, .rowColor = kItem, .lineColor = {}, .isCategory = false});
        table.insertRow({.height = kSeparatorHeight, .rowColor = kPanel, .lineColor = {}, .isCategory = false});
    }
    table.onRowRender = nullptr;  // it refers to this call's locals
    std::weak_ptr<OrderPanel> link = p;
    // The link is weak because the panel owns the table that holds this handler. A tap on a
    // separator counts for the item above it: row 6 gives (6 - 1) / 2 = 2, the same as row 5.
    table.onRowTap = [link, chosen](const engine::TableRow& row) {
        auto panel = link.lock();
        if (!panel || row.index == 0) return;
        touchItem(panel, chosen, (row.index - 1) / 2);
    };
    engine::TableView* tablePtr = &table;
    table.onScroll = [tablePtr](double) { showRowsInView(*tablePtr); };
    table.scrollTo(scrolled);
    // Called directly, so that the new rows are checked against the frame even if scrollTo raises
    // no onScroll.
    showRowsInView(table);
}

void saveOrder(const PanelPtr& p) {
    App& app = p->app;
    const Json list = buildNewOrder(p->columns);
    // A failure is told in this panel's own words; the list waits for the next save as any other.
    const bool written = app.QV.saveToldByCaller([&] { return qv::saveDataFile(app.QV, "indicators", list); });
    // A failed write skips the reading and leaves this empty, so it ends in the same branch as a
    // file that does not read back as the list.
    const std::optional<Json> readBack = written ? qv::loadDataFile(app.QV, "indicators") : std::nullopt;
    if (readBack && readBackHolds(*readBack, list)) {
        app.dailyIndicators = *readBack;
    } else {
        // The new order stays in use; the list is never emptied by a file that will not read.
        app.dailyIndicators = list;
        qv::alert(app.QV, "Not saved",
                  app.QV.withSaveFailure("The new order is in use, but the indicator list could not be saved."));
    }
    // The panel closes whether or not the file was written; in both cases dailyIndicators is
    // already set.
    close(p);
}

std::shared_ptr<engine::TableView> addColumn(const PanelPtr& p, engine::Group& panel, double x, double top,
                                             double width, double height) {
    auto table = engine::TableView::make(p->app.engine(), width, height);
    table->x = x;
    // top is the column's upper edge, while y takes its middle.
    table->y = top + height / 2;
    panel.insert(table);
    return table;
}

void build(const PanelPtr& p) {
    App& app = p->app;
    const engine::ScreenMetrics& m = app.engine().metrics();
    auto panel = qv::defaultParent(app.QV).newGroup();
    panel->name = "orderPanel";
    p->group = panel;
    // Puts the panel into the slot that close later compares with.
    Navigator::place(app.QV.overlays.APPdetailsGroup, panel);
    panel->insert(qv::maskTouch(app.QV, 0.3));
    // A fifth larger than the full screen, so it reaches a tenth beyond each edge.
    auto sheet = panel->newRect(m.halfW, m.halfH, 1.2 * m.FULLWID, 1.2 * m.FULLHGT);
    sheet->fill = kPanel;

    const double headY = m.TOPEDGE + 120 + m.modWid;
    auto heading = panel->newText("Touch items in either column to move them to the other.", m.halfW, headY,
                                  app.QV.QVvars.labelFontR, 44, 0.64 * m.WIDTH);
    heading->align = engine::TextAlign::Center;
    heading->fill = kWhite;
    std::weak_ptr<OrderPanel> link = p;
    auto exit = panel->newImage("common/pics/exit.png", m.RIGHTEDGE - 75 - m.modWid, headY, 100, 100);
    exit->name = "order:exit";
    // The exit icon holds the panel's state: it lives as long as the panel is on the screen.
    exit->addTapListener([p](engine::TapEvent&) {
        close(p);
        return true;
    });

    const double top = headY + 110, width = 0.46 * m.WIDTH, height = 0.7 * m.FULLHGT;
    // At 0.46 of the width and centred on 0.26 and 0.74, the columns span 0.03 to 0.49 and 0.51 to
    // 0.97, which leaves a narrow gap between them.
    p->currentTable = addColumn(p, *panel, 0.26 * m.WIDTH, top, width, height);
    p->chosenTable = addColumn(p, *panel, 0.74 * m.WIDTH, top, width, height);
    fillColumn(p, false);
    fillColumn(p, true);

    qv::textButton(app.QV, *panel, {.label = "Save", .name = "order:save", .x = m.halfW,
                                    .y = m.BOTEDGE - 110 - m.modWid, .width = 300, .height = 120,
                                    .fill = colors::kOrderSave, .outline = kWhite,
                                    .onTap = [link] { if (auto x = link.lock()) saveOrder(x); }});
}

}  // namespace

bool sortIndicators(App& app, const qv::Json& outlist, const qv::Json& fulllist, std::function<void()> rtnf) {
    // When this stops the opening, rtnf is dropped without being run, and the result is still
    // true.
    if (!outlist.is_array() || !fulllist.is_array() || !app.hasEngine()) return true;
    auto panel = std::make_shared<OrderPanel>(app);
    panel->columns = openOrderColumns(outlist, fulllist);
    panel->rtnf = std::move(rtnf);
    build(panel);
    return true;
}

void registerOrderPanel(App& app) {
    app.nav.addPanel(screen::order, [&app](const Json&) {
        sortIndicators(app, app.dailyIndicators, Json::array(), [&app] { justExit(app); });
    });
}

}  // namespace app
