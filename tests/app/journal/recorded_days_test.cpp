// Which days count as recorded: the rule every output reads, on the situations a journal meets.
#include <gtest/gtest.h>

#include "app/journal/month_data.h"
#include "app/journal/recorded_days.h"
#include "support/journal_data_fixture.h"

namespace {

using app::Json;

const char* const kStarters = R"([{"name":"Glucose","itype":"numeric","baseVal":70,"max":200},
                                  {"name":"Queasy","itype":"numeric","baseVal":0,"max":10},
                                  {"name":"Heartburn","itype":"yesno"}])";

using Days = std::vector<std::string>;
Days operator+(Days a, const Days& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class RecordedDaysTest : public testsupport::JournalDataTest {
protected:
    app::Journal& journal(const std::string& moment, const char* indicators = kStarters) {
        app::Journal& a = at(moment);
        a.dailyIndicators = Json::parse(indicators);
        a.BB.MONTH = a.currentMonth();
        a.BB.DIV = "R";
        a.NUMDAY = a.today();
        return a;
    }
    // The home screen's build of the shown day: every list filled up to the day.
    static void showDay(app::Journal& a) {
        for (const Json& d : a.dailyIndicators)
            app::setAllValues(a, d["name"], d.value("itype", ""), a.NUMDAY, a.BB.MONTH, a.BB.DIV);
    }
    static void enter(app::Journal& a, const std::string& month, int day, const std::string& name, const Json& value) {
        a.BB.MONTH = month;
        a.NUMDAY = day;
        showDay(a);
        a.store.storeDayValue(name, value);
    }
    // Each day 1..last of month and division as "v" (the recorded value) or "-" (not recorded).
    static Days days(app::Journal& a, const std::string& month, const std::string& name, int last,
                                         const std::string& division = "R") {
        const app::RecordedDays recorded = a.store.recorded();
        Days out;
        for (int d = 1; d <= last; ++d) {
            const auto value = recorded.recordedValue(month, division, name, d);
            out.push_back(value ? value->dump() : "-");
        }
        return out;
    }
};

// A journal first started on the 5th: the days before hold what the journal filled in; the one
// entry of the 5th makes every indicator of that day recorded with what its control showed.
// The day an indicator was added, as the journal writes it and as an older or hand-edited file
// may hold it.
TEST(JournalDayText, ReadsTheWrittenFormAndRefusesWhatNamesNoDay) {
    const struct {
        Json text;
        std::optional<app::JournalDay> day;
    } cases[] = {
        {"2027-03-15", app::JournalDay{2027, 3, 15}},
        {"2024-02-29", app::JournalDay{2024, 2, 29}},
        {"2027-3-5", app::JournalDay{2027, 3, 5}},
        {"2027-13-01", std::nullopt},
        {"2027-03-00", std::nullopt},
        {"2027-03-32", std::nullopt},
        {"2027-0a-15", std::nullopt},
        {"2027-03-15x", std::nullopt},
        {"2027/03/15", std::nullopt},
        {"", std::nullopt},
        {20270315, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(app::parseJournalDay(&c.text), c.day) << c.text.dump();
    EXPECT_EQ(app::parseJournalDay(nullptr), std::nullopt);
    EXPECT_EQ(app::journalDayText({2027, 3, 5}), "2027-03-05");
}

TEST_F(RecordedDaysTest, FirstStartMidMonthRecordsOnlyTheDaysWithAnEntry) {
    app::Journal& a = journal("2027-03-05 10:00");
    showDay(a);  // days 1..5 filled with 0 and false
    EXPECT_EQ(days(a, "Mar", "Glucose", 5), (Days{"-", "-", "-", "-", "-"}));
    a.store.storeDayValue("Queasy", 3);
    EXPECT_EQ(days(a, "Mar", "Queasy", 6), (Days{"-", "-", "-", "-", "3", "-"}));
    // Untouched controls: the glucose slider stood at its base, the check unticked.
    EXPECT_EQ(days(a, "Mar", "Glucose", 5), (Days{"-", "-", "-", "-", "70"}));
    EXPECT_EQ(days(a, "Mar", "Heartburn", 5), (Days{"-", "-", "-", "-", "false"}));
    EXPECT_EQ(a.BB.didata["Mar"]["R"][app::kRecordedDaysKey], Json::array({5}));
    // A note alone is an entry too, and only a changed one.
    a.NUMDAY = 3;
    a.store.storeDayNote("");
    EXPECT_FALSE(a.store.recorded().dayRecorded("Mar", "R", 3));
    a.store.storeDayNote("slept badly");
    EXPECT_EQ(a.store.recorded().recordedNote("Mar", "R", 3), "slept badly");
    EXPECT_EQ(a.store.recorded().recordedNote("Mar", "R", 2), std::nullopt);
}

TEST_F(RecordedDaysTest, AnIndicatorCountsFromTheDayItWasAdded) {
    app::Journal& a = journal("2027-03-20 10:00", R"([{"name":"A","itype":"numeric"},
                                                  {"name":"B","itype":"yesno","addedOn":"2027-03-15"}])");
    for (int day : {10, 15, 20}) enter(a, "Mar", day, "A", day);
    EXPECT_EQ(days(a, "Mar", "B", 20)[9], "-");       // recorded day, but B did not exist yet
    EXPECT_EQ(days(a, "Mar", "B", 20)[14], "false");  // the day it was added
    // A value typed for B on an earlier day shows it existed then.
    enter(a, "Mar", 12, "B", true);
    EXPECT_EQ(a.dailyIndicators[1][app::kAddedOnKey], "2027-03-12");
    EXPECT_EQ(days(a, "Mar", "B", 12).back(), "true");
    EXPECT_EQ(days(a, "Mar", "B", 10).back(), "-");
}

// Files of an older release have neither key: a day counts when one of its values differs from
// what the journal fills in (0, false, a value not above the base) or its note is not empty, and
// an indicator starts at its first such value, in any month and division.
TEST_F(RecordedDaysTest, OlderFilesReadByTheirValues) {
    const struct {
        const char* month;
        Days glucose, queasy, heartburn;
    } cases[] = {
        // Day 1: filled in only. Day 2: glucose above its base. Day 3: a note. Day 4: a tick.
        // Queasy's first value is on day 2 of February: its zeros from then on are recorded.
        {R"({"R":{"Glucose":[70,95,70,0],"Queasy":[0,0,0,0],"Heartburn":[false,false,false,true],
               "notes":["","","tired",""]}})",
         {"-", "95", "70", "0"}, {"-", "0", "0", "0"}, {"-", "-", "-", "true"}},
        // Queasy first shows in March on day 3, so days 1 and 2 are not its days.
        {R"({"R":{"Glucose":[80,90,70],"Queasy":[0,0,4],"Heartburn":[false,false,false]}})",
         {"80", "90", "70", "-"}, {"-", "-", "4", "-"}, {"-", "-", "-", "-"}},
    };
    for (const auto& c : cases) {
        app::Journal& a = journal("2027-03-04 10:00");
        a.BB.didata["Mar"] = Json::parse(c.month);
        if (std::string(c.month).find("tired") != std::string::npos)
            a.BB.didata["Feb"] = Json::parse(R"({"R":{"Queasy":[0,2]}})");
        EXPECT_EQ(days(a, "Mar", "Glucose", 4), c.glucose) << c.month;
        EXPECT_EQ(days(a, "Mar", "Queasy", 4), c.queasy) << c.month;
        EXPECT_EQ(days(a, "Mar", "Heartburn", 4), c.heartburn) << c.month;
        // The first entry under the new rule keeps every one of those days as it read.
        const Days before = days(a, "Mar", "Queasy", 4);
        enter(a, "Mar", 4, "Glucose", 100);
        Days after = before;
        after[3] = days(a, "Mar", "Queasy", 4)[3];
        EXPECT_EQ(days(a, "Mar", "Queasy", 4), after) << c.month;
        EXPECT_EQ(days(a, "Mar", "Glucose", 4).back(), "100");
    }
}

