/*
 * Decides which days of a month and division count as recorded, and reads the values, notes and
 * histories of those days. A record with a list of recorded days is taken at that list's word; an
 * older one without it is judged by its notes and by values above what the journal fills in
 * itself. markDayRecorded moves a record from the second kind to the first and dates the
 * definitions on the way. RecordedDays is a read-only view that caches each month and division it
 * is asked for and keeps pointers into the journal data, so the data must outlive it and stay
 * unchanged while it is in use. Walk resolves a set of names once and then fetches whole months
 * for them, which recordedHistories joins into one list per indicator.
 */
#include "app/journal/recorded_days.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string_view>
#include <tuple>

#include "app/journal/journal_state.h"
#include "app/journal/blackboard.h"
#include "app/journal/day_lists.h"
#include "app/journal/month_data.h"
#include "app/journal/time_slots.h"

namespace app {
namespace {

// An unknown month gives 0, so a loop over its days does not run at all. February 2024 has 29
// days, February 2025 has 28.
int daysOfMonth(int year, int month) {
    static const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : lengths[month - 1];
}

// Booleans are turned away before the conversion, so each caller has to decide for itself what
// true and false mean for a number.
std::optional<double> finiteNumber(const Json* entry) {
    if (!entry || entry->is_boolean()) return std::nullopt;
    const auto n = qv::toNumber(*entry);
    if (!n || !std::isfinite(*n)) return std::nullopt;
    return n;
}

// The base and maximum a numeric definition's slider runs between.
struct Limits {
    double base = 0, max = 10;
};
// The result always has 0 <= base < max, which std::clamp in keepShownValues relies on. A base of
// 12 with no maximum first gives max 10, then 13. The definition itself is not changed.
Limits limitsOf(const Json& definition) {
    Limits limits;
    limits.base = std::max(0.0, finiteNumber(qv::member(definition, "baseVal")).value_or(0));
    limits.max = finiteNumber(qv::member(definition, "max")).value_or(10);
    if (limits.max <= limits.base) limits.max = limits.base + 1;
    return limits;
}

// Whether an entry holds more than the journal fills in by itself: a yes, a number above the
// base (the journal fills in 0, which an older release fitted up to the base).
bool holdsOlderValue(const Json* entry, const std::string& itype, double base) {
    // With a base of 3, an entry of 3 or 0 shows nothing and an entry of 4 shows a recorded day. A
    // value really entered at the base cannot be told from a filled-in one.
    if (!entry) return false;
    if (itype == "yesno") return isYes(entry);
    if (entry->is_boolean()) return entry->get<bool>();
    const auto n = finiteNumber(entry);
    return n && *n > base && *n > 0;
}

const Json* listOf(const Json& division, const std::string& name) { return qv::member(division, name); }

// A member that is not an array counts as absent, so markDayRecorded builds the list anew in its
// place.
bool hasRecordedDaysKey(const Json& division) {
    const Json* days = qv::member(division, kRecordedDaysKey);
    return days && days->is_array();
}

// Day d of a list that may be a map of text keys; grown with filler to reach d.
Json& dayCell(Json& list, int day, const Json& filler) {
    // The conversion is written back, so the record holds a plain list afterwards. The returned
    // reference lasts only until the list or its record grows.
    if (!list.is_array()) list = asDayList(list);
    while (list.size() < static_cast<size_t>(day)) list.push_back(filler);
    return list[static_cast<size_t>(day - 1)];
}

// What the control of each indicator that exists on the day showed, written as the day's value.
void keepShownValues(Json& division, const Json& indicators, const JournalDay& date, int day) {
    if (!indicators.is_array()) return;
    for (const Json& definition : indicators) {
        const Json* nameField = qv::member(definition, "name");
        if (!nameField || !nameField->is_string()) continue;
        // An indicator gets no value for a day before it was added. One without a readable date is
        // taken to exist on every day.
        if (const auto added = parseJournalDay(qv::member(definition, kAddedOnKey)); added && date < *added) continue;
        const std::string itype = qv::textOr(qv::member(definition, "itype"), "");
        const std::string name = nameField->get<std::string>();
        if (itype == "yesno") {
            Json& cell = dayCell(division[name], day, false);
            // Whatever form the entry had, a real true or false replaces it.
            cell = isYes(&cell);
        } else if (itype == "numeric") {
            const Limits limits = limitsOf(definition);
            Json& cell = dayCell(division[name], day, 0);
            // With limits 2 to 8, a missing entry or a 0 becomes 2 and an 11 becomes 8.
            const double shown = std::clamp(finiteNumber(&cell).value_or(0), limits.base, limits.max);
            // A number that already equals the shown value is left alone, so its stored kind does
            // not change; a text such as "5" is replaced by the number 5.
            if (!(cell.is_number() && cell.get<double>() == shown)) cell = qv::numberJson(shown);
        }
    }
}

}  // namespace

// The padding with zeros gives ten characters for a four-digit year, as in 2025-03-05, which is
// the form parseJournalDay reads without the scan.
std::string journalDayText(const JournalDay& day) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", day.year, day.month, day.day);
    return text;
}

