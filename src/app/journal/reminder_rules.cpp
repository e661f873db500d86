/*
 * Decides whether the daily reminder is due from three settings members: the switch, the time of
 * day and the day it last reminded. reminderDueNow combines them; after a reminder markReminded
 * must store the day, or the reminder stays due until that day ends. todayHasEntry answers a
 * separate question, which reminderDueNow does not ask.
 */
#include "app/journal/reminder_rules.h"

#include <cstdio>

#include "app/journal/journal_state.h"
#include "app/journal/recorded_days.h"
#include "toolkit/json.h"

namespace app {

// The size test demands exactly two minute digits, and with the digit loop it leaves std::stoi one
// or two digits, so it cannot throw. "7:05" has its colon at 1 and size 4 and gives 425; "7:5" is
// refused.
std::optional<int> parseTimeOfDay(const std::string& text) {
    const size_t colon = text.find(':');
    if (colon == std::string::npos || colon == 0 || colon > 2 || text.size() != colon + 3) return std::nullopt;
    for (size_t i = 0; i < text.size(); ++i)
        if (i != colon && (text[i] < '0' || text[i] > '9')) return std::nullopt;
    const int hours = std::stoi(text.substr(0, colon));
    const int minutes = std::stoi(text.substr(colon + 1));
    if (hours > 23 || minutes > 59) return std::nullopt;
    return hours * 60 + minutes;
}

std::string reminderTime(const Json& lobal) {
    const Json* stored = lobal.is_object() ? qv::member(lobal, kRemindTimeKey) : nullptr;
    const std::optional<int> minutes =
        stored && stored->is_string() ? parseTimeOfDay(stored->get<std::string>()) : std::nullopt;
    if (!minutes) return kDefaultRemindTime;
    char text[6];
    std::snprintf(text, sizeof text, "%02d:%02d", *minutes / 60, *minutes % 60);
    return text;
}

bool reminderOn(const Json& lobal) {
    const Json* on = lobal.is_object() ? qv::member(lobal, kRemindKey) : nullptr;
    return on && on->is_boolean() && on->get<bool>();
}

bool todayHasEntry(const JournalState& state) {
    const std::string month = state.currentMonth();
    const Json* record = qv::member(state.BB.didata, month);
    if (!record || !record->is_object()) return false;
    const RecordedDays recorded(state.BB.didata, state.dailyIndicators, state.now());
    for (const auto& [division, days] : record->items())
        if (days.is_object() && recorded.dayRecorded(month, division, state.today())) return true;
    return false;
}

bool reminderDueNow(const Json& lobal, const engine::LocalDateTime& now) {
    if (!reminderOn(lobal)) return false;
    // The dereference holds because reminderTime returns either a time formatted from valid
    // minutes or the default, and both parse.
    if (now.hour * 60 + now.minute < *parseTimeOfDay(reminderTime(lobal))) return false;
    const Json* last = qv::member(lobal, kRemindedOnKey);
    return !(last && last->is_string() && last->get<std::string>() == journalDayText(journalDayOf(now)));
}

void markReminded(Json& lobal, const engine::LocalDateTime& now) {
    lobal[kRemindedOnKey] = journalDayText(journalDayOf(now));
}

}  // namespace app
