#pragma once
// The clock logic of the day's divisions: which division is current, their order, the
// correction of equal start times, stepping between divisions and which step arrows show.
// Times are five-character texts "HH:MM" compared by their hour texts, then their minute texts.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/json.h"

namespace engine {
class DisplayObject;
}

namespace app {

using qv::Json;
struct JournalState;

// Diagnostic lines of the clock logic (written only with the debug flag on).
using Trace = std::function<void(const std::string&)>;

// Negative, 0 or positive as a is earlier than, equal to or later than b.
int compareTimes(const std::string& a, const std::string& b);
// The later of two times; the first when they are equal.
std::string getHigherTime(const std::string& a, const std::string& b);

// The division with the latest start before presentTime ("HH:MM"); "R" when none has begun. A
// division starting at the present minute begins one minute later. A start that is not a text
// ends the scan; what was found so far stands.
std::string getTimeSlot(const Json& timedivs, const std::string& presentTime, const Trace& trace = {});
// The same at the present time of the wall clock.
std::string getTimeSlot(JournalState& app, const Json& timedivs);

// orderedDivs of the settings as a list of texts; a list holding "R" when missing or empty.
std::vector<std::string> orderedDivisions(const Json& lobal);

// The division to step to from key in direction (+1 next, -1 previous), wrapping around and
// keeping divisions of today that have not begun out of reach.
std::string nextDivision(const std::vector<std::string>& ordered, const Json& timedivs, const std::string& key,
                         int direction, const std::string& presentTime, bool shownIsToday, const Trace& trace = {});
// The same for the day shown (NUMDAY, MONTH) at the present time; sets orderedDivs to {"R"} when
// it is missing.
std::string getNextDiv(JournalState& app, const std::string& key, int direction);

struct TimeArrows {
    int reachable = 1;  // divisions that can be entered for the day shown
    bool hidePrevious = false;
    bool hideNext = false;
};
TimeArrows timeArrows(const std::vector<std::string>& ordered, const Json& timedivs, const std::string& key,
                      const std::string& presentTime, bool shownIsToday, const Trace& trace = {});
// The same for key (DIV when nothing) on the day shown at the present time.
TimeArrows timeArrowsFor(JournalState& app, const std::optional<std::string>& key);

// The start times of a month's divisions; writes "00:00" into a division without a text start.
// Keys that are not division keys are not divisions and are left alone.
Json getTimeRanges(Json& month, const Trace& trace = {});
// A division record without startDiv gets "00:00", without timeDivName "All day".
void setTimeRange(Json* division);
// The division keys by start time, earliest first.
std::vector<std::string> orderTimeSlots(const Json& timedivs, const Trace& trace = {});
// A copy in which each division (in the order given) starts later than the one before it: one
// that does not gets the previous start's hour plus one, keeping its own minutes.
Json elimDupTimes(const Json& timedivs, const std::vector<std::string>& ordered, const Trace& trace = {});

// The division keys in their fixed order of preference.
const std::vector<std::string>& divisionKeys();
bool isDivisionKey(const std::string& key);

// The day shown (NUMDAY of MONTH) is today.
bool shownIsToday(const JournalState& app);
// The present time of day "HH:MM".
std::string presentTime(const JournalState& app);
// The debug-only trace of an app.
Trace debugTrace(JournalState& app);

}  // namespace app
