/*
 * Works out which division of the day a time belongs to and how the user steps between divisions.
 * Start times come out of a month's record through getTimeRanges, orderTimeSlots sorts their keys
 * and elimDupTimes pushes apart starts that collide. getTimeSlot, nextDivision and timeArrows then
 * compare those starts with the present time, all through compareTimes. The functions taking a
 * JournalState only gather the arguments for the plain ones, except that getNextDiv may also fill
 * in a missing order.
 */
#include "app/journal/time_slots.h"

#include <algorithm>
#include <cstdio>

#include "app/journal/journal_state.h"
#include "toolkit/json_codec.h"

namespace app {
namespace {

std::string hourText(const std::string& t) { return t.substr(0, t.find(':')); }

std::string minuteText(const std::string& t) {
    const size_t colon = t.find(':');
    return colon == std::string::npos ? "" : t.substr(colon + 1);
}

// Reads digits up to the first other character, so a text without a leading digit gives 0. The cap
// keeps a long run of digits from overflowing the int.
int hourNumber(const std::string& t) {
    int hour = 0;
    for (char c : hourText(t)) {
        if (c < '0' || c > '9') break;
        hour = std::min(hour * 10 + (c - '0'), 1000000);
    }
    return hour;
}

void say(const Trace& trace, const std::string& line) {
    if (trace) trace(line);
}

// The start of a division; "00:00" for a division without a text start.
std::string startOf(const Json& timedivs, const std::string& key) {
    return qv::textOr(qv::member(timedivs, key), "00:00");
}

// Strict: a division starting at 12:00 has not begun at 12:00, only from 12:01. getTimeSlot draws
// the same line.
bool hasBegun(const Json& timedivs, const std::string& key, const std::string& present) {
    return compareTimes(startOf(timedivs, key), present) < 0;
}

}  // namespace

const std::vector<std::string>& divisionKeys() {
    static const std::vector<std::string> keys{"R", "O", "Y", "G", "B", "V"};
    return keys;
}

bool isDivisionKey(const std::string& key) {
    const auto& keys = divisionKeys();
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// Compares hours and then minutes as text, not as numbers, so the hours must be written with the
// same number of digits: "09:00" comes before "10:00", but "9:00" comes after it. A text without a
// colon is all hour, with empty minutes.
int compareTimes(const std::string& a, const std::string& b) {
    if (const int byHour = hourText(a).compare(hourText(b))) return byHour;
    return minuteText(a).compare(minuteText(b));
}

std::string getHigherTime(const std::string& a, const std::string& b) { return compareTimes(b, a) > 0 ? b : a; }

// Keeps the latest start that lies before the present: with R at 00:00, O at 12:00 and Y at 18:00,
// 13:30 gives O. When nothing has begun, as at 00:00, the answer is R.
std::string getTimeSlot(const Json& timedivs, const std::string& present, const Trace& trace) {
    say(trace, "current time: " + present + ":" + qv::encodeCompact(timedivs));
    std::string result = "R", best = "00:00";
    if (timedivs.is_object()) {
        for (auto it = timedivs.begin(); it != timedivs.end(); ++it) {
            if (!it.value().is_string()) break;
            const std::string& start = it.value().get_ref<const std::string&>();
            if (compareTimes(start, present) >= 0) continue;  // not begun yet
            // Equal starts replace the best so far, so the one met later wins; this also lets a
            // start of "00:00" take over from the initial R.
            if (compareTimes(start, best) >= 0) {
                result = it.key();
                best = start;
            }
        }
    }
    say(trace, "time slot: " + result + ":" + best);
    return result;
}

std::string getTimeSlot(JournalState& app, const Json& timedivs) {
    return getTimeSlot(timedivs, presentTime(app), debugTrace(app));
}

// Never returns an empty list, so callers that come through here always have a first and a last
// division.
std::vector<std::string> orderedDivisions(const Json& lobal) {
    std::vector<std::string> ordered;
    if (const Json* list = qv::member(lobal, "orderedDivs"); list && list->is_array())
        for (const auto& key : *list)
            if (key.is_string()) ordered.push_back(key.get<std::string>());
    if (ordered.empty()) ordered.push_back("R");
    return ordered;
}

std::string nextDivision(const std::vector<std::string>& ordered, const Json& timedivs, const std::string& key,
                         int direction, const std::string& present, bool today, const Trace& trace) {
    // An unknown key leaves R in place. Nothing, in contrast, means that the step left the list at
    // one end, which is what the wrap below handles.
    std::optional<std::string> result = "R";
    const auto at = std::find(ordered.begin(), ordered.end(), key);
    if (at != ordered.end()) {
        const long target = (at - ordered.begin()) + direction;
        result = target >= 0 && target < static_cast<long>(ordered.size())
                     ? std::optional(ordered[static_cast<size_t>(target)])
                     : std::nullopt;
    }
    say(trace, "next div: " + result.value_or("nil"));
    if (!result && !ordered.empty()) {
        if (direction > 0) {
            result = ordered.front();
        } else {
            // Stepping back from the first division goes to the last one that has begun: with R, O
            // and Y at 00:00, 12:00 and 18:00, 13:00 gives O. The walk stops at index 0 whether or
            // not that one has begun, so it always ends on a valid place.
            size_t i = ordered.size() - 1;
            while (i > 0 && !hasBegun(timedivs, ordered[i], present)) {
                --i;
                say(trace, "next div2: " + ordered[i]);
            }
            result = ordered[i];
        }
    }
    // Today's later divisions cannot be entered yet, so a step towards one goes to the first
    // instead: at 13:00, forward from O to Y at 18:00 gives R.
    if (today && result && !hasBegun(timedivs, *result, present) && !ordered.empty()) result = ordered.front();
    return result.value_or("R");
}

std::string getNextDiv(JournalState& app, const std::string& key, int direction) {
    // Stores the default in the settings themselves, and has to come first because the trace below
    // reads the member.
    if (!qv::member(app.lobal, "orderedDivs")) app.lobal["orderedDivs"] = Json::array({"R"});
    const Trace trace = debugTrace(app);
    say(trace, "orderedDivs next: " + qv::encodeCompact(app.lobal["orderedDivs"]));
    return nextDivision(orderedDivisions(app.lobal), app.BB.TIMEDIVS, key, direction, presentTime(app),
                        shownIsToday(app), trace);
}

TimeArrows timeArrows(const std::vector<std::string>& ordered, const Json& timedivs, const std::string& key,
                      const std::string& present, bool today, const Trace& trace) {
    TimeArrows arrows;
    if (ordered.empty()) return {1, true, true};
    // On today the limit is the division now running; on any other day the whole list can be
    // reached.
    const std::string lastReachable = today ? getTimeSlot(timedivs, present, trace) : ordered.back();
    for (size_t i = 0; i < ordered.size(); ++i) {
        say(trace, "in ordered: " + ordered[i] + ":" + startOf(timedivs, ordered[i]));
        if (ordered[i] == lastReachable) arrows.reachable = static_cast<int>(i + 1);
    }
    arrows.hidePrevious = key == ordered.front();
    // With R, O and Y at 00:00, 12:00 and 18:00, at 13:00 today O is the last reachable: reachable
    // becomes 2, and the next arrow is hidden on O as well as on Y.
    arrows.hideNext = key == ordered.back() || key == lastReachable;
    say(trace, "divs,hide: " + key + ":" + ordered.front() + ":" + (arrows.hidePrevious ? "true" : "false"));
    return arrows;
}

TimeArrows timeArrowsFor(JournalState& app, const std::optional<std::string>& key) {
    return timeArrows(orderedDivisions(app.lobal), app.BB.TIMEDIVS, key.value_or(app.BB.DIV), presentTime(app),
                      shownIsToday(app), debugTrace(app));
}

// Also repairs the month it reads: a missing start, or one that is not text, is replaced by
// "00:00" in place, so each range returned is text. Members that are not division keys or not
// objects are passed over.
Json getTimeRanges(Json& month, const Trace& trace) {
    Json ranges = Json::object();
    if (month.is_object()) {
        for (auto it = month.begin(); it != month.end(); ++it) {
            if (!isDivisionKey(it.key()) || !it.value().is_object()) continue;
            Json& division = it.value();
            if (!qv::member(division, "startDiv") || !division["startDiv"].is_string()) division["startDiv"] = "00:00";
            ranges[it.key()] = division["startDiv"];
        }
    }
    say(trace, "time divisions: " + qv::encodeCompact(ranges));
    return ranges;
}

// Fills in only what is missing; a start that is present stays whatever its type, unlike in
// getTimeRanges.
void setTimeRange(Json* division) {
    if (!division || !division->is_object()) return;
    if (!qv::member(*division, "startDiv")) (*division)["startDiv"] = "00:00";
    if (!qv::member(*division, "timeDivName")) (*division)["timeDivName"] = "All day";
}

std::vector<std::string> orderTimeSlots(const Json& timedivs, const Trace& trace) {
    std::vector<std::pair<std::string, std::string>> pairs;
    if (timedivs.is_object())
        for (auto it = timedivs.begin(); it != timedivs.end(); ++it)
            pairs.emplace_back(it.key(), qv::textOr(&it.value(), "00:00"));
    // Stable, so divisions with equal starts keep the order they have in timedivs.
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const auto& a, const auto& b) { return compareTimes(a.second, b.second) < 0; });
    Json sorted = Json::array();
    std::vector<std::string> keys;
    for (const auto& [key, start] : pairs) {
        sorted.push_back(Json::array({key, start}));
        keys.push_back(key);
    }
    say(trace, "sorted tmp: " + qv::encodeCompact(sorted));
    return keys;
}

