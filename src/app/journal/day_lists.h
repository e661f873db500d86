#pragma once
// Reading the data tree the forgiving way stored files need: day lists may be lists, maps keyed
// by day numbers written as texts ("1", "2", ...), lone values, or missing; records may be of
// the wrong kind. Positions are days of the month, counted from 1.
#include <functional>
#include <string>

#include "toolkit/json.h"

namespace app {

using qv::Json;

// The latest day a list can hold.
inline constexpr int kMaxDay = 31;

// The day of a map key written the way the app wrote them ("1" .. "31"), or 0 for any other key.
int dayOfKey(const std::string& key);

// The entry for day (from 1), or nullptr when the list has none. A map is read by the day's
// text key; a lone value counts as a list holding it on day 1.
const Json* dayEntry(const Json& list, int day);
// An entry counts as present when it exists and is neither null nor false.
bool isPresent(const Json* entry);
// A yes/no entry counts as yes when it is true or reads as a number above 0.
bool isYes(const Json* entry);

// The value as a list: a list as it is, a map by its day keys 1..31 (missing days null), a lone
// value as a list holding it, nothing as an empty list.
Json asDayList(const Json& value);

// The object under key, made an empty object when missing or of another kind.
Json& objectMember(Json& parent, const std::string& key);
// didata[month][division], created (as empty records) when missing.
Json& ensureDivision(Json& didata, const std::string& month, const std::string& division);
// didata[month][division] when both are records, else nullptr.
Json* findDivision(Json& didata, const std::string& month, const std::string& division);
const Json* findDivision(const Json& didata, const std::string& month, const std::string& division);

// Calls fn for each definition of the list that is an object with a text name.
void forEachDefinition(Json& indicators, const std::function<void(Json& definition, const std::string& name)>& fn);
// The itype of a definition ("" when it has none).
std::string itypeOf(const Json& definition);

}  // namespace app
