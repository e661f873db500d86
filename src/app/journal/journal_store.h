#pragma once
// The one way screens and later modules read and write the journal's recorded days: storing a
// day value (which rewrites the shown month's file at once), saving a month, reading a value for
// display, and the histories that graphs, analysis, export and backup read. Nothing outside the
// journal's data modules touches the month files or walks didata by hand.
#include <optional>
#include <string>
#include <vector>

#include "app/journal/recorded_days.h"
#include "toolkit/json.h"

namespace app {

struct JournalState;
using qv::Json;

class JournalStore {
public:
    explicit JournalStore(JournalState& app) : app_(app) {}

    // What storing an entry did.
    struct Stored {
        bool firstEntry = false;  // the day was not recorded before it
        bool written = false;     // the month file was written
    };
    // Stores value as day NUMDAY of name in the shown month and division, marking the day as
    // recorded, then writes the month file.
    Stored storeDayValue(const std::string& name, const Json& value);
    // Stores the note of day NUMDAY in the shown division and writes the month file; a note that
    // differs from the one held marks the day as recorded. True when written.
    bool storeDayNote(const std::string& note);
    // Marks day NUMDAY of the shown month and division as recorded (in memory). True when the
    // day was not recorded before.
    bool markShownDay();
    // The reader of recorded days over the data as they are now (valid until they change).
    RecordedDays recorded() const;
    // Writes didata[MONTH] with all its divisions as the shown month's file. True when written.
    bool saveShownMonth();

    // Puts value at day (from 1) of name in month and division, in memory only; shorter lists
    // grow with nulls. For start-up data, imports and tests; saving is the caller's next step.
    void putDayValue(const std::string& month, const std::string& division, const std::string& name, int day,
                     const Json& value);
    // The stored entry of name on day (from 1) of month and division, or nullptr.
    const Json* dayValue(const std::string& month, const std::string& division, const std::string& name,
                         int day) const;
    // Sets the note of a day in memory (empty text for no note).
    void putDayNote(const std::string& month, const std::string& division, int day, const std::string& note);

    // The text a numeric row shows for a value ("5", "36.5").
    static std::string valueText(double value);

    // name -> history of the division (DIV when nothing): the day lists of the run of earlier
    // months that have a record, oldest first, then the current month's list.
    Json histories(const std::vector<std::string>& names, const std::optional<std::string>& division = {}) const;
    // The same days with the recorded value, or null on each day that is not recorded.
    Json recordedHistories(const std::vector<std::string>& names,
                           const std::optional<std::string>& division = {}) const;

private:
    JournalState& app_;
};

}  // namespace app