// Makes the starts rise strictly along ordered, which should therefore already be in order of
// start. Each start is compared with the one before it as already moved, so three at 08:00 become
// 08:00, 09:00 and 10:00. Keys absent from timedivs are skipped, and the argument itself is left
// unchanged.
Json elimDupTimes(const Json& timedivs, const std::vector<std::string>& ordered, const Trace& trace) {
    Json copy = timedivs.is_object() ? timedivs : Json::object();
    std::optional<std::string> previous;
    for (const std::string& key : ordered) {
        if (!qv::member(copy, key)) continue;
        std::string start = startOf(copy, key);
        if (previous) {
            say(trace, "ts, val: " + key + "::" + start + ":" + *previous);
            if (compareTimes(start, *previous) <= 0) {
                char hour[16];
                // Takes the hour after the previous start but keeps the division's own minutes:
                // 08:15 following 08:45 becomes 09:15.
                std::snprintf(hour, sizeof hour, "%02d", hourNumber(*previous) + 1);
                start = std::string(hour) + ":" + minuteText(start);
                copy[key] = start;
                say(trace, "new ret: " + start);
            }
        }
        previous = start;
    }
    say(trace, "new time slots: " + qv::encodeCompact(copy));
    return copy;
}

bool shownIsToday(const JournalState& app) { return app.NUMDAY == app.today() && app.BB.MONTH == app.currentMonth(); }

std::string presentTime(const JournalState& app) { return app.now().hhmm(); }

// Holds a reference to app, so the trace must not outlive it. DEBUG is read at each line, so
// switching it affects traces already made.
Trace debugTrace(JournalState& app) {
    return [&app](const std::string& line) {
        if (app.QV.DEBUG) app.QV.console(line);
    };
}

}  // namespace app
