#pragma once
// Which days the user recorded. A day of a division is recorded once the user makes an entry
// for it (a slider moved, a check ticked, a value typed, a note written); on a recorded day every
// indicator that existed that day counts as recorded with the value it showed, base, 0 and "no"
// included. A day without an entry, and an indicator's days before it was added, are not
// recorded: what the journal fills in itself (0, false, "") is never read as a measurement.
//
// On disk the day lists stay as they always were. Beside them, each division record keeps the
// days that hold an entry under "recordedDays" (a sorted list of day numbers), and each indicator
// definition the day it was added under "addedOn" ("2027-03-15"). Files written before have
// neither: there a day counts as recorded when one of its values differs from what the journal
// fills in (0, false, a value not above the base) or its note is not empty, and an indicator
// starts at its first such value.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/scene/clock.h"
#include "toolkit/json.h"

namespace app {

using qv::Json;

// The key of a division record that lists the days holding an entry.
inline constexpr const char* kRecordedDaysKey = "recordedDays";
// The member of an indicator definition that names the day it was added.
inline constexpr const char* kAddedOnKey = "addedOn";

// A day of the calendar, ordered by time.
struct JournalDay {
    int year = 0, month = 0, day = 0;  // month 1..12, day 1..31
    auto operator<=>(const JournalDay&) const = default;
};
// "2027-03-15", and back (nothing for a text of another form).
std::string journalDayText(const JournalDay& day);
std::optional<JournalDay> parseJournalDay(const Json* text);
JournalDay journalDayOf(const engine::LocalDateTime& time);

// 1..12 for "Jan".."Dec", 0 for any other text.
int monthNumberOf(const std::string& abbreviation);
// The year the calendar expects of a month the journal holds (the last twelve months): this
// year for the current month and the months before it this year, last year for the others.
int expectedYear(const engine::LocalDateTime& now, const std::string& month);
// The month's year stamp: datyear of division R, else of any other division; nothing when no
// division carries one.
std::optional<int> monthStamp(const Json& monthRecord);
// A month record belongs to the year when it carries that year's stamp or none at all.
bool monthBelongsTo(const Json& monthRecord, int year);

// Marks day of the month's division as holding an entry, before the entry itself is stored.
// When the day was not recorded yet, every indicator that exists that day gets the value its
// control showed (a slider at its value fitted between base and maximum, a check as it stood),
// since what the user saw and left is what they recorded. A division record that has no list of
// recorded days yet starts one with the days its older values show, and definitions without the
// day they were added get the day of their first older value (one that never showed a value
// stays without: it counts as always there), so nothing an older release recorded is lost. Gives true when the definitions changed (their file needs writing).
bool markDayRecorded(Json& didata, Json& indicators, const std::string& month, const std::string& division,
                     int day, const engine::LocalDateTime& now);

// Whether the division record's list of recorded days holds day.
bool dayListed(const Json& divisionRecord, int day);

// A value the user enters for an indicator on a day before the one it was added moves that day
// back: the indicator plainly existed then. True when a definition changed.
bool indicatorEntered(Json& indicators, const std::string& name, const std::string& month, int day,
                      const engine::LocalDateTime& now);
// An indicator added today shows its default (the base, or no) on each division whose today is
// already recorded; that default becomes its value there, as it is for every other indicator.
void keepDefaultsOfNewIndicator(Json& didata, const Json& indicators, const std::string& name,
                                const engine::LocalDateTime& now);

// The reader every output uses. It reads the data tree and definitions it was made on (they must
// outlive it and not change while it is used) and remembers what it worked out.
class RecordedDays {
public:
    RecordedDays(const Json& didata, const Json& indicators, const engine::LocalDateTime& now);

    // Whether day (from 1) of the month's division holds an entry. Never a day after today, nor
    // one of a month stamped with another year than the calendar expects.
    bool dayRecorded(const std::string& month, const std::string& division, int day) const;
    // Whether indicator name is recorded on that day: the day holds an entry and the indicator
    // existed then.
    bool isRecorded(const std::string& month, const std::string& division, const std::string& name, int day) const;
    // The recorded value of name on that day, as stored (never fitted to base or maximum); a day
    // that holds an entry but no value for the indicator gives what its control showed (the
    // base, or false). Nothing when the day is not recorded for it.
    std::optional<Json> recordedValue(const std::string& month, const std::string& division, const std::string& name,
                                      int day) const;
    // The year the month's days belong to (the calendar's expectation, see expectedYear).
    int yearOf(const std::string& month) const { return expectedYear(now_, month); }
    // Days 1..lastDay of name in the month's division: the recorded value, or null.
    Json recordedList(const std::string& month, const std::string& division, const std::string& name,
                      int lastDay) const;
    // The note of a recorded day ("" when it has none); nothing when the day is not recorded.
    std::optional<std::string> recordedNote(const std::string& month, const std::string& division, int day) const;
    // The first day an older value of name shows (one the journal does not fill in), in any
    // division of the months held; nothing when there is none.
    std::optional<JournalDay> firstValueOf(const std::string& name) const;

