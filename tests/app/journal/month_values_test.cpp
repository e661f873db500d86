#include <gtest/gtest.h>

#include "app/journal/month_data.h"
#include "support/journal_data_fixture.h"

namespace {

using app::Json;

class MonthValuesTest : public testsupport::JournalDataTest {
protected:
    Json& division(app::Journal& a, const char* month = "Mar", const char* div = "R") { return a.BB.didata[month][div]; }
};

TEST_F(MonthValuesTest, SetAllValuesBringsEachDayToTheIndicatorsType) {
    const struct {
        const char* type;
        Json stored, definition, expected;
    } cases[] = {
        // The text becomes 7 and true 1; nothing is fitted to the maximum 5: values stay as recorded.
        {"numeric", Json::parse(R"([3,"7",null,true])"), Json{{"baseVal", 0}, {"max", 5}}, Json::parse("[3,7,0,1]")},
        {"yesno", Json::parse(R"([1,0,null,true])"), Json::object(), Json::parse("[true,false,false,true]")},
        {"yesno", Json::parse(R"({"2":"1","4":"no"})"), Json::object(), Json::parse("[false,true,false,false]")},
        {"boolean", Json::parse(R"([true,false,"x",2])"), Json{{"baseVal", 5}, {"max", 6}}, Json::parse("[1,0,0,2]")},
        // A value under the base (recorded before the base was raised) stays as it is.
        {"numeric", Json(4), Json{{"baseVal", 70}, {"max", 200}}, Json::parse("[4,0,0,0]")},
        // Normalised up to today (day 4); entries after it are left as they are.
        {"numeric", Json::parse("[1,2,3,4,5,99]"), Json{{"max", 3}}, Json::parse("[1,2,3,4,5,99]")},
    };
    for (const auto& c : cases) {
        app::Journal& a = at("2027-03-04 10:00");
        Json definition = c.definition;
        definition["name"] = "X";
        a.dailyIndicators = Json::array({definition});
        division(a)["X"] = c.stored;
        app::setAllValues(a, "X", c.type);
        EXPECT_EQ(division(a)["X"], c.expected) << c.type << " " << c.stored.dump();
    }
}

TEST_F(MonthValuesTest, NumericDefinitionsAreRepaired) {
    const struct {
        Json base, max;
        double repairedBase, repairedMax;
    } cases[] = {{Json(10), Json(10), 10, 11}, {Json(-3), Json(5), 0, 5},     {Json(), Json(), 0, 10},
                 {Json("ab12c3"), Json("x40"), 12, 40}, {Json("none"), Json(2), 0, 2}};
    // Every definition of the name, and only those, whether looked up by name in the list or in
    // the places made once for many rows.
    for (const bool byPlaces : {false, true})
        for (const auto& c : cases) {
            app::Journal& a = at("2027-03-01 10:00");
            Json definition = Json{{"name", "X"}, {"itype", "numeric"}};
            if (!c.base.is_null()) definition["baseVal"] = c.base;
            if (!c.max.is_null()) definition["max"] = c.max;
            Json other = definition;
            other["name"] = "Y";
            a.dailyIndicators = Json::array({definition, other, "not a definition", definition});
            const Json untouched = other;
            if (byPlaces)
                app::setAllValues(a, app::definitionPlaces(a.dailyIndicators), "X", "numeric");
            else
                app::setAllValues(a, "X", "numeric");
            for (const size_t i : {0, 3}) {
                const Json& repaired = a.dailyIndicators[i];
                EXPECT_EQ(repaired["baseVal"], c.repairedBase) << c.base.dump() << " " << byPlaces;
                EXPECT_EQ(repaired["max"], c.repairedMax) << c.max.dump() << " " << byPlaces;
            }
            EXPECT_EQ(a.dailyIndicators[1], untouched) << byPlaces;
        }
}

TEST_F(MonthValuesTest, WendleCorrectKeysRebuildsListsToToday) {
    app::Journal& a = at("2027-03-05 10:00");
    a.BB.MONTH = "Mar";
    a.BB.DIV = "R";
    a.dailyIndicators = Json::parse(R"([{"name":"Count","itype":"numeric"},{"name":"Yes","itype":"yesno"},
                                        {"name":"Lone","itype":"numeric"},{"name":"New","itype":"yesno"}])");
    a.lobal["maxes"] = Json{{"Count", 20}, {"Yes", 3}};
    a.dailyIndicators[1]["max"] = 1;
    division(a) = Json::parse(R"({"Count":{"1":4,"2":false,"9":6},"Yes":[1,0,null,true,"x",true,true],
                                  "Lone":8,"notes":{"2":"two","9":"nine"},"startDiv":"00:00"})");
    app::wendleCorrectKeys(a);
    EXPECT_EQ(division(a)["Count"], Json::parse("[4,0,0,0,0]"));  // day 9 is dropped
    // Only true or a number above 0 is a yes: 1, 0, absent, true gives true, false, false, true.
    EXPECT_EQ(division(a)["Yes"], Json::parse("[true,false,false,true,false]"));
    EXPECT_EQ(division(a)["Lone"], Json::parse("[8,0,0,0,0]"));
    EXPECT_EQ(division(a)["New"], Json::parse("[false,false,false,false,false]"));
    EXPECT_EQ(division(a)["notes"], Json::parse(R"(["","two","","",""])"));
    EXPECT_EQ(a.dailyIndicators[0]["max"], 20);
    EXPECT_EQ(a.dailyIndicators[1]["max"], 1);  // a definition's own maximum stays
    EXPECT_FALSE(a.lobal.contains("maxes"));
    EXPECT_EQ(division(a)["startDiv"], "00:00");
}

