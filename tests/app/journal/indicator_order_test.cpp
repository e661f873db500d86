// The order panel's rules: touched items go to the end of the other column, and saving puts the
// moved items first, then what stayed, dropping and doubling nothing.
#include "app/journal/indicator_order.h"

#include <gtest/gtest.h>

namespace {

using app::Json;

Json named(std::initializer_list<const char*> names) {
    Json list = Json::array();
    for (const char* name : names) list.push_back({{"name", name}, {"itype", "numeric"}});
    return list;
}

std::string namesOf(const Json& list) {
    std::string out;
    for (const Json& d : list) out += d["name"].get<std::string>();
    return out;
}

TEST(IndicatorOrder, SavingPutsTheTouchedItemsFirstInTheOrderTouched) {
    // Each touch: true when it is in "New order", and its index in that column at the time.
    const struct {
        std::vector<std::pair<bool, size_t>> touches;
        const char* saved;
    } cases[] = {
        {{}, "ABCDE"},
        {{{false, 2}}, "CABDE"},                            // the third of five
        {{{false, 2}, {false, 0}, {false, 0}}, "CABDE"},    // C, then A, then B
        {{{false, 3}, {false, 0}, {false, 1}}, "DACBE"},
        {{{false, 0}, {true, 0}}, "BCDEA"},                 // moved back: to the end, not its old place
        {{{false, 9}, {true, 0}}, "ABCDE"},                 // touches past a column's end change nothing
    };
    for (const auto& c : cases) {
        app::OrderColumns columns = app::openOrderColumns(named({"A", "B", "C", "D", "E"}), Json::array());
        for (const auto& [inChosen, index] : c.touches) app::moveOrderItem(columns, inChosen, index);
        const Json saved = app::buildNewOrder(columns);
        EXPECT_EQ(namesOf(saved), c.saved);
        EXPECT_EQ(saved.size(), 5u);
    }
}

TEST(IndicatorOrder, NewOrderStartsWithTheOtherListsMembersThatAreNotCurrent) {
    const app::OrderColumns columns = app::openOrderColumns(named({"A", "B"}), named({"B", "C"}));
    EXPECT_EQ(namesOf(Json(columns.current)), "AB");
    EXPECT_EQ(namesOf(Json(columns.chosen)), "C");
    EXPECT_TRUE(app::openOrderColumns(Json("x"), nullptr).current.empty());
}

TEST(IndicatorOrder, AReadBackStandsOnlyWhenItHoldsEveryDefinitionWritten) {
    const Json written = named({"A", "B"});
    EXPECT_TRUE(app::readBackHolds(written, written));
    EXPECT_FALSE(app::readBackHolds(Json::array(), written));
    EXPECT_FALSE(app::readBackHolds(named({"A"}), written));
    EXPECT_FALSE(app::readBackHolds(Json::array({{{"name", "A"}}, {{"name", 5}}}), written));
    EXPECT_FALSE(app::readBackHolds(Json::object(), written));
}

}  // namespace