    // For readers that walk whole months: the days of the month's division that hold an entry,
    // at [day] for day 1..31 (index 0 unused), and the first day of that month from which name
    // counts (32 when none: it did not exist yet, or never showed a value in an older file).
    const std::vector<bool>& recordedDaysOf(const std::string& month, const std::string& division) const;
    // The stored day list of name in the month's division (of its expected year), or nullptr.
    // The record's members are indexed on the first look, so a walk over many indicators reads
    // each record once instead of searching it for every name.
    const Json* storedList(const std::string& month, const std::string& division, const std::string& name) const;
    int firstDayOf(const std::string& month, const std::string& division, const std::string& name) const;
    // What a stored entry of an indicator reads as on a recorded day: recordedValue's rule, and
    // the same as a number (yes 1, no 0; NaN for a text or other entry that reads as no number).
    // A Reading is what that takes of the indicator's definition, looked up once for a walk.
    struct Reading {
        bool yesno = false;
        double base = 0;
    };
    Reading readingOf(const std::string& name) const;
    static Json valueOf(const Reading& reading, const Json* entry);
    static double numberOf(const Reading& reading, const Json* entry);
    // A month of a stored list as numbers, appended to numbers: for day 1..days, numberOf its
    // entry when held[day] and day >= first, else NaN. Gives the last day that was recorded (0
    // when none).
    static int appendNumbers(const Reading& reading, const Json* list, const std::vector<bool>& held, int first, int days,
                             std::vector<double>& numbers);
    Json valueOf(const std::string& name, const Json* entry) const { return valueOf(readingOf(name), entry); }
    double numberOf(const std::string& name, const Json* entry) const { return numberOf(readingOf(name), entry); }

    // For readers that walk the months of a run for many indicators at once (the analysis, the
    // histories, the readiness count): one month's division as those readers need it.
    struct MonthColumns {
        const std::vector<bool>* days = nullptr;  // recordedDaysOf the month's division
        std::vector<const Json*> lists;           // [i]: the stored day list of names[i], nullptr when none
        std::vector<int> firstDays;               // [i]: firstDayOf names[i] in the month's division
    };
    class Walk;

private:
    struct Indicator {
        std::string itype;
        double base = 0;
        std::optional<JournalDay> addedOn;
        mutable std::optional<std::optional<JournalDay>> firstValue;  // worked out when first asked
    };
    // What the reader knows of one month's division once it has looked.
    struct MonthDivision {
        std::vector<bool> days;        // [day] for day 1..31 holds an entry
        const Json* record = nullptr;  // the division record (of a month of its expected year)
        bool listed = false;           // it lists its recorded days (else they are read by values)
        mutable std::unordered_map<std::string_view, const Json*> lists;  // the record's members, once indexed
        mutable bool indexed = false;
    };
    const MonthDivision& monthDivision(const std::string& month, const std::string& key) const;
    int firstDayOf(const std::string& month, const MonthDivision& days, const Indicator* indicator) const;
    const Json* division(const std::string& month, const std::string& key) const;
    std::optional<JournalDay> firstValueOf(const Indicator& indicator) const;

    const Json& didata_;
    engine::LocalDateTime now_;
    std::map<std::string, Indicator> indicators_;
    mutable std::map<std::string, MonthDivision> days_;  // by "Mar/R"
};

// The names of a walk looked up once, so each month costs one pass over its division record's
// members rather than a search per name.
class RecordedDays::Walk {
public:
    // recorded must outlive the walk.
    Walk(const RecordedDays& recorded, std::vector<std::string> names);
    // The month's division (record is the division record the caller reads values from; nullptr
    // when the month has none).
    MonthColumns month(const std::string& month, const std::string& division, const Json* record) const;
    const std::vector<std::string>& names() const { return names_; }
    Reading reading(size_t i) const { return readings_[i]; }

private:
    const RecordedDays& recorded_;
    std::vector<std::string> names_;
    std::vector<const Indicator*> indicators_;  // [i]: the definition of names[i], nullptr when none
    std::vector<Reading> readings_;
    std::unordered_map<std::string_view, size_t> places_;  // a name to its first place in names
    std::vector<size_t> firstPlaces_;                       // [i]: the first place of names[i]
};

// name -> recorded history of the division, laid out as getAllPrevMonths lays it out (the same
// positions, the same days): the recorded value, or null on every day that is not recorded.
struct JournalState;
Json recordedHistories(JournalState& app, const std::vector<std::string>& names, const std::optional<std::string>& division = {});

}  // namespace app