std::optional<JournalDay> parseJournalDay(const Json* text) {
    if (!text || !text->is_string()) return std::nullopt;
    const std::string& written = text->get_ref<const std::string&>();
    // The form the journal writes, read at every entry, is read digit by digit; any other goes
    // through the scan.
    const auto digits = [&written](size_t from, size_t count) {
        // A single character that is no digit makes the whole group -1, which sends the text on to
        // the scan below.
        int n = 0;
        for (size_t i = from; i < from + count; ++i) {
            if (written[i] < '0' || written[i] > '9') return -1;
            n = n * 10 + (written[i] - '0');
        }
        return n;
    };
    // The -1 values mark the day as not yet read. The length is tested before the dashes and
    // digits are, so no index runs past the text.
    JournalDay day{-1, -1, -1};
    if (written.size() == 10 && written[4] == '-' && written[7] == '-')
        day = {digits(0, 4), digits(5, 2), digits(8, 2)};
    if (day.year < 0 || day.month < 0 || day.day < 0) {
        char rest = 0;
        // The scan takes shorter forms such as 2025-3-5. The extra character catches anything
        // after the day: 2025-03-05x fills four fields instead of three and is refused.
        if (std::sscanf(written.c_str(), "%4d-%2d-%2d%c", &day.year, &day.month, &day.day, &rest) != 3)
            return std::nullopt;
    }
    // The day is held to 1 to 31 whatever the month; the length of the month plays no part here.
    if (day.month < 1 || day.month > 12 || day.day < 1 || day.day > 31) return std::nullopt;
    return day;
}

JournalDay journalDayOf(const engine::LocalDateTime& time) { return {time.year, time.month, time.day}; }

// The match is exact, capitals included. 0 means no month, and callers test for it before they
// build a date.
int monthNumberOf(const std::string& abbreviation) {
    static const char* const names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int m = 1; m <= 12; ++m)
        if (abbreviation == names[m - 1]) return m;
    return 0;
}

// The months held cover at most the last twelve, so a month later in the calendar than now belongs
// to last year. In March 2025, Mar gives 2025 and Apr gives 2024.
int expectedYear(const engine::LocalDateTime& now, const std::string& month) {
    return monthNumberOf(month) > now.month ? now.year - 1 : now.year;
}

// The first stamp that reads as a number decides, with division R asked before the others. A
// division without a usable stamp is passed over, not taken as an answer.
std::optional<int> monthStamp(const Json& monthRecord) {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> inOrder{"R"};
        for (const std::string& key : divisionKeys())
            if (key != "R") inOrder.push_back(key);
        return inOrder;
    }();
    for (const std::string& key : keys) {
        const Json* division = qv::member(monthRecord, key);
        const Json* stamp = division ? qv::member(*division, "datyear") : nullptr;
        // A stamp written as a text still names its year.
        if (const auto year = stamp ? qv::toNumber(*stamp) : std::nullopt) return static_cast<int>(*year);
    }
    return std::nullopt;
}