TEST_F(MonthValuesTest, YearCheckCleansOnlyAMonthOfAnotherYear) {
    const std::string lastYear = R"({"R":{"datyear":2026,"Itch":[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16],
        "Gone":[1],"notes":["a","b"],"timeDivName":"Night"},"O":{"Itch":[5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,0,0]}})";
    const struct {
        const char* moment;
        std::string month;
        Json itchR, itchO;
        int year;
    } cases[] = {
        {"2027-03-01 08:00", lastYear, Json::array(), Json::array(), 2027},
        // Last year's month holds only last year's days, whatever day it is now.
        {"2027-03-15 08:00", lastYear, Json::array(), Json::array(), 2027},
        // Without R the stamp of another division still tells the year.
        {"2027-03-15 08:00", R"({"O":{"datyear":2026,"Itch":[1,2]},"R":{}})", Json::array(), Json::array(), 2027},
        {"2027-03-15 08:00", R"({"R":{"datyear":2027,"Itch":[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16]}})",
         Json::parse("[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16]"), Json(), 2027},
        {"2027-03-15 08:00", R"({"R":{"datyear":"2027","Itch":[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15]}})",
         Json::parse("[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15]"), Json(), -1},
        {"2027-03-15 08:00", R"({"R":{"Itch":[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15]}})",
         Json::parse("[1,2,3,4,5,6,7,8,9,10,11,12,13,14]"), Json(), 2027},
    };
    for (const auto& c : cases) {
        app::Journal& a = at(c.moment);
        a.dailyIndicators = Json::parse(R"([{"name":"Itch","itype":"numeric"}])");
        a.BB.didata["Mar"] = Json::parse(c.month);
        a.BB.didata["Feb"] = Json::parse(R"({"R":{"datyear":2020,"Itch":[3]}})");
        app::checkDateCurrent(a);
        const Json& r = a.BB.didata["Mar"]["R"];
        EXPECT_EQ(r["Itch"], c.itchR) << c.moment << " " << c.month.substr(0, 30);
        if (!c.itchO.is_null()) {
            EXPECT_EQ(a.BB.didata["Mar"]["O"]["Itch"], c.itchO) << c.moment;
        }
        if (c.year > 0) {
            EXPECT_EQ(r["datyear"], c.year) << c.moment;
        }
        if (c.month == lastYear) {
            EXPECT_FALSE(r.contains("Gone"));                   // no indicator of that name any more
            // The notes of the cleaned days go with their values.
            EXPECT_EQ(r["notes"], Json::parse(R"(["",""])")) << c.moment;
            EXPECT_EQ(r["timeDivName"], "Night");
        }
        EXPECT_EQ(a.BB.didata["Feb"]["R"]["Itch"], Json::array({3}));  // only the current month is checked
    }
}

TEST_F(MonthValuesTest, ShowingDecemberOnTheFirstOfJanuaryDoesNotCleanIt) {
    app::Journal& a = at("2028-01-01 09:00");
    a.dailyIndicators = Json::parse(R"([{"name":"Itch","itype":"numeric"}])");
    a.BB.MONTH = "Dec";
    a.BB.didata["Dec"] = Json::parse(R"({"R":{"datyear":2027,"Itch":[1,2,3]}})");
    app::checkDateCurrent(a);
    EXPECT_EQ(a.BB.didata["Dec"]["R"]["Itch"], Json::parse("[1,2,3]"));
}

