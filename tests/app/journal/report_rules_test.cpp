// The report's periods, names and texts, its table pieces and its choice of leading indicators.
#include <gtest/gtest.h>

#include "app/journal/report_rules.h"

namespace {

using app::CalendarDay;
using app::ReportPeriod;

// The parse result is dereferenced unchecked, so a moment must be written in a form it accepts,
// such as "2027-03-07 10:00".
engine::LocalDateTime at(const char* moment) { return *engine::LocalDateTime::parse(moment); }

// Month starts on the first of today's month, Months3 on the first of the month two before it, and
// Days28 counts back with today included. From 7 Mar 2027 that last choice takes 21 days of
// February, 8 to 28, and 7 of March, which makes 28.
TEST(ReportRules, PeriodsEndTodayAndStartWhereTheirChoiceSays) {
    const struct {
        const char* today;
        ReportPeriod period;
        CalendarDay first;
        size_t days;
        // The axis can be longer than the list of days: on 7 March the month's report lists 7 days
        // but its axis spans all 31. For the other two periods both numbers agree.
        int axis;
        const char* file;
    } cases[] = {
        {"2027-03-07 10:00", ReportPeriod::Month, {2027, 3, 1}, 7, 31, "wendleReport_Mar07.pdf"},
        {"2027-03-07 10:00", ReportPeriod::Days28, {2027, 2, 8}, 28, 28, "wendleReport_Mar07_28days.pdf"},
        {"2027-03-07 10:00", ReportPeriod::Months3, {2027, 1, 1}, 31 + 28 + 7, 31 + 28 + 7, "wendleReport_Mar07_3months.pdf"},
        // Across the turn of the year, and a leap February.
        {"2027-01-10 10:00", ReportPeriod::Days28, {2026, 12, 14}, 28, 28, "wendleReport_Jan10_28days.pdf"},
        {"2028-02-15 10:00", ReportPeriod::Months3, {2027, 12, 1}, 31 + 31 + 15, 31 + 31 + 15, "wendleReport_Feb15_3months.pdf"},
        {"2028-03-01 10:00", ReportPeriod::Days28, {2028, 2, 3}, 28, 28, "wendleReport_Mar01_28days.pdf"},
    };
    for (const auto& c : cases) {
        const auto days = app::reportDays(c.period, at(c.today));
        // This stops the test on a wrong count, because front() and back() below are undefined on
        // an empty list.
        ASSERT_EQ(days.size(), c.days) << c.today << " " << c.file;
        EXPECT_EQ(days.front(), c.first) << c.file;
        const auto t = at(c.today);
        EXPECT_EQ(days.back(), (CalendarDay{t.year, t.month, t.day})) << c.file;
        // The count and both ends could still be right with a day repeated in between, for
        // instance at a month's turn, so neighbours are compared too.
        for (size_t i = 1; i < days.size(); ++i) EXPECT_FALSE(days[i] == days[i - 1]) << c.file;
        EXPECT_EQ(app::reportAxisDays(c.period, t), c.axis) << c.file;
        EXPECT_EQ(app::reportFileName(c.period, t), c.file);
    }
}

TEST(ReportRules, TextsOfDatesFootersAndNotes) {
    const auto days = app::reportDays(ReportPeriod::Month, at("2027-03-07 10:00"));
    EXPECT_EQ(app::periodText(days), "1 Mar 2027 \u2013 7 Mar 2027");
    // A period of one day is written as a single date, without the dash and a second date.
    EXPECT_EQ(app::periodText({days.front()}), "1 Mar 2027");
    EXPECT_EQ(app::shortDayText({2027, 3, 5}), "Fri 5 Mar");
    EXPECT_EQ(app::footerText(3, 12, "x"), "Page 3 of 12 \u00b7 x");
    // Each key goes to its period and back, so the two lookups have to stay in step when a period
    // is added. An unknown key gives an empty result instead of a default period.
    for (const char* key : {"month", "28days", "3months"}) EXPECT_EQ(app::reportPeriodKey(*app::reportPeriodNamed(key)), key);
    EXPECT_FALSE(app::reportPeriodNamed("week"));

    // The two kinds of storage are mixed on purpose: notes is an array where index 0 is day 1,
    // while N is an object keyed by the day's number as text. Day 3 of notes holds a number to
    // stand for damaged data.
    const app::Json didata = {{"Mar", {{"R", {{"notes", {"", "one\r\ntwo\n\nthree  ", 5}}, {"N", {{"2", 4}}}}}}}};
    const app::Json indicators = app::Json::parse(R"([{"name":"N","itype":"numeric"}])");
    const app::RecordedDays recorded(didata, indicators, at("2027-03-05 10:00"));
    // A note is folded into one line: each run of line breaks, "\r\n" as well as the doubled "\n",
    // becomes a single " / ", and the blanks at the end are dropped.
    EXPECT_EQ(app::reportNote(recorded, {2027, 3, 2}, "R"), "one / two / three");
    EXPECT_EQ(app::reportNote(recorded, {2027, 3, 3}, "R"), "");  // not a text
    EXPECT_EQ(app::reportNote(recorded, {2027, 3, 2}, "O"), "");
    EXPECT_EQ(app::reportEntry(recorded, {2027, 3, 2}, "R", "N"), app::Json(4));
    EXPECT_EQ(app::reportEntry(recorded, {2027, 3, 1}, "R", "N"), std::nullopt);  // not recorded
    // April has no data at all, and the reading has to answer with nothing rather than fail on the
    // missing month.
    EXPECT_EQ(app::reportEntry(recorded, {2027, 4, 2}, "R", "N"), std::nullopt);
    EXPECT_EQ(app::reportEntry(recorded, {2026, 3, 2}, "R", "N"), std::nullopt);  // another year's March
}

// The walk over many days reads what the day-by-day reading reads: across a month's end, before
// an indicator was added, on days not recorded, in a month of another year, and for a name or a
// division that holds nothing.
TEST(ReportRules, EntriesOfAPeriodAreEachDaysEntry) {
    // February's N holds the day's own number, so a reading shifted by one day shows up at once.
    // The divisions differ in form too: R lists its recordedDays and has a datyear, while O has
    // neither and its recorded days must be worked out from its values.
    const app::Json didata = app::Json::parse(R"({
        "Feb": {"R": {"datyear": 2027, "recordedDays": [26, 27], "N": [1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28],
                      "Y": {"27": true}}},
        "Mar": {"R": {"datyear": 2027, "recordedDays": [1, 2, 4], "N": [7, "8", null, 9], "Late": [0, 0, 0, 3]},
                "O": {"N": [0, 2, 0, 0]}},
        "Jan": {"R": {"datyear": 2026, "recordedDays": [30], "N": {"30": 5}}}})");
    // Late was added on 2 March, so its 1 March gives no entry although R lists that day as
    // recorded.
    const app::Json indicators = app::Json::parse(R"([{"name":"N","itype":"numeric","baseVal":1},
        {"name":"Y","itype":"yesno"}, {"name":"Late","itype":"numeric","addedOn":"2027-03-02"}])");
    const app::RecordedDays recorded(didata, indicators, at("2027-03-05 10:00"));
    // 30 January 2027 is asked for while the stored January belongs to 2026, so it must come back
    // empty. With five days of February and five of March the walk covers eleven days.
    std::vector<CalendarDay> days{{2027, 1, 30}};
    for (int d = 24; d <= 28; ++d) days.push_back({2027, 2, d});
    for (int d = 1; d <= 5; ++d) days.push_back({2027, 3, d});
    // Two readings that both found nothing would agree everywhere, so the entries found are
    // counted and the total is checked at the end.
    int recordedEntries = 0;
    for (const char* division : {"R", "O", "G"})
        for (const char* name : {"N", "Y", "Late", "Gone"}) {
            const auto entries = app::reportEntries(recorded, days, division, name);
            ASSERT_EQ(entries.size(), days.size());
            for (size_t i = 0; i < days.size(); ++i) {
                // Whole optionals are compared, so a day without an entry has to be without one in
                // both readings, and a null or zero does not pass for a missing day.
                EXPECT_EQ(entries[i], app::reportEntry(recorded, days[i], division, name))
                    << division << " " << name << " " << days[i].month << "/" << days[i].day;
                recordedEntries += entries[i].has_value();
            }
        }
    // In R, Feb 26, 27 and Mar 1, 2, 4 for N, Y and a name no definition has, Mar 2 and 4 for
    // Late; in the older division O the day its values show (Mar 2) for all four; another year's
    // January for none.
    EXPECT_EQ(recordedEntries, 3 * 5 + 2 + 4);
}