// A record without a stamp is accepted for whichever year is asked about.
bool monthBelongsTo(const Json& monthRecord, int year) {
    const auto stamp = monthStamp(monthRecord);
    return !stamp || *stamp == year;
}

// Adds the day to the division's list in order and fixes what each indicator showed on it. The
// result tells whether a definition was given a start date, not whether the day was new, so the
// caller can tell that the indicators changed too.
bool markDayRecorded(Json& didata, Json& indicators, const std::string& month, const std::string& division, int day,
                     const engine::LocalDateTime& now) {
    const int number = monthNumberOf(month);
    if (day < 1 || number == 0) return false;
    const JournalDay date{expectedYear(now, month), number, day};
    bool definitionsChanged = false;
    Json& record = ensureDivision(didata, month, division);
    if (!hasRecordedDaysKey(record)) {
        // The first entry under this rule: the days older values show stay recorded, and every
        // definition learns when it started, so those days read as they always did.
        Json days = Json::array();
        {
            // The view lives only inside this block: it reads the record as it was before the new
            // list is stored, and its cached answers would be out of date afterwards. Dating
            // definitions while it is alive does no harm, since it copied what it needs from them
            // when it was built.
            const RecordedDays older(didata, indicators, now);
            for (int d = 1; d <= kMaxDay; ++d)
                if (older.dayRecorded(month, division, d)) days.push_back(d);
            if (indicators.is_array())
                for (Json& definition : indicators) {
                    // A date already there is kept, so a later division that gets its first list
                    // does not move it.
                    if (!definition.is_object() || parseJournalDay(qv::member(definition, kAddedOnKey))) continue;
                    const std::string name = qv::textOr(qv::member(definition, "name"), "");
                    // One that never showed a value has been there all along, as far as anyone
                    // can tell: it stays without a day.
                    if (const auto first = older.firstValueOf(name)) {
                        // The date comes from the earliest value in any month held, not just in
                        // the month being marked.
                        definition[kAddedOnKey] = journalDayText(*first);
                        definitionsChanged = true;
                    }
                }
        }
        record[kRecordedDaysKey] = std::move(days);
    }
    Json& days = record[kRecordedDaysKey];
    // The list stays in ascending order: day 10 goes into 3, 8, 15 before the 15. An element that
    // is no number stops the search like a later day would.
    const auto at = std::lower_bound(days.begin(), days.end(), day,
                                     [](const Json& held, int d) { return held.is_number() && held.get<double>() < d; });
    // The list just built from older values may already hold the day, so a change to the
    // definitions has to be reported here as well. The values of a listed day are not filled in a
    // second time.
    if (at != days.end() && at->is_number() && at->get<double>() == day) return definitionsChanged;
    days.insert(at, day);
    // This may add members to the record, which can move the ones already there, so the reference
    // to the list is not used after this point.
    keepShownValues(record, indicators, date, day);
    return definitionsChanged;
}

// Looks at the explicit list alone. A record without one gives false, even where RecordedDays
// would find the day through older values, and neither the year stamp nor the length of the month
// is checked.
bool dayListed(const Json& divisionRecord, int day) {
    if (!divisionRecord.is_object()) return false;
    // Asked at every entry: the list is looked for from the end of the record, where it was added
    // after the day lists.
    constexpr std::string_view key = kRecordedDaysKey;
    const auto& members = divisionRecord.get_ref<const Json::object_t&>();
    const auto found = std::find_if(members.rbegin(), members.rend(), [&key](const auto& m) { return m.first == key; });
    if (found == members.rend() || !found->second.is_array()) return false;
    // Reads the whole list without relying on its order, so an unsorted one is answered correctly
    // too.
    for (const Json& held : found->second)
        if (held.is_number() && held.get<double>() == day) return true;
    return false;
}