TEST_F(RecordedDaysTest, DaysRecordedLaterFromTheDayArrows) {
    app::Journal& a = journal("2027-03-02 10:00");
    enter(a, "Feb", 27, "Queasy", 2);  // the previous month, from the day arrows
    enter(a, "Mar", 1, "Heartburn", true);
    EXPECT_EQ(days(a, "Feb", "Queasy", 28), (Days(26, "-") + Days{"2", "-"}));
    EXPECT_EQ(days(a, "Mar", "Queasy", 2), (Days{"0", "-"}));
    // Nothing after today is ever recorded, whatever a list says.
    a.BB.didata["Mar"]["R"][app::kRecordedDaysKey] = Json::array({1, 3});
    EXPECT_FALSE(a.store.recorded().dayRecorded("Mar", "R", 3));
    // A division of its own keeps its own days.
    a.BB.DIV = "O";
    enter(a, "Mar", 2, "Queasy", 5);
    EXPECT_EQ(days(a, "Mar", "Queasy", 2, "O"), (Days{"-", "5"}));
    EXPECT_EQ(days(a, "Mar", "Queasy", 2, "R"), (Days{"0", "-"}));
}

// The histories every reader walks line up by the calendar: over a month turn and a year turn
// the recorded days keep their dates, a skipped month ends the walk, and a month stamped with
// another year than the calendar expects is no part of this year.
TEST_F(RecordedDaysTest, HistoriesOverMonthAndYearTurns) {
    const auto history = [](app::Journal& a) {
        Days out;
        const Json histories = a.store.recordedHistories({"Queasy"}, std::string("R"));
        for (const Json& v : histories["Queasy"]) out.push_back(v.is_null() ? "-" : v.dump());
        return out;
    };
    const auto tail = [](const Days& d, size_t n) { return Days(d.end() - static_cast<long>(n), d.end()); };
    {  // Month turn: February's last days, then March's first.
        app::Journal& a = journal("2027-03-02 10:00");
        enter(a, "Feb", 28, "Queasy", 4);
        enter(a, "Mar", 2, "Queasy", 6);
        EXPECT_EQ(tail(history(a), 3), (Days{"4", "-", "6"}));
        EXPECT_EQ(history(a).size(), 28u + 2u);
    }
    {  // Year turn: December of last year runs into January.
        app::Journal& a = journal("2028-01-01 09:00");
        a.BB.didata["Dec"] = Json::parse(R"({"R":{"datyear":2027,"Queasy":[1],"recordedDays":[31]}})");
        a.BB.didata["Dec"]["R"]["Queasy"] = Json(std::vector<int>(31, 3));
        EXPECT_EQ(tail(history(a), 2), (Days{"3", "-"}));
        // The same December stamped two years back is a file of another year: the walk stops.
        a.BB.didata["Dec"]["R"]["datyear"] = 2026;
        EXPECT_EQ(history(a), Days{});
        EXPECT_FALSE(a.store.recorded().dayRecorded("Dec", "R", 31));
    }
    {  // A skipped month: no January, so December is not part of March's history.
        app::Journal& a = journal("2027-03-01 09:00");
        a.BB.didata["Dec"] = Json::parse(R"({"R":{"Queasy":[5],"recordedDays":[1]}})");
        a.BB.didata["Feb"] = Json::parse(R"({"R":{"Queasy":[2],"recordedDays":[1]}})");
        EXPECT_EQ(history(a).size(), 28u + 1u);
        EXPECT_EQ(history(a).front(), "2");
    }
}

TEST_F(RecordedDaysTest, RecordedValuesAreNeverFittedAndSurviveTheFiles) {
    app::Journal& a = journal("2027-03-10 10:00", R"([{"name":"Temp","itype":"numeric","baseVal":35,"max":42},
                                                  {"name":"Sore","itype":"yesno"}])");
    enter(a, "Mar", 9, "Temp", 39.6);
    enter(a, "Mar", 10, "Sore", true);
    // The maximum lowered and the base raised after the values were recorded.
    a.dailyIndicators[0]["max"] = 39;
    a.dailyIndicators[0]["baseVal"] = 38;
    showDay(a);
    ASSERT_TRUE(app::saveWholeMonth(a, a.dailyIndicators, "Mar"));
    app::loadAllMonths(a);
    EXPECT_EQ(days(a, "Mar", "Temp", 10), (Days(8, "-") + Days{"39.6", "35"}));
    EXPECT_EQ(days(a, "Mar", "Sore", 10), (Days(8, "-") + Days{"false", "true"}));
    EXPECT_EQ(documentJson("wendleDat_Mar.json")["R"][app::kRecordedDaysKey], Json::parse("[9,10]"));
}

}  // namespace