// The limit is 30 bytes, not characters. A piece ends after a blank where it can and otherwise
// between two characters, since a cut inside a UTF-8 sequence would leave both halves unreadable.
TEST(ReportRules, LongTextsInPiecesThatKeepCharactersWhole) {
    std::string words;
    for (int i = 0; i < 100; ++i) words += "word" + std::to_string(i) + " ";
    std::string emoji;
    for (int i = 0; i < 50; ++i) emoji += "\U0001F634";  // four bytes each, no blank
    for (const std::string& text : {words, emoji, std::string("short")}) {
        const auto pieces = app::textPieces(text, 30);
        std::string joined;
        for (const std::string& piece : pieces) {
            EXPECT_LE(piece.size(), 30u);
            EXPECT_FALSE(piece.empty());
            // Every piece starts on a character.
            EXPECT_NE(static_cast<unsigned char>(piece[0]) & 0xC0, 0x80) << piece;
            joined += piece;
        }
        // Joining the pieces gives the text back byte for byte, so the blank at a cut must stay in
        // its piece and not be trimmed away.
        EXPECT_EQ(joined, text);
    }
    // Five words of five letters, each with its blank, fill the 30 bytes exactly, which shows that
    // the limit itself is still allowed.
    EXPECT_EQ(app::textPieces(words, 30)[0], "word0 word1 word2 word3 word4 ");
    // Seven emoji take 28 bytes. The eighth would end at byte 32, so the piece stops short of the
    // limit.
    EXPECT_EQ(app::textPieces(emoji, 30)[0].size(), 28u);
}