// Moves an indicator's start back when a value is entered for an earlier day; the result tells
// whether a definition changed. With a start of 2025-03-10, an entry for 5 March 2025 makes it
// 2025-03-05, while one for 12 March changes nothing.
bool indicatorEntered(Json& indicators, const std::string& name, const std::string& month, int day,
                      const engine::LocalDateTime& now) {
    const int number = monthNumberOf(month);
    if (day < 1 || number == 0 || !indicators.is_array()) return false;
    const JournalDay date{expectedYear(now, month), number, day};
    bool changed = false;
    static const std::string kNameKey = "name";
    for (Json& definition : indicators) {
        const Json* field = qv::member(definition, kNameKey);
        if (!field || !field->is_string() || field->get_ref<const std::string&>() != name) continue;
        const auto added = parseJournalDay(qv::member(definition, kAddedOnKey));
        // An indicator without a date already counts from the beginning, and giving it one here
        // would hide its earlier days.
        if (!added || !(date < *added)) continue;
        definition[kAddedOnKey] = journalDayText(date);
        changed = true;
    }
    return changed;
}

// When an indicator is added on a day that already has entries, its control's value is stored for
// today in each division recorded today. Without this, today would have no stored value of its own
// for it.
void keepDefaultsOfNewIndicator(Json& didata, const Json& indicators, const std::string& name,
                                const engine::LocalDateTime& now) {
    const std::string month = monthAbbreviation(now.month);
    Json* record = qv::member(didata, month);
    if (!record || !record->is_object() || !indicators.is_array()) return;
    const RecordedDays recorded(didata, indicators, now);
    // The divisions are all chosen before the first write, because the view's cached pointers into
    // the data do not survive members being added.
    std::vector<std::string> keys;
    for (const std::string& key : divisionKeys())
        if (recorded.dayRecorded(month, key, now.day)) keys.push_back(key);
    // Passing just the definitions of this name leaves today's values of the other indicators as
    // they are.
    Json only = Json::array();
    for (const Json& definition : indicators)
        if (qv::textOr(qv::member(definition, "name"), "") == name) only.push_back(definition);
    // The division is sure to exist, since a day can only be recorded in one that does.
    for (const std::string& key : keys)
        keepShownValues((*record)[key], only, journalDayOf(now), now.day);
}

// Keeps a reference to the month data but copies what it needs from the definitions. Where two
// definitions share a name, the first one counts.
RecordedDays::RecordedDays(const Json& didata, const Json& indicators, const engine::LocalDateTime& now)
    : didata_(didata), now_(now) {
    if (!indicators.is_array()) return;
    for (const Json& definition : indicators) {
        const Json* name = qv::member(definition, "name");
        if (!name || !name->is_string() || indicators_.count(name->get<std::string>())) continue;
        Indicator indicator;
        indicator.itype = qv::textOr(qv::member(definition, "itype"), "");
        indicator.base = indicator.itype == "yesno" ? 0 : limitsOf(definition).base;
        indicator.addedOn = parseJournalDay(qv::member(definition, kAddedOnKey));
        indicators_.emplace(name->get<std::string>(), std::move(indicator));
    }
}

// A record stamped with another year than expected is treated as missing, so last year's March
// never shows up as this year's.
const Json* RecordedDays::division(const std::string& month, const std::string& key) const {
    const Json* record = qv::member(didata_, month);
    if (!record || !record->is_object() || !monthBelongsTo(*record, expectedYear(now_, month))) return nullptr;
    const Json* found = qv::member(*record, key);
    return found && found->is_object() ? found : nullptr;
}

