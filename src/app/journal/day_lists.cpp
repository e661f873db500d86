/*
 * Reads and repairs the loosely shaped JSON of the month records. dayEntry looks up one day in
 * whatever shape a list has, and asDayList turns the same shapes into a plain array. objectMember
 * creates missing levels on the way down and carries ensureDivision, while findDivision only looks
 * and leaves the tree as it is.
 */
#include "app/journal/day_lists.h"

#include <algorithm>
#include <utility>

namespace app {

int dayOfKey(const std::string& key) {
    // A leading zero is refused because lookups use std::to_string(day): an entry under "01" would
    // not be found as day 1.
    if (key.empty() || key.size() > 2 || key[0] == '0') return 0;
    int day = 0;
    for (char c : key) {
        if (c < '0' || c > '9') return 0;
        day = day * 10 + (c - '0');
    }
    return day <= kMaxDay ? day : 0;
}

const Json* dayEntry(const Json& list, int day) {
    if (day < 1) return nullptr;
    if (list.is_array()) return static_cast<size_t>(day) <= list.size() ? &list[static_cast<size_t>(day - 1)] : nullptr;
    if (list.is_object()) return qv::member(list, std::to_string(day));
    if (list.is_null()) return nullptr;
    return day == 1 ? &list : nullptr;
}

bool isPresent(const Json* entry) { return qv::isSet(entry); }

bool isYes(const Json* entry) {
    if (!entry) return false;
    if (entry->is_boolean()) return entry->get<bool>();
    const auto n = qv::toNumber(*entry);
    return n && *n > 0;
}

Json asDayList(const Json& value) {
    if (value.is_array()) return value;
    Json list = Json::array();
    if (value.is_object()) {
        int last = 0;
        for (auto it = value.begin(); it != value.end(); ++it) last = std::max(last, dayOfKey(it.key()));
        // Walking by number keeps positions right whatever the order of the map's keys. Keys "2"
        // and "4" give four entries, the first and third null.
        for (int day = 1; day <= last; ++day) {
            const Json* entry = qv::member(value, std::to_string(day));
            list.push_back(entry ? *entry : Json());
        }
    } else if (!value.is_null()) {
        list.push_back(value);
    }
    return list;
}

Json& objectMember(Json& parent, const std::string& key) {
    if (!parent.is_object()) parent = Json::object();
    Json& slot = parent[key];
    // A value of another kind standing here is lost, so a caller that needs it must read it first.
    if (!slot.is_object()) slot = Json::object();
    return slot;
}

Json& ensureDivision(Json& didata, const std::string& month, const std::string& division) {
    return objectMember(objectMember(didata, month), division);
}

const Json* findDivision(const Json& didata, const std::string& month, const std::string& division) {
    const Json* record = qv::member(didata, month);
    const Json* found = record ? qv::member(*record, division) : nullptr;
    return found && found->is_object() ? found : nullptr;
}

Json* findDivision(Json& didata, const std::string& month, const std::string& division) {
    // as_const selects the const overload; without it this function would call itself. Casting
    // const away is allowed because didata came in as non-const.
    return const_cast<Json*>(findDivision(std::as_const(didata), month, division));
}

void forEachDefinition(Json& indicators, const std::function<void(Json& definition, const std::string& name)>& fn) {
    if (!indicators.is_array()) return;
    for (Json& definition : indicators) {
        const Json* name = qv::member(definition, "name");
        if (name && name->is_string()) fn(definition, name->get<std::string>());
    }
}

std::string itypeOf(const Json& definition) { return qv::textOr(qv::member(definition, "itype"), ""); }

}  // namespace app
