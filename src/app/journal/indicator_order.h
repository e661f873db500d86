#pragma once
// The rules of the indicator order panel, apart from its drawing: the two columns at opening,
// moving an item between them, the list that saving builds, and whether a list read back from
// the file can stand as the indicator list.
#include <vector>

#include "toolkit/json.h"

namespace app {

using qv::Json;

// The two columns: items are indicator definitions, shown by their names.
struct OrderColumns {
    std::vector<Json> current;  // "Current order"
    std::vector<Json> chosen;   // "New order"
};

// Current order holds the definitions of outlist in their order; New order those of fulllist that
// are not in outlist. A list that is no list gives no items.
OrderColumns openOrderColumns(const Json& outlist, const Json& fulllist);

// A touched item goes to the end of the other column. inChosen tells which column index is in;
// an index outside that column changes nothing.
void moveOrderItem(OrderColumns& columns, bool inChosen, size_t index);

// The saved order: New order, then what is left in Current order, each in its order. Nothing is
// dropped or doubled, so the list keeps its length.
Json buildNewOrder(const OrderColumns& columns);

// True when readBack can replace the indicator list just written as written: a list of as many
// definitions as written, each an object with a text name.
bool readBackHolds(const Json& readBack, const Json& written);

}  // namespace app