// Works out the recorded days of one month and division on the first request and keeps them under
// a key such as "Mar/R". Walk holds pointers to the returned entries while more months are added,
// so the cache must be a container whose elements stay in place on insertion.
const RecordedDays::MonthDivision& RecordedDays::monthDivision(const std::string& month, const std::string& key) const {
    const std::string cacheKey = month + "/" + key;
    if (const auto known = days_.find(cacheKey); known != days_.end()) return known->second;
    MonthDivision found;
    // One slot more than the days, so a day is its own index and slot 0 stays unused.
    std::vector<bool> flags(kMaxDay + 1, false);
    const int number = monthNumberOf(month);
    const int year = expectedYear(now_, month);
    int last = daysOfMonth(year, number);
    const bool current = number == now_.month;
    // Days after today are not recorded yet, whatever the file says about them.
    if (current) last = std::min(last, now_.day);
    if (const Json* record = division(month, key)) {
        found.record = record;
        if (const Json* listed = qv::member(*record, kRecordedDaysKey); listed && listed->is_array()) {
            found.listed = true;
            // The range test also protects the index into the flags. In February 2025 a list of
            // 4.5, 27 and 29 marks only the 27th.
            for (const Json& entry : *listed)
                if (const auto d = finiteNumber(&entry); d && *d >= 1 && *d <= last && *d == std::floor(*d))
                    flags[static_cast<size_t>(*d)] = true;
        } else {
            // An older file: the days its notes and values show, read member by member.
            for (auto member = record->begin(); member != record->end(); ++member) {
                // A note is enough to make a day recorded, even when every value is still at its
                // default.
                if (member.key() == "notes") {
                    for (int d = 1; d <= last; ++d) {
                        const Json* note = dayEntry(member.value(), d);
                        if (note && note->is_string() && !note->get<std::string>().empty()) flags[static_cast<size_t>(d)] = true;
                    }
                    continue;
                }
                const auto indicator = indicators_.find(member.key());
                // Members that belong to no known indicator, such as the year stamp or the
                // division's name, say nothing about days.
                if (indicator == indicators_.end()) continue;
                for (int d = 1; d <= last; ++d)
                    if (!flags[static_cast<size_t>(d)] &&
                        holdsOlderValue(dayEntry(member.value(), d), indicator->second.itype, indicator->second.base))
                        flags[static_cast<size_t>(d)] = true;
            }
        }
    }
    found.days = std::move(flags);
    return days_.emplace(cacheKey, std::move(found)).first->second;
}

const std::vector<bool>& RecordedDays::recordedDaysOf(const std::string& month, const std::string& key) const {
    return monthDivision(month, key).days;
}

// Finds a list through an index built on the first request for this month and division, so
// repeated lookups do not walk the record again. The pointers lead into the journal data itself.
const Json* RecordedDays::storedList(const std::string& month, const std::string& key, const std::string& name) const {
    const MonthDivision& found = monthDivision(month, key);
    if (!found.record) return nullptr;
    if (!found.indexed) {
        found.lists.reserve(found.record->size());
        for (auto member = found.record->begin(); member != found.record->end(); ++member)
            found.lists.emplace(member.key(), &member.value());
        found.indexed = true;
    }
    const auto list = found.lists.find(name);
    return list == found.lists.end() ? nullptr : list->second;
}

std::optional<JournalDay> RecordedDays::firstValueOf(const std::string& name) const {
    const auto found = indicators_.find(name);
    if (found == indicators_.end()) return std::nullopt;
    return firstValueOf(found->second);
}

// The indicator must be an entry of indicators_, because the walk fills in the answer only there
// and the last line reads it without a test.
std::optional<JournalDay> RecordedDays::firstValueOf(const Indicator& indicator) const {
    // Two levels of optional: the outer one is empty until the walk has run, the inner one stays
    // empty when the walk found no value. An indicator without values is therefore not searched
    // for again.
    if (indicator.firstValue) return *indicator.firstValue;
    // Worked out for every indicator in one walk over the months held: each division record is
    // read once, member by member.
    for (auto& [name, each] : indicators_) each.firstValue = std::optional<JournalDay>();
    for (auto month = didata_.begin(); month != didata_.end(); ++month) {
        const int number = monthNumberOf(month.key());
        if (number == 0) continue;
        const int year = expectedYear(now_, month.key());
        for (const std::string& key : divisionKeys()) {
            const Json* record = division(month.key(), key);
            if (!record) continue;
            for (auto member = record->begin(); member != record->end(); ++member) {
                const auto found = indicators_.find(member.key());
                if (found == indicators_.end()) continue;
                const Indicator& each = found->second;
                std::optional<JournalDay>& first = *each.firstValue;
                // Days are read upwards, so the first hit is the earliest of this list and the
                // rest can be skipped.
                for (int d = 1; d <= kMaxDay; ++d)
                    if (holdsOlderValue(dayEntry(member.value(), d), each.itype, each.base)) {
                        const JournalDay day{year, number, d};
                        // Months come in the order they are stored and divisions repeat them, so
                        // the dates are compared. In March 2025 a value in Dec is dated 2024 and
                        // comes before one in Jan.
                        if (!first || day < *first) first = day;
                        break;
                    }
            }
        }
    }
    return *indicator.firstValue;
}

