/*
 * Keeps the rules for splitting a day into divisions, from defaults and the reading of stored keys
 * to editing and saving. Start times are zero-padded "HH:MM" text, so plain string comparison
 * orders them, and the code relies on that throughout. The editing functions work on a copy and
 * assign it back only on success, so a refused edit leaves the caller's rows as they were.
 * giveFreshKeys judges keys by TIMEDIVS as last saved, so it has to run before saveDivisions,
 * which rebuilds TIMEDIVS from the new rows and then writes the files.
 */
#include "app/journal/day_divisions.h"

#include <algorithm>
#include <map>

#include "app/journal/journal_state.h"
#include "app/journal/day_lists.h"
#include "app/journal/month_data.h"
#include "app/journal/recorded_days.h"
#include "app/journal/time_slots.h"
#include "toolkit/saveload.h"

namespace app {
namespace {

struct KeyDefaults {
    const char* name;
    const char* start;
};

// Built on the first call and kept for the whole run, so the returned reference stays valid.
const std::map<std::string, KeyDefaults>& keyDefaults() {
    static const std::map<std::string, KeyDefaults> table{
        {"R", {"Early AM", "00:00"}}, {"O", {"AM", "04:00"}},      {"Y", {"Early PM", "08:00"}},
        {"G", {"Late PM", "12:00"}},  {"B", {"Evening", "16:00"}}, {"V", {"Night", "20:00"}}};
    return table;
}

std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Empty text counts as no number, so std::stoi after this check always has a digit to read.
bool allDigits(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The hour of a start time, or nothing when its first two characters before ":" are no number.
std::optional<int> hourOf(const std::string& time) {
    // Cuts at the colon first and to two characters second: "7:30" gives 7, while ":30" leaves
    // nothing and is refused.
    const std::string digits = time.substr(0, time.find(':')).substr(0, 2);
    if (!allDigits(digits)) return std::nullopt;
    return std::stoi(digits);
}

// The leading zero is what keeps text order equal to time order: "09:00" sorts before "10:00",
// "9:00" would not.
std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

}  // namespace

std::string defaultDivisionName(const std::string& key) {
    const auto it = keyDefaults().find(key);
    return it != keyDefaults().end() ? it->second.name : "All day";
}

std::string defaultDivisionStart(const std::string& key) {
    const auto it = keyDefaults().find(key);
    return it != keyDefaults().end() ? it->second.start : "00:00";
}

std::string defaultDivisionSwatch(int position) {
    // Positions count from 1. The clamp sends 0 or less to the first swatch and anything too large
    // to the last.
    static const char* const swatches[MAXDIVS] = {"000000", "550000", "005500", "000055", "555500", "555555"};
    return swatches[std::clamp(position, 1, MAXDIVS) - 1];
}

std::vector<std::string> divisionsInUse(const Json& orderedDivs) {
    std::vector<std::string> keys;
    if (orderedDivs.is_array())
        for (const Json& entry : orderedDivs) {
            // Entries that are not text are passed over, and so is everything after MAXDIVS keys
            // have been kept.
            if (!entry.is_string() || static_cast<int>(keys.size()) == MAXDIVS) continue;
            const std::string key = entry.get<std::string>();
            // The first occurrence of a key sets its place; later duplicates are dropped.
            if (isDivisionKey(key) && std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
        }
    // A missing, malformed or empty list still gives one division, so callers can count on a first
    // key.
    if (keys.empty()) keys.push_back("R");
    return keys;
}

// The given keys keep their order at the front, so the unused ones always follow as spare rows.
std::vector<std::string> paddedKeys(const std::vector<std::string>& keys) {
    std::vector<std::string> padded = keys;
    for (const std::string& key : divisionKeys())
        if (std::find(padded.begin(), padded.end(), key) == padded.end()) padded.push_back(key);
    return padded;
}

std::optional<std::string> correctStartTime(const std::string& typed, const std::string& above) {
    const std::string text = trimmed(typed);
    std::optional<int> hour = hourOf(text);
    if (!hour) return std::nullopt;
    // Any two-digit hour lands in the day: 24 is midnight, 99 is three in the morning.
    *hour %= 24;
    // Only hours are compared, so each division starts in a later hour than the one above: "08:45"
    // under "08:30" becomes "09:45". Under hour 23 the result wraps to 0, which setStartTime
    // catches with startsIncrease.
    const int aboveHour = hourOf(above).value_or(0);
    if (*hour <= aboveHour) hour = (aboveHour + 1) % 24;

    std::string minutes = "00";
    if (const size_t colon = text.find(':'); colon != std::string::npos) {
        // Takes what stands between the first colon and the next, so seconds are ignored. Without
        // a second colon the length is huge and substr stops at the end of the text.
        const std::string part = text.substr(colon + 1, text.find(':', colon + 1) - colon - 1);
        // One digit is read as tens: "8:3" gives "30". "8:" keeps "00", and of three or more
        // characters only the first counts.
        if (!part.empty()) minutes = part.size() == 2 ? part : part.substr(0, 1) + "0";
    }
    if (!allDigits(minutes) || std::stoi(minutes) > 59) return std::nullopt;
    return twoDigits(*hour) + ":" + minutes;
}

StartTimeChange setStartTime(std::array<std::string, MAXDIVS>& starts, int row, const std::string& typed,
                             int visible) {
    // Row 0 is refused because it has no row above to be measured against.
    if (row < 1 || row >= MAXDIVS) return StartTimeChange::NotATime;
    const std::optional<std::string> first = correctStartTime(typed, starts[row - 1]);
    if (!first) return StartTimeChange::NotATime;
    std::array<std::string, MAXDIVS> changed = starts;
    changed[row] = *first;
    // Each corrected row becomes the floor for the next. With 00:00, 04:00, 08:00, 12:00 and "9"
    // typed in row 1, row 2 moves to 10:00 and row 3 stays. A row that cannot be read keeps its
    // text.
    for (int next = row + 1; next < MAXDIVS; ++next)
        if (auto corrected = correctStartTime(changed[next], changed[next - 1])) changed[next] = *corrected;
    // Under hour 23 the last row would wrap to midnight, so the two rows share the final hour
    // instead.
    if (hourOf(changed[4]) == 23) {
        changed[4] = "23:00";
        changed[5] = "23:30";
    }
    // A correction past 23 wraps to the small hours: before the row above it.
    if (!startsIncrease(changed, std::min(visible, MAXDIVS))) return StartTimeChange::WouldGoBackwards;
    starts = changed;
    return StartTimeChange::Stored;
}

// Equal neighbours fail too. Rows from count on are not looked at, and a count of 0 or 1 is always
// in order.
bool startsIncrease(const std::array<std::string, MAXDIVS>& starts, int count) {
    for (int i = 1; i < std::min(count, MAXDIVS); ++i)
        if (!(starts[static_cast<size_t>(i - 1)] < starts[static_cast<size_t>(i)])) return false;
    return true;
}

bool placeNewRows(std::array<std::string, MAXDIVS>& starts, int from, int count) {
    std::array<std::string, MAXDIVS> placed = starts;
    for (int i = std::max(from, 1); i < std::min(count, MAXDIVS); ++i) {
        const std::string& above = placed[static_cast<size_t>(i - 1)];
        // A row already later than the one above keeps its time; otherwise it gets the next full
        // hour, so "04:00" under "20:30" becomes "21:00". When the row above is in hour 23 there
        // is no room left and nothing is changed.
        if (above < placed[static_cast<size_t>(i)]) continue;
        const int hour = hourOf(above).value_or(0) + 1;
        if (hour > 23) return false;
        placed[static_cast<size_t>(i)] = twoDigits(hour) + ":00";
    }
    starts = placed;
    return true;
}

// Puts the dragged row before the first other row lying below the drop point, which needs rowYs in
// ascending order. With rows at 10, 20 and 30, dropping row 0 at 25 gives 1, 0, 2.
std::vector<int> dropOrder(const std::vector<double>& rowYs, int dragged, double droppedY) {
    std::vector<int> order;
    bool placed = false;
    for (int i = 0; i < static_cast<int>(rowYs.size()); ++i) {
        if (i == dragged) continue;
        if (!placed && rowYs[i] > droppedY) {
            order.push_back(dragged);
            placed = true;
        }
        order.push_back(i);
    }
    // Nothing lay below the drop point, so the row goes last.
    if (!placed && dragged >= 0 && dragged < static_cast<int>(rowYs.size())) order.push_back(dragged);
    return order;
}

// A key that is out of use but still present in some month would tie a new division to that
// month's old record. Such a row trades its key for one that no month holds; when none is left the
// result is false and rows stay untouched.
bool giveFreshKeys(const JournalState& app, std::vector<DivisionRow>& rows, int count) {
    const auto heldByAMonth = [&](const std::string& key) {
        for (auto month = app.BB.didata.begin(); month != app.BB.didata.end(); ++month)
            if (qv::member(month.value(), key)) return true;
        return false;
    };
    const auto inUse = [&](const std::string& key) { return qv::member(app.BB.TIMEDIVS, key) != nullptr; };
    std::vector<DivisionRow> given = rows;
    const int shown = std::min<int>(count, static_cast<int>(given.size()));
    for (int i = 0; i < shown; ++i) {
        DivisionRow& row = given[static_cast<size_t>(i)];
        if (inUse(row.key) || !heldByAMonth(row.key)) continue;
        std::optional<std::string> free;
        for (const std::string& key : divisionKeys()) {
            if (inUse(key) || heldByAMonth(key)) continue;
            bool taken = false;
            // Keys of the other shown rows are ruled out, since trading with one would hand that
            // row the held key.
            for (int j = 0; j < shown; ++j) taken = taken || given[static_cast<size_t>(j)].key == key;
            if (!taken) {
                free = key;
                break;
            }
        }
        if (!free) return false;
        // The two rows trade keys, so every key still stands in the list once.
        for (DivisionRow& other : given)
            if (other.key == *free) other.key = row.key;
        // Must come after the loop, which still hands out the row's old key.
        row.key = *free;
    }
    rows = given;
    return true;
}

bool saveDivisions(JournalState& app, const std::vector<DivisionRow>& rows, int count) {
    const std::string current = app.currentMonth();
    Json& didata = app.BB.didata;
    objectMember(didata, current);
    Json& background = objectMember(objectMember(app.lobal, "colors"), "background");
    // Built afresh in the saved order; the dropped divisions are left out.
    app.BB.TIMEDIVS = Json::object();
    if (!app.BB.timeDivNames.is_object()) app.BB.timeDivNames = Json::object();
    // At least one division is always kept. rows must not be empty, because std::clamp needs an
    // upper bound no lower than 1.
    count = std::clamp(count, 1, std::min<int>(MAXDIVS, static_cast<int>(rows.size())));

    Json ordered = Json::array();
    for (int i = 0; i < count; ++i) {
        const DivisionRow& row = rows[static_cast<size_t>(i)];
        ordered.push_back(row.key);
        app.BB.TIMEDIVS[row.key] = row.start;
        app.BB.timeDivNames[row.key] = row.name;
        // Earlier months keep the names and starts they had: their data were recorded under them.
        Json& record = ensureDivision(didata, current, row.key);
        record["startDiv"] = row.start;
        record["timeDivName"] = row.name;
        // A colour already stored for the key wins over the row's swatch.
        if (!qv::member(background, row.key)) background[row.key] = row.swatch;
    }
    // The year stamp goes on every division kept, so dropping the one that carried it (R, in
    // older files) never turns the year check off for the month.
    const std::optional<int> stamp = monthStamp(didata[current]);
    // Runs after the stamp was read, since the record erased here may be the one that carried it.
    for (size_t i = static_cast<size_t>(count); i < rows.size(); ++i) {
        const std::string& key = rows[i].key;
        app.BB.timeDivNames.erase(key);
        if (didata[current].contains(key)) {
            didata[current].erase(key);
            background.erase(key);
        }
    }
    if (stamp)
        for (auto division = didata[current].begin(); division != didata[current].end(); ++division)
            if (isDivisionKey(division.key()) && division.value().is_object()) division.value()["datyear"] = *stamp;
    // The array records the order of the day, in the form divisionsInUse reads.
    app.lobal["orderedDivs"] = ordered;

    // The indicator list and every month, each file replaced atomically and all written together:
    // whichever of them a crash leaves old, the next start reads a whole, consistent journal (the
    // current month alone decides the divisions, earlier months take its names).
    std::vector<qv::DataFile> files{{"indicators", &app.dailyIndicators, false}};
    // The list holds pointers into didata, so no month may be added or removed until the files are
    // written.
    for (auto month = didata.begin(); month != didata.end(); ++month)
        files.push_back({monthBaseName(month.key()), &month.value(), true});
    bool ok = true;
    // One failed write makes the result false, but the changes already made in app stay.
    for (const bool written : qv::saveDataFiles(app.QV, files)) ok = written && ok;
    return ok;
}

std::string divisionsHelpText() {
    return "Choose how many divisions your day has before anything else. Lowering the number later "
           "removes the last divisions, and what they hold this month is deleted; earlier months keep "
           "theirs.\n\n"
           "Names in green are divisions in use: they hold your data. Names in white are not used yet.\n\n"
           "Keep the divisions in the order they happen during the day, earliest first.\n\n"
           "Divisions never overlap and never leave part of the day out. Each one lasts until the next "
           "begins, so only start times are shown.\n\n"
           "To move a division, drag its green name to another row. Its data go with it, and it takes "
           "the start time of the row it lands on.\n\n"
           "The day always begins at midnight, so the first division starts at 00:00.";
}

}  // namespace app