// The limit here counts characters, not bytes: twelve are kept and an ellipsis follows if there
// were more. Three Hebrew letters and the nine characters of " and more" make twelve, and of
// thirteen emoji twelve remain although they take 48 bytes.
TEST(ReportRules, CellsAreOneShortLine) {
    const struct {
        app::Json entry;
        bool yesno;
        const char* shown;
    } cases[] = {
        {5, false, "5"},
        {36.5, false, "36.5"},
        {nullptr, false, "\u2013"},  // a day that is not recorded
        {true, true, "yes"},
        {false, true, "no"},
        {nullptr, true, "\u2013"},
        {"a\nb", false, "a b"},
        {"\u05DB\u05D0\u05D1 and more than twelve", false, "\u05DB\u05D0\u05D1 and more\u2026"},
        {"\U0001F634\U0001F634\U0001F634\U0001F634\U0001F634\U0001F634\U0001F634\U0001F634\U0001F634\U0001F634"
         "\U0001F634\U0001F634\U0001F634",
         false,
         "\U0001F634\U0001F634\U0001F634\U0001F634\U0001F634\U0001F634\U0001F634\U0001F634\U0001F634\U0001F634"
         "\U0001F634\U0001F634\u2026"},
    };
    for (const auto& c : cases) {
        // A day without a record reaches the function as a null pointer, so the table's null
        // entries are turned into one here.
        const app::Json* entry = c.entry.is_null() ? nullptr : &c.entry;
        EXPECT_EQ(app::reportCellText(entry, c.yesno), c.shown) << c.entry;
    }
}

