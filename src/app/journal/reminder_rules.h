#pragma once
// When the daily reminder to record is due: the user's setting (on or off, a time of day), the
// day it last reminded, and whether today already holds an entry in any division.
#include <optional>
#include <string>

#include "engine/scene/clock.h"
#include "toolkit/json.h"

namespace app {

using qv::Json;
struct JournalState;

// Members of the settings record.
inline constexpr const char* kRemindKey = "remind";          // true: remind me
inline constexpr const char* kRemindTimeKey = "remindTime";  // "HH:MM"
inline constexpr const char* kRemindedOnKey = "remindedOn";  // "YYYY-MM-DD" of the last reminder
inline constexpr const char* kDefaultRemindTime = "20:00";

// Minutes since midnight of "H:MM" or "HH:MM" (hours 0..23, minutes 00..59); nothing otherwise.
std::optional<int> parseTimeOfDay(const std::string& text);
// The stored reminder time as "HH:MM"; the default when none or a damaged one is stored.
std::string reminderTime(const Json& lobal);
bool reminderOn(const Json& lobal);

// Whether any division of today holds an entry.
bool todayHasEntry(const JournalState& state);

// The reminder is on, its time has come today and it has not reminded today yet.
bool reminderDueNow(const Json& lobal, const engine::LocalDateTime& now);
// Notes that it reminded today (it reminds once a day at most).
void markReminded(Json& lobal, const engine::LocalDateTime& now);

}  // namespace app
