/*
 * Works out the contents of the PDF report as plain values and texts, leaving the drawing to its
 * caller. reportDays fixes the period; its days go to reportEntries and reportNote, which read the
 * journal through RecordedDays, and the values become cells through reportCellText or are
 * condensed by summarise and summaryCells. balancedGraphRows, tableChunks and textPieces then cut
 * the material to page size. Nothing here keeps state between calls, so each function can be
 * called alone.
 */
#include "app/journal/report_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <tuple>

#include "app/journal/blackboard.h"
#include "app/journal/day_lists.h"
#include "app/journal/export_rules.h"
#include "app/journal/journal_store.h"

namespace app {
namespace {

const std::string kNotRecorded = "\u2013";

// Indexed by weekday(), so Sunday must stay at 0.
const char* const kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

std::string twoDigits(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

CalendarDay calendarDayOf(const engine::LocalDateTime& t) { return {t.year, t.month, t.day}; }

// Steps back one month at a time, so January turns into December of the year before: two months
// before 1 Jan 2027 is 1 Nov 2026. The day is left alone, so pass a day that every month has, such
// as the 1st.
CalendarDay monthsBefore(CalendarDay first, int months) {
    for (int i = 0; i < months; ++i) {
        if (--first.month == 0) {
            first.month = 12;
            --first.year;
        }
    }
    return first;
}

CalendarDay nextDay(CalendarDay d) {
    if (++d.day > daysInMonth(d.year, d.month)) {
        d.day = 1;
        if (++d.month > 12) {
            d.month = 1;
            ++d.year;
        }
    }
    return d;
}

bool before(const CalendarDay& a, const CalendarDay& b) {
    return std::tie(a.year, a.month, a.day) < std::tie(b.year, b.month, b.day);
}

}  // namespace

std::string reportPeriodKey(ReportPeriod period) {
    switch (period) {
        case ReportPeriod::Month: return "month";
        case ReportPeriod::Days28: return "28days";
        case ReportPeriod::Months3: return "3months";
    }
    return "month";
}

// Compares against reportPeriodKey itself, so the two directions cannot disagree. A new period
// must be added to this list as well, or its key will not be found.
std::optional<ReportPeriod> reportPeriodNamed(const std::string& key) {
    for (ReportPeriod p : {ReportPeriod::Month, ReportPeriod::Days28, ReportPeriod::Months3})
        if (reportPeriodKey(p) == key) return p;
    return std::nullopt;
}

std::string reportPeriodLabel(ReportPeriod period) {
    switch (period) {
        case ReportPeriod::Month: return "This month";
        case ReportPeriod::Days28: return "Last 28 days";
        case ReportPeriod::Months3: return "Last three months";
    }
    return "This month";
}

std::vector<CalendarDay> reportDays(ReportPeriod period, const engine::LocalDateTime& today) {
    const CalendarDay last = calendarDayOf(today);
    CalendarDay first{last.year, last.month, 1};
    if (period == ReportPeriod::Months3) first = monthsBefore(first, 2);
    if (period == ReportPeriod::Days28) {
        // Today is one of the 28 days, so the first lies 27 days back: 7 Mar 2027 gives 8 Feb
        // 2027. Counting from noon leaves half a day on either side, so a clock change of an hour
        // within the span cannot shift the date.
        first = calendarDayOf(engine::LocalDateTime::fromEpochSeconds(
            engine::LocalDateTime{last.year, last.month, last.day, 12, 0, 0}.toEpochSeconds() - 27 * 86400));
    }
    std::vector<CalendarDay> days;
    // The test is "not past the last day", so today itself is included and the result is never
    // empty.
    for (CalendarDay d = first; !before(last, d); d = nextDay(d)) days.push_back(d);
    return days;
}

int reportAxisDays(ReportPeriod period, const engine::LocalDateTime& today) {
    if (period == ReportPeriod::Month) return daysInMonth(today.year, today.month);
    return static_cast<int>(reportDays(period, today).size());
}

std::string dayText(const CalendarDay& day) {
    return std::to_string(day.day) + " " + monthAbbreviation(day.month) + " " + std::to_string(day.year);
}

std::string shortDayText(const CalendarDay& day) {
    const int weekday = engine::LocalDateTime{day.year, day.month, day.day, 12, 0, 0}.weekday();
    return std::string(kWeekdays[weekday]) + " " + std::to_string(day.day) + " " + monthAbbreviation(day.month);
}

std::string periodText(const std::vector<CalendarDay>& days) {
    if (days.empty()) return "";
    if (days.size() == 1) return dayText(days.front());
    return dayText(days.front()) + " \u2013 " + dayText(days.back());
}

std::string footerText(int page, int pages, const std::string& period) {
    return "Page " + std::to_string(page) + " of " + std::to_string(pages) + " \u00b7 " + period;
}

// On 7 March the month's report is "wendleReport_Mar07.pdf" and the 28-day one
// "wendleReport_Mar07_28days.pdf". The name carries no year, and making the same choice twice on
// one day gives the same name.
std::string reportFileName(ReportPeriod period, const engine::LocalDateTime& today) {
    const std::string base = kReportNamePrefix + monthAbbreviation(today.month) + twoDigits(today.day);
    if (period == ReportPeriod::Month) return base + ".pdf";
    return base + "_" + reportPeriodKey(period) + ".pdf";
}

std::optional<Json> reportEntry(const RecordedDays& recorded, const CalendarDay& day, const std::string& division,
                                const std::string& name) {
    const std::string month = monthAbbreviation(day.month);
    // Months are looked up by abbreviation alone, so without this test a day in March of another
    // year would be given the value of the March that is held.
    if (recorded.yearOf(month) != day.year) return std::nullopt;
    return recorded.recordedValue(month, division, name, day.day);
}

// Must agree with reportEntry for every day; only the lookups are shared. Days may come in any
// order, but each change of month repeats the lookups, so days grouped by month are the cheap
// case.
std::vector<std::optional<Json>> reportEntries(const RecordedDays& recorded, std::span<const CalendarDay> days,
                                               const std::string& division, const std::string& name) {
    std::vector<std::optional<Json>> entries;
    entries.reserve(days.size());
    const RecordedDays::Reading reading = recorded.readingOf(name);
    // What reportEntry works out for a day, held while the days stay in one month.
    int year = 0, month = 0, first = 0;
    bool expected = false;
    const std::vector<bool>* held = nullptr;
    const Json* list = nullptr;
    for (const CalendarDay& day : days) {
        // Year and month start at 0, which matches no real month, so the first day always triggers
        // the lookups and held is set before it is used below.
        if (day.year != year || day.month != month) {
            year = day.year;
            month = day.month;
            const std::string abbreviation = monthAbbreviation(month);
            expected = recorded.yearOf(abbreviation) == year;
            held = &recorded.recordedDaysOf(abbreviation, division);
            first = recorded.firstDayOf(abbreviation, division, name);
            list = recorded.storedList(abbreviation, division, name);
        }
        // The order matters: the bounds are tested before held is indexed by the day number, whose
        // place 0 stands for no day.
        const bool counts = expected && day.day >= 1 && static_cast<size_t>(day.day) < held->size() &&
                            (*held)[static_cast<size_t>(day.day)] && day.day >= first;
        // A day that counts gets a value even when no list or entry is stored, as valueOf is then
        // given nullptr. Only a day that does not count gives nothing, and callers rely on that
        // difference.
        entries.push_back(counts ? std::optional<Json>(RecordedDays::valueOf(reading, list ? dayEntry(*list, day.day) : nullptr))
                                 : std::nullopt);
    }
    return entries;
}

// A run of control characters gives a single " / ", written only when more text follows, so breaks
// at either end vanish: "a\r\n\nb\n" becomes "a / b". The unsigned cast keeps UTF-8 bytes from
// 0x80 up from being taken for control characters.
std::string reportNote(const RecordedDays& recorded, const CalendarDay& day, const std::string& division) {
    const std::string month = monthAbbreviation(day.month);
    const std::optional<std::string> note =
        recorded.yearOf(month) == day.year ? recorded.recordedNote(month, division, day.day) : std::nullopt;
    if (!note) return "";
    std::string out;
    bool pendingBreak = false;
    for (const char c : *note) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            pendingBreak = true;
            continue;
        }
        if (pendingBreak && !out.empty()) out += " / ";
        pendingBreak = false;
        out += c;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

std::string reportCellText(const Json* entry, bool yesno) {
    constexpr size_t kMostCharacters = 12;
    if (!entry) return "\u2013";
    const std::string text = csvValue(entry, yesno);
    std::string out;
    size_t characters = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // Characters are counted by their first bytes, since UTF-8 continuation bytes are
        // 10xxxxxx. The start of a thirteenth ends the loop, so the cut falls between characters
        // and the twelve before it stay whole.
        const bool starts = (byte & 0xC0) != 0x80;
        if (starts && ++characters > kMostCharacters) return out + "\u2026";
        out += byte < 0x20 || byte == 0x7f ? ' ' : text[i];
    }
    return out;
}

std::vector<std::string> textPieces(const std::string& text, size_t most) {
    // With room for at least 8 bytes, a UTF-8 character of up to four bytes always fits, so
    // stepping back to a character start still leaves a piece that is not empty.
    most = std::max<size_t>(most, 8);
    std::vector<std::string> pieces;
    size_t start = 0;
    while (text.size() - start > most) {
        size_t cut = start + most;
        // Back to the start of a character: continuation bytes are 10xxxxxx.
        while (cut > start && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
        const size_t blank = text.rfind(' ', cut);
        // A blank is used only past the middle of the piece, so that an early one does not leave a
        // very short piece. It stays at the end of its piece, and the pieces joined together give
        // back the whole text.
        if (blank != std::string::npos && blank > start + most / 2) cut = blank + 1;
        if (cut == start) cut = start + most;  // no character start at all: bytes as they are
        pieces.push_back(text.substr(start, cut - start));
        start = cut;
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

std::vector<LeadingIndicator> topLeadingIndicators(const CorrelAnalysis& analysis, size_t most) {
    std::vector<LeadingIndicator> best;
    // Starts at 1 because pass 0 is the same day and so leads nothing. Leads are visited in rising
    // order and an entry is replaced only by one that ranks before it, so on a tie the shorter
    // lead stays.
    for (int lead = 1; lead < kCorrelPasses; ++lead)
        for (const CorrelResult& result : analysis.passes[static_cast<size_t>(lead)]) {
            auto same = std::find_if(best.begin(), best.end(), [&](const LeadingIndicator& l) { return l.name == result.name; });
            const LeadingIndicator candidate{result.name, lead, result};
            if (same == best.end())
                best.push_back(candidate);
            else if (rankedBefore(result, same->result))
                *same = candidate;
        }
    // Stable, so indicators that rank equal keep the order in which they were first found.
    std::stable_sort(best.begin(), best.end(),
                     [](const LeadingIndicator& a, const LeadingIndicator& b) { return rankedBefore(a.result, b.result); });
    if (best.size() > most) best.resize(most);
    return best;
}

std::string leadingIndicatorText(const LeadingIndicator& leading) {
    const std::string stars = correlStars(leading.result);
    return leading.name + " (" + std::to_string(leading.lead) + (leading.lead == 1 ? " day" : " days") +
           " before): " + correlPercentText(leading.result.r) + "% from " + std::to_string(leading.result.count) + " days" +
           (stars.empty() ? "" : " " + stars);
}

std::string leadingPageScope(size_t indicators) {
    if (indicators <= kLeadingPageIndicators) return "";
    return "The journal has " + std::to_string(indicators) + " indicators: this page covers the first " +
           std::to_string(kLeadingPageIndicators) +
           " of them in the journal's order, each with its leading indicators among all of them. The analysis "
           "screens show the leading indicators of any other.";
}

IndicatorSummary summarise(const std::vector<std::optional<double>>& days) {
    IndicatorSummary s;
    double sum = 0;
    for (const std::optional<double>& value : days) {
        if (!value) continue;
        // The first recorded value sets both bounds; comparing with the initial 0 would give a
        // lowest of 0 for the values 3 and 5.
        s.lowest = s.recorded == 0 ? *value : std::min(s.lowest, *value);
        s.highest = s.recorded == 0 ? *value : std::max(s.highest, *value);
        s.yes += *value > 0 ? 1 : 0;
        sum += *value;
        ++s.recorded;
    }
    if (s.recorded > 0) s.mean = sum / s.recorded;
    return s;
}

std::vector<std::string> summaryCells(const IndicatorSummary& summary, bool yesno) {
    const std::string days = std::to_string(summary.recorded);
    // Comes before the test for no recorded day, so a yes/no indicator without any reads "0 yes of
    // 0" and not dashes.
    if (yesno) return {days, "", "", std::to_string(summary.yes) + " yes of " + days};
    if (summary.recorded == 0) return {days, kNotRecorded, kNotRecorded, kNotRecorded};
    char mean[32];
    // Two fixed decimals guarantee a point in the text, which stops the trimming of zeros: 100.00
    // ends as 100, not 1.
    std::snprintf(mean, sizeof mean, "%.2f", summary.mean);
    std::string meanText = mean;
    // 5.50 reads 5.5, 6.00 reads 6: no more digits than the value needs.
    while (meanText.back() == '0') meanText.pop_back();
    if (meanText.back() == '.') meanText.pop_back();
    return {days, JournalStore::valueText(summary.lowest), JournalStore::valueText(summary.highest), meanText};
}

std::vector<size_t> balancedGraphRows(size_t count, size_t most) {
    most = std::max<size_t>(most, 1);
    // Rounds up, and gives one page even for no graphs. With at most 13 to a page, 15 graphs need
    // 2 pages; the remainder of 15 / 2 goes to the first pages, giving 8 and 7.
    const size_t pages = std::max<size_t>(1, (count + most - 1) / most);
    std::vector<size_t> rows;
    for (size_t p = 0; p < pages; ++p) rows.push_back(count / pages + (p < count % pages ? 1 : 0));
    return rows;
}

std::vector<TableChunk> tableChunks(size_t columnCount, size_t dayCount, size_t columnsPerPage, size_t rowsPerPage) {
    columnsPerPage = std::max<size_t>(columnsPerPage, 1);
    rowsPerPage = std::max<size_t>(rowsPerPage, 1);
    std::vector<TableChunk> chunks;
    // Both loops run at least once, which yields the empty piece for an empty table. With 10
    // columns, 31 days, 4 columns and 20 rows to a page there are 6 pieces, the last holding 2
    // columns from column 8 and 11 days from day 20.
    for (size_t c = 0; c < std::max<size_t>(columnCount, 1); c += columnsPerPage)
        for (size_t d = 0; d < std::max<size_t>(dayCount, 1); d += rowsPerPage)
            chunks.push_back({c, std::min(columnsPerPage, columnCount - std::min(c, columnCount)), d,
                              std::min(rowsPerPage, dayCount - std::min(d, dayCount))});
    return chunks;
}

}  // namespace app
