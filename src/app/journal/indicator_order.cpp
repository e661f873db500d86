/*
 * Splits indicator definitions into two columns, moves them across by position and joins the
 * columns into one list again. The caller holds the OrderColumns between these steps; no other
 * state is kept.
 */
#include "app/journal/indicator_order.h"

#include <algorithm>

namespace app {

OrderColumns openOrderColumns(const Json& outlist, const Json& fulllist) {
    OrderColumns columns;
    if (outlist.is_array()) columns.current.assign(outlist.begin(), outlist.end());
    // Whole definitions are compared, not just names: outlist [A, B] with fulllist [B, C] puts
    // only C in chosen.
    if (fulllist.is_array())
        for (const Json& definition : fulllist)
            if (std::find(columns.current.begin(), columns.current.end(), definition) == columns.current.end())
                columns.chosen.push_back(definition);
    return columns;
}

void moveOrderItem(OrderColumns& columns, bool inChosen, size_t index) {
    std::vector<Json>& from = inChosen ? columns.chosen : columns.current;
    std::vector<Json>& to = inChosen ? columns.current : columns.chosen;
    if (index >= from.size()) return;
    // Moving out leaves a hollow element at index, so the erase must follow; later items then
    // shift down one place.
    to.push_back(std::move(from[index]));
    from.erase(from.begin() + static_cast<std::ptrdiff_t>(index));
}

Json buildNewOrder(const OrderColumns& columns) {
    Json list = Json::array();
    for (const Json& definition : columns.chosen) list.push_back(definition);
    for (const Json& definition : columns.current) list.push_back(definition);
    return list;
}

bool readBackHolds(const Json& readBack, const Json& written) {
    if (!readBack.is_array() || !written.is_array() || readBack.size() != written.size()) return false;
    // Two empty arrays pass, since all_of holds on an empty range.
    return std::all_of(readBack.begin(), readBack.end(), [](const Json& definition) {
        return definition.is_object() && definition.contains("name") && definition["name"].is_string();
    });
}

}  // namespace app