TEST(ReportRules, SummaryOfTheRecordedDays) {
    using Days = std::vector<std::optional<double>>;
    // The empty days must be left out of both the sum and the count: 4 - 2 + 7.5 is 9.5, divided
    // by 3 and not by 5.
    const app::IndicatorSummary numbers = app::summarise(Days{4, std::nullopt, -2, 7.5, std::nullopt});
    EXPECT_EQ(numbers.recorded, 3);
    EXPECT_EQ(numbers.lowest, -2);
    EXPECT_EQ(numbers.highest, 7.5);
    EXPECT_NEAR(numbers.mean, 9.5 / 3, 1e-12);
    // The cells are count, lowest, highest and mean. The mean is rounded to two decimals, 3.1667
    // to "3.17", and carries no trailing zero, so the next case shows "5.5".
    EXPECT_EQ(app::summaryCells(numbers, false), (std::vector<std::string>{"3", "-2", "7.5", "3.17"}));
    EXPECT_EQ(app::summaryCells(app::summarise(Days{5, 6}), false), (std::vector<std::string>{"2", "5", "6", "5.5"}));
    // With nothing recorded there is no lowest or highest and the mean would divide by zero, so
    // dashes take their place beside the count of 0.
    EXPECT_EQ(app::summaryCells(app::summarise(Days{std::nullopt}), false),
              (std::vector<std::string>{"0", "\u2013", "\u2013", "\u2013"}));
    // A recorded no counts as recorded: it is not yes.
    EXPECT_EQ(app::summaryCells(app::summarise(Days{1, 0, std::nullopt, 1}), true),
              (std::vector<std::string>{"3", "", "", "2 yes of 3"}));
}

TEST(ReportRules, GraphPagesShareTheGraphsEvenlyOnAsFewPagesAsMayBe) {
    // No graphs still give one page with no rows, so a caller can rely on at least one entry.
    EXPECT_EQ(app::balancedGraphRows(0, 13), (std::vector<size_t>{0}));
    // Filling the first page would leave 13 and 1. Sharing them out gives 7 and 7 on the same two
    // pages.
    EXPECT_EQ(app::balancedGraphRows(14, 13), (std::vector<size_t>{7, 7}));
    EXPECT_EQ(app::balancedGraphRows(27, 13), (std::vector<size_t>{9, 9, 9}));
    for (size_t count = 1; count <= 30; ++count) {
        const std::vector<size_t> rows = app::balancedGraphRows(count, 13);
        // This is the division rounded up: 13 graphs give 25 / 13 = 1 page and 14 give 26 / 13 =
        // 2.
        EXPECT_EQ(rows.size(), (count + 12) / 13) << count;
        size_t total = 0;
        for (const size_t r : rows) {
            EXPECT_LE(r, 13u) << count;
            // The subtraction is unsigned, so a later page with more rows than the first would
            // wrap to a huge number and fail. The fuller pages therefore have to come first.
            EXPECT_LE(rows.front() - r, 1u) << count;  // no page more than one graph short of another
            total += r;
        }
        EXPECT_EQ(total, count);
    }
}

