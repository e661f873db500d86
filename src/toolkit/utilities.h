#pragma once
// List and map helpers over JSON values. Positions are counted from 1, as the journal's day
// lists are.
#include <optional>
#include <string>
#include <vector>

#include "toolkit/json.h"

namespace qv {

// A deep copy. JSON values share no parts, so the copy shares nothing with the original.
Json copyArray(const Json& value);

// The keys of a map except the empty text; an empty list for anything that is not a map.
std::vector<std::string> getKeys(const Json& map);

// The last position (from 1) of an element equal to value; nothing when there is none or list
// is not a list.
std::optional<size_t> isInArray(const Json& list, const Json& value);

// A copy of first followed by the elements of second. An argument that is not a list counts
// as a list of that one value.
Json merge(const Json& first, const Json& second);

}  // namespace qv