// The test keeps the index inside the flags, which run from 0 to kMaxDay.
bool RecordedDays::dayRecorded(const std::string& month, const std::string& division, int day) const {
    if (day < 1 || day > kMaxDay) return false;
    return recordedDaysOf(month, division)[static_cast<size_t>(day)];
}

int RecordedDays::firstDayOf(const std::string& month, const std::string& key, const std::string& name) const {
    const auto found = indicators_.find(name);
    if (found == indicators_.end()) return 1;
    return firstDayOf(month, monthDivision(month, key), &found->second);
}

// First day of the month on which the indicator counts. A start of 2025-03-12 gives 12 for March,
// 1 for April and kNever for February of that year.
int RecordedDays::firstDayOf(const std::string& month, const MonthDivision& days, const Indicator* indicator) const {
    // One past the last possible day, so a test of day >= first fails for the whole month.
    constexpr int kNever = kMaxDay + 1;
    if (!indicator) return 1;
    std::optional<JournalDay> start = indicator->addedOn;
    if (!start) {
        // Once a record has its own list, a missing date means the indicator has been there all
        // along. In an older record its first value has to stand in for the date.
        if (days.listed) return 1;
        start = firstValueOf(*indicator);
        if (!start) return kNever;
    }
    const JournalDay first{expectedYear(now_, month), monthNumberOf(month), 1};
    if (std::tie(start->year, start->month) < std::tie(first.year, first.month)) return 1;
    if (std::tie(start->year, start->month) > std::tie(first.year, first.month)) return kNever;
    return start->day;
}

// The day must be recorded for the division and must not lie before the indicator's own start.
bool RecordedDays::isRecorded(const std::string& month, const std::string& key, const std::string& name,
                              int day) const {
    return dayRecorded(month, key, day) && day >= firstDayOf(month, key, name);
}

RecordedDays::Reading RecordedDays::readingOf(const std::string& name) const {
    const auto found = indicators_.find(name);
    if (found == indicators_.end()) return {};
    return {found->second.itype == "yesno", found->second.base};
}

// The value to show for a recorded day. On a numeric indicator true reads as 1, the text "7" as 7,
// and a missing, null or false entry as the base.
Json RecordedDays::valueOf(const Reading& reading, const Json* entry) {
    if (reading.yesno) return Json(isYes(entry));
    if (entry && entry->is_boolean() && entry->get<bool>()) return Json(1);
    if (const auto n = finiteNumber(entry)) return entry->is_number() ? *entry : qv::numberJson(*n);
    // Something that is no number at all (only a damaged file holds one) is shown as it is.
    if (entry && !entry->is_null() && !entry->is_boolean()) return *entry;
    return qv::numberJson(reading.base);
}