// Position d of every history is the same calendar day, whatever the lists hold: a month gives
// as many entries as it has days (missing where its list stops or is absent), today ends it.
TEST_F(MonthValuesTest, HistoriesLineUpByTheCalendarOverTheRunOfEarlierMonths) {
    const auto missing = [](int n) { return std::vector<Json>(static_cast<size_t>(n), Json()); };
    const auto join = [](std::initializer_list<std::vector<Json>> parts) {
        Json out = Json::array();
        for (const auto& part : parts)
            for (const Json& entry : part) out.push_back(entry);
        return out;
    };
    app::Journal& a = at("2027-03-12 10:00");
    a.BB.DIV = "R";
    // B was added in March; A's February list stops after two days; C has no list anywhere.
    a.BB.didata = Json::parse(R"({"Mar":{"R":{"A":[5,6],"B":[true,false,true],"notes":["x"]}},
                                  "Feb":{"R":{"A":[3,4]}},"Jan":{"O":{"A":[9]}},"Dec":{"R":{"A":[1]}}})");
    const Json histories = app::getAllPrevMonths(a, {"A", "B", "C"});
    // Jan has no R: the run is February (28 days in 2027) and March to the 12th.
    EXPECT_EQ(histories["A"], join({{3, 4}, missing(26), {5, 6}, missing(10)}));
    EXPECT_EQ(histories["B"], join({missing(28), {true, false, true}, missing(9)}));
    EXPECT_EQ(histories["C"], join({missing(40)}));
    EXPECT_EQ(app::getAllPrevMonths(a, {"A"}, std::string("O"))["A"], Json::array());

    // Walking back over the new year: a leap February of the year before, December of two years back.
    app::Journal& b = at("2029-01-02 10:00");
    b.BB.didata = Json::parse(R"({"Jan":{"R":{"A":[1]}},"Dec":{"R":{"A":[2]}},"Nov":{"R":{}}})");
    EXPECT_EQ(b.store.histories({"A"}, std::string("R"))["A"], join({missing(30), {2}, missing(30), {1}, missing(1)}));
    app::Journal& c = at("2028-03-01 10:00");
    c.BB.didata = Json::parse(R"({"Mar":{"R":{}},"Feb":{"R":{"A":[7]}},"Jan":{"R":{}}})");
    EXPECT_EQ(c.store.histories({"A"}, std::string("R"))["A"].size(), 31u + 29u + 1u);
}

// The analysis is ready once some indicator has ten recorded days in its history of the division.
TEST_F(MonthValuesTest, ReadinessCountsRecordedDays) {
    const auto days = [](std::initializer_list<int> list) { return Json(std::vector<int>(list)); };
    const struct {
        const char* why;
        Json definition, march, february;
        int expected;
    } cases[] = {
        {"an older file: one day with a value", Json{{"itype", "numeric"}},
         Json{{"X", Json::parse("[0,0,0,0,0,0,0,0,0,0,0,4,0]")}}, nullptr, 1},
        {"what the journal fills in is never a recorded day", Json{{"itype", "numeric"}, {"baseVal", 70}},
         Json{{"X", Json(std::vector<int>(13, 70))}}, nullptr, 1},
        {"ten recorded days of untouched controls", Json{{"itype", "yesno"}},
         Json{{"X", Json(std::vector<bool>(13, false))}, {"recordedDays", days({1, 2, 3, 4, 5, 6, 7, 8, 9, 10})}}, nullptr, 10},
        {"over the month before", Json{{"itype", "numeric"}},
         Json{{"recordedDays", days({1, 2, 3, 4, 5})}}, Json{{"recordedDays", days({24, 25, 26, 27, 28})}}, 10},
        {"added on the 5th", Json{{"itype", "numeric"}, {"addedOn", "2027-03-05"}},
         Json{{"recordedDays", days({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13})}}, nullptr, 9},
    };
    for (const auto& c : cases) {
        app::Journal& a = at("2027-03-13 10:00");
        a.BB.DIV = "R";
        a.BB.didata["Mar"]["R"] = c.march;
        if (!c.february.is_null()) a.BB.didata["Feb"]["R"] = c.february;
        Json definition = c.definition;
        definition["name"] = "X";
        EXPECT_EQ(app::findOldestNonZero(a, Json::array({definition})), c.expected) << c.why;
    }
}

}  // namespace
