/*
 * Helpers that build new values from JSON lists and maps and leave their arguments unchanged; each
 * checks the kind of its input before treating it as a list or map.
 */
#include "toolkit/utilities.h"

namespace qv {

Json copyArray(const Json& value) { return value; }

std::vector<std::string> getKeys(const Json& map) {
    std::vector<std::string> keys;
    if (!map.is_object()) return keys;
    for (auto it = map.begin(); it != map.end(); ++it)
        if (!it.key().empty()) keys.push_back(it.key());
    return keys;
}

std::optional<size_t> isInArray(const Json& list, const Json& value) {
    if (!list.is_array()) return std::nullopt;
    // Counting down finds the last match first, and i is already the position from 1: 5 in [5,7,5]
    // gives 3.
    for (size_t i = list.size(); i > 0; --i)
        if (list[i - 1] == value) return i;
    return std::nullopt;
}

Json merge(const Json& first, const Json& second) {
    // Nothing counts as an empty list, as a list holding nothing would.
    Json out = first.is_array() ? first : Json::array();
    if (!first.is_array() && !first.is_null()) out.push_back(first);
    if (second.is_array())
        out.insert(out.end(), second.begin(), second.end());
    else if (!second.is_null())
        out.push_back(second);
    return out;
}

}  // namespace qv