namespace {

// numberOf, in this file so the walk over a month's days takes it in line.
inline double numberOfEntry(const RecordedDays::Reading& reading, const Json* entry) {
    // Unlike valueOf, which passes unreadable content on, this gives NaN for it, so it cannot be
    // mistaken for a measurement. Missing, null and false entries still read as the base.
    constexpr double kNoNumber = std::numeric_limits<double>::quiet_NaN();
    if (reading.yesno) {
        if (entry && entry->is_boolean()) return entry->get_ref<const Json::boolean_t&>() ? 1 : 0;
        return isYes(entry) ? 1 : 0;
    }
    if (!entry) return reading.base;
    // By the stored kind directly: this runs for every day of every history the analysis reads.
    switch (entry->type()) {
        case Json::value_t::number_integer: return static_cast<double>(entry->get_ref<const Json::number_integer_t&>());
        case Json::value_t::number_unsigned: return static_cast<double>(entry->get_ref<const Json::number_unsigned_t&>());
        case Json::value_t::number_float: {
            const double v = entry->get_ref<const Json::number_float_t&>();
            return std::isfinite(v) ? v : kNoNumber;
        }
        case Json::value_t::boolean: return entry->get_ref<const Json::boolean_t&>() ? 1 : reading.base;
        case Json::value_t::null: return reading.base;
        case Json::value_t::string: return finiteNumber(entry).value_or(kNoNumber);
        // Something that is no number at all (only a damaged file holds one) is no measurement.
        default: return kNoNumber;
    }
}

}  // namespace

double RecordedDays::numberOf(const Reading& reading, const Json* entry) { return numberOfEntry(reading, entry); }

// Adds one number per day from 1 to days, NaN where nothing is recorded, and returns the last
// recorded day, or 0. With days 5, first 3 and days 2, 3 and 5 held, only slots 3 and 5 are filled
// and the result is 5. The flags must reach up to days.
int RecordedDays::appendNumbers(const Reading& reading, const Json* list, const std::vector<bool>& held, int first, int days,
                                std::vector<double>& numbers) {
    constexpr double kNotRecorded = std::numeric_limits<double>::quiet_NaN();
    const size_t start = numbers.size();
    numbers.resize(start + static_cast<size_t>(std::max(days, 0)), kNotRecorded);
    // Taken after the resize, which may move the numbers to other memory.
    double* const out = numbers.data() + start;
    const Json::array_t* array = list && list->is_array() ? &list->get_ref<const Json::array_t&>() : nullptr;
    int last = 0;
    for (int day = std::max(first, 1); day <= days; ++day) {
        if (!held[static_cast<size_t>(day)]) continue;
        // A recorded day past the end of the list has no entry and so reads as the base or as no.
        // A list still kept as a map of text keys goes through dayEntry.
        const Json* entry = array ? (static_cast<size_t>(day) <= array->size() ? &(*array)[static_cast<size_t>(day - 1)] : nullptr)
                                  : list ? dayEntry(*list, day) : nullptr;
        out[day - 1] = numberOfEntry(reading, entry);
        last = day;
    }
    return last;
}

// Nothing means the day is not recorded; a recorded day without a stored entry still gives a
// value, the base or false.
std::optional<Json> RecordedDays::recordedValue(const std::string& month, const std::string& key,
                                                const std::string& name, int day) const {
    if (!isRecorded(month, key, name, day)) return std::nullopt;
    const Json* list = storedList(month, key, name);
    return valueOf(name, list ? dayEntry(*list, day) : nullptr);
}

// Unrecorded days become null instead of being left out, so position day - 1 always belongs to
// that day. A lastDay beyond kMaxDay is cut to it.
Json RecordedDays::recordedList(const std::string& month, const std::string& key, const std::string& name,
                                int lastDay) const {
    Json list = Json::array();
    const std::vector<bool>& held = recordedDaysOf(month, key);
    const int first = firstDayOf(month, key, name);
    const Json* stored = storedList(month, key, name);
    const Reading reading = readingOf(name);
    for (int day = 1; day <= std::min(lastDay, kMaxDay); ++day)
        list.push_back(held[static_cast<size_t>(day)] && day >= first ? valueOf(reading, stored ? dayEntry(*stored, day) : nullptr)
                                                                      : Json());
    return list;
}

// An empty text means the day is recorded without a readable note; nothing means the day is not
// recorded.
std::optional<std::string> RecordedDays::recordedNote(const std::string& month, const std::string& key, int day) const {
    if (!dayRecorded(month, key, day)) return std::nullopt;
    const Json* record = division(month, key);
    const Json* notes = record ? qv::member(*record, "notes") : nullptr;
    const Json* note = notes ? dayEntry(*notes, day) : nullptr;
    return note && note->is_string() ? note->get<std::string>() : std::string();
}