TEST(ReportRules, TablePiecesCoverEveryCellOnce) {
    const struct {
        // The number of pieces is the column groups times the day groups, both rounded up: 200
        // columns at 7 make 29 groups and 90 days at 60 make 2. Going one over both limits, 8 by
        // 61, already makes four pieces, and an empty table still makes one.
        size_t columns, days, perPage, rows, pieces;
    } cases[] = {{5, 7, 7, 60, 1}, {200, 90, 7, 60, 29 * 2}, {7, 60, 7, 60, 1}, {8, 61, 7, 60, 4}, {0, 0, 7, 60, 1}};
    for (const auto& c : cases) {
        const auto chunks = app::tableChunks(c.columns, c.days, c.perPage, c.rows);
        EXPECT_EQ(chunks.size(), c.pieces) << c.columns << "x" << c.days;
        size_t cells = 0;
        for (const auto& chunk : chunks) {
            EXPECT_LE(chunk.columns, c.perPage);
            EXPECT_LE(chunk.days, c.rows);
            EXPECT_LE(chunk.firstColumn + chunk.columns, c.columns);
            EXPECT_LE(chunk.firstDay + chunk.days, c.days);
            cells += chunk.columns * chunk.days;
        }
        // The bounds above keep each piece inside the table, and the sum shows that a piece was
        // not dropped or given twice.
        EXPECT_EQ(cells, c.columns * c.days);
    }
}

// A ranked result: q is what its stars read.
app::CorrelResult ranked(const char* name, int listed, double r, int count, double q) {
    app::CorrelResult result;
    result.name = name;
    result.listed = listed;
    result.r = r;
    result.count = count;
    result.q = q;
    return result;
}

TEST(ReportRules, LeadingIndicatorsLeadAndEachComesOnce) {
    app::CorrelAnalysis analysis;
    analysis.passes[0] = {ranked("Same", 5, 0.99, 30, 0.001)};  // same day: no lead
    // The index into passes is the lead in days, so A stands here with a lead of 1 and again below
    // with 2. It must come out once, with the stronger 0.6.
    analysis.passes[1] = {ranked("A", 1, 0.4, 29, 0.03), ranked("B", 2, -0.7, 29, 0.004)};
    analysis.passes[2] = {ranked("A", 1, 0.6, 28, 0.02), ranked("C", 3, 0.2, 28, 0.3)};
    analysis.passes[3] = {ranked("D", 4, 0.3, 27, 0.2)};
    // The order goes by the size of r without its sign: B 0.7, A 0.6, D 0.3. C with 0.2 would be
    // fourth and falls away, as the list ends at three.
    const auto top = app::topLeadingIndicators(analysis);
    ASSERT_EQ(top.size(), 3u);
    EXPECT_EQ(top[0].name, "B");
    EXPECT_EQ(top[1].name, "A");
    EXPECT_EQ(top[1].lead, 2);  // at its strongest lead
    EXPECT_EQ(top[2].name, "D");
    // The percentage keeps its sign although the ranking ignores it. The stars follow q: 0.004
    // earns two, 0.02 one and 0.2 none.
    EXPECT_EQ(app::leadingIndicatorText(top[0]), "B (1 day before): -70% from 29 days **");
    EXPECT_EQ(app::leadingIndicatorText(top[1]), "A (2 days before): 60% from 28 days *");
    EXPECT_EQ(app::leadingIndicatorText(top[2]), "D (3 days before): 30% from 27 days");
    // Below 20 days there are no stars, whatever q says; equal |r| keep the list's order, and of
    // equal leads of one indicator the shorter.
    app::CorrelAnalysis ties;
    // Short has the strongest r and a q that would earn stars, but only 19 days, so it leads the
    // list without them.
    ties.passes[1] = {ranked("Late", 3, 0.5, 40, 0.001), ranked("Short", 1, -0.8, 19, 0.001)};
    // Early and Late tie at 0.5 in size. Early is listed second and Late third, so Early goes
    // first although it comes from a later pass.
    ties.passes[2] = {ranked("Early", 2, -0.5, 40, 0.001), ranked("Late", 3, 0.5, 40, 0.001)};
    const auto tied = app::topLeadingIndicators(ties);
    ASSERT_EQ(tied.size(), 3u);
    EXPECT_EQ(app::leadingIndicatorText(tied[0]), "Short (1 day before): -80% from 19 days");
    EXPECT_EQ(tied[1].name, "Early");
    EXPECT_EQ(tied[2].name, "Late");
    EXPECT_EQ(tied[2].lead, 1);
}

}  // namespace
