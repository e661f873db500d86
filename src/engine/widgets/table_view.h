#pragma once
// A scrolling table of rows: rows of given heights stacked from the top of a scroll view; a tap
// on a row reaches onRowTap with the row's index, a drag scrolls the table.
//
// Rows are numbered from 0 in the order they were inserted. Each row is a group whose (0, 0) is
// the row's top-left corner, width() wide and its height tall; onRowRender fills it.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/widgets/scroll_view.h"

namespace engine {

struct TableRowParams {
    double height = 100;                 // content units, at least 0
    std::optional<Color> rowColor;       // fills the row behind what onRowRender draws; none: see-through
    std::optional<Color> lineColor;      // a 1-unit line along the row's bottom edge
    bool isCategory = false;             // a heading row: taps on it do not reach onRowTap
};

struct TableRow {
    size_t index = 0;
    TableRowParams params;
    Group* group = nullptr;              // the row's own group, inside the table's content
};

class TableView : public ScrollView {
public:
    // width x height content units.
    static std::shared_ptr<TableView> make(Engine& engine, double width, double height);

    // Appends a row below the others and renders it at once. Returns its index.
    size_t insertRow(const TableRowParams& params);
    // Removes every row and scrolls back to the top.
    void deleteAllRows();
    size_t numRows() const { return rows_.size(); }
    // The row's group, or nullptr for an index out of range.
    Group* rowGroup(size_t index) const;
    // Top of the row in content coordinates (0 for the first row).
    double rowTop(size_t index) const;

    // Fills a new row's group (set before inserting rows).
    std::function<void(TableRow& row)> onRowRender;
    // A tap on a row that is not a category. May delete or insert rows, or remove the table.
    std::function<void(const TableRow& row)> onRowTap;

protected:
    using ScrollView::ScrollView;

private:
    struct Entry {
        TableRow row;
        std::shared_ptr<Group> group;
    };
    std::vector<Entry> rows_;
    double nextTop_ = 0;
};

}  // namespace engine