// Keeps pointers to the view's indicators, so the view must outlive the walk. A name given twice
// shares its first place: sleep, mood, sleep gives places 0, 1, 0.
RecordedDays::Walk::Walk(const RecordedDays& recorded, std::vector<std::string> names)
    : recorded_(recorded), names_(std::move(names)) {
    places_.reserve(names_.size());
    for (size_t i = 0; i < names_.size(); ++i) {
        const auto found = recorded_.indicators_.find(names_[i]);
        indicators_.push_back(found == recorded_.indicators_.end() ? nullptr : &found->second);
        readings_.push_back(recorded_.readingOf(names_[i]));
        firstPlaces_.push_back(places_.try_emplace(names_[i], i).first->second);
    }
}

// Collects each name's list and first day for one month in a single pass over the record. The
// columns only point into the record and the view's cache, so both must stay as they are while the
// columns are used.
RecordedDays::MonthColumns RecordedDays::Walk::month(const std::string& month, const std::string& division,
                                                     const Json* record) const {
    MonthColumns columns;
    const MonthDivision& days = recorded_.monthDivision(month, division);
    columns.days = &days.days;
    columns.lists.assign(names_.size(), nullptr);
    if (record && record->is_object()) {
        // A record holds its lists in the order the indicators were added, mostly the order of
        // names: each member is first compared with the name after the last one found.
        size_t expected = 0;
        for (auto member = record->begin(); member != record->end(); ++member) {
            const std::string& key = member.key();
            size_t place = names_.size();
            // When the record follows the order of names, this comparison is enough and the map is
            // not searched; after a mismatch the map finds the place and the expectation resumes
            // behind it.
            if (expected < names_.size() && names_[expected] == key)
                place = firstPlaces_[expected];
            else if (const auto found = places_.find(key); found != places_.end())
                place = found->second;
            if (place == names_.size()) continue;
            if (!columns.lists[place]) columns.lists[place] = &member.value();
            expected = place + 1;
        }
    }
    columns.firstDays.reserve(names_.size());
    for (size_t i = 0; i < names_.size(); ++i) {
        // A repeated name takes the list found for its first place. That place is never later than
        // i and refers to itself, so it still holds its list here.
        columns.lists[i] = columns.lists[firstPlaces_[i]];
        columns.firstDays.push_back(recorded_.firstDayOf(month, days, indicators_[i]));
    }
    return columns;
}

// Joins the months given by historyMonths into one list per name. Unrecorded days are null, so the
// lists are equally long and the same position means the same day in each of them.
Json recordedHistories(JournalState& app, const std::vector<std::string>& names, const std::optional<std::string>& division) {
    const std::string key = division.value_or(app.BB.DIV);
    const std::vector<HistoryMonth> run = historyMonths(app, key);
    const RecordedDays recorded(app.BB.didata, app.dailyIndicators, app.now());
    const RecordedDays::Walk walk(recorded, names);
    std::vector<RecordedDays::MonthColumns> months;
    // Each month's record is walked once for all the names together, before the histories are put
    // together name by name.
    for (const HistoryMonth& month : run) months.push_back(walk.month(month.month, key, month.record));
    Json histories = Json::object();
    for (size_t i = 0; i < names.size(); ++i) {
        Json history = Json::array();
        const RecordedDays::Reading reading = walk.reading(i);
        for (size_t m = 0; m < run.size(); ++m) {
            const std::vector<bool>& days = *months[m].days;
            const int first = months[m].firstDays[i];
            const Json* list = months[m].lists[i];
            // The day indexes the flags directly, so the length of a month in the run must not
            // exceed kMaxDay.
            for (int day = 1; day <= run[m].days; ++day)
                history.push_back(days[static_cast<size_t>(day)] && day >= first
                                      ? RecordedDays::valueOf(reading, list ? dayEntry(*list, day) : nullptr)
                                      : Json());
        }
        histories[names[i]] = std::move(history);
    }
    return histories;
}

}  // namespace app
