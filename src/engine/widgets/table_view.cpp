#include "engine/widgets/table_view.h"

#include <algorithm>
#include <cmath>

namespace engine {

std::shared_ptr<TableView> TableView::make(Engine& engine, double width, double height) {
    std::shared_ptr<TableView> table(new TableView(engine, width, height));
    table->build();
    // The rows' own extent decides how far the table scrolls (a row may draw beyond its box).
    table->scrollHeight = 0;
    return table;
}

size_t TableView::insertRow(const TableRowParams& params) {
    TableRowParams held = params;
    held.height = std::isfinite(held.height) ? std::max(0.0, held.height) : 0.0;
    Entry entry;
    entry.group = content().newGroup();
    entry.group->name = "row";
    entry.group->y = nextTop_;
    entry.row = {rows_.size(), held, entry.group.get()};
    // The row's box: a hit area for taps whether or not it is filled.
    auto box = entry.group->newRect(0, 0, width(), held.height);
    box->anchorX = box->anchorY = 0;
    box->fill = held.rowColor;
    box->isHitTestable = true;
    if (held.lineColor) {
        auto line = entry.group->newRect(0, held.height - 1, width(), 1);
        line->anchorX = line->anchorY = 0;
        line->fill = held.lineColor;
    }
    const size_t index = entry.row.index;
    if (!held.isCategory) {
        box->addTapListener([this, index](TapEvent&) {
            if (index >= rows_.size() || !onRowTap) return true;
            const auto self = shared_from_this();  // the listener may remove the table
            const auto tap = onRowTap;             // ... or replace itself
            const TableRow row = rows_[index].row;
            tap(row);
            return true;
        });
    }
    nextTop_ += held.height;
    scrollHeight = nextTop_;
    rows_.push_back(std::move(entry));
    if (onRowRender) {
        const auto self = shared_from_this();
        const auto render = onRowRender;
        render(rows_.back().row);
    }
    engine_.markDirty();
    return index;
}

void TableView::deleteAllRows() {
    // Taken out first: a row being removed must not see the list half-cleared.
    std::vector<Entry> old;
    old.swap(rows_);
    for (auto& entry : old) entry.group->removeSelf();
    nextTop_ = 0;
    scrollHeight = 0;
    scrollTo(0);
    engine_.markDirty();
}

Group* TableView::rowGroup(size_t index) const { return index < rows_.size() ? rows_[index].group.get() : nullptr; }

double TableView::rowTop(size_t index) const { return index < rows_.size() ? rows_[index].group->y : nextTop_; }

}  // namespace engine
