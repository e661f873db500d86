/*
 * Reads loosely typed JSON values without throwing on a missing member or an unexpected type:
 * lookups give nullptr, numbers nullopt and texts the fallback. The isSet overloads build on
 * member, and toNumber hands strings to parseNumberText.
 */
#include "toolkit/json.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace qv {

const Json* member(const Json& value, const std::string& key) {
    if (!value.is_object()) return nullptr;
    // The result points into the object's own storage. ordered_json keeps its members in a vector,
    // so adding or erasing one can leave the pointer dangling.
    const auto it = value.find(key);
    return it == value.end() ? nullptr : &*it;
}

Json* member(Json& value, const std::string& key) {
    if (!value.is_object()) return nullptr;
    const auto it = value.find(key);
    return it == value.end() ? nullptr : &*it;
}

bool isSet(const Json* value) { return value && !value->is_null() && !(value->is_boolean() && !value->get<bool>()); }

bool isSet(const Json& object, const std::string& key) { return isSet(member(object, key)); }

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::optional<double> parseNumberText(const std::string& text) {
    size_t begin = 0, end = text.size();
    while (begin < end && isBlank(text[begin])) ++begin;
    while (end > begin && isBlank(text[end - 1])) --end;
    if (begin == end) return std::nullopt;
    const std::string core = text.substr(begin, end - begin);
    // strtod also reads "inf", "nan" and hexadecimal fractions; only plain forms count here.
    for (char c : core) {
        // Letters a to f admit hexadecimal such as "0x1F", which gives 31; "inf", "nan" and
        // "0x1p3" fail on i, n and p.
        const bool allowed = (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' ||
                             c == 'E' || c == 'x' || c == 'X' || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!allowed) return std::nullopt;
    }
    errno = 0;
    char* stop = nullptr;
    const double v = std::strtod(core.c_str(), &stop);
    // strtod must use up the whole text: "12abc" passes the filter but stops after 12. "1e400"
    // overflows to infinity and is refused too.
    if (stop != core.c_str() + core.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

}  // namespace

std::optional<double> toNumber(const Json& value) {
    if (value.is_number()) {
        const double v = value.get<double>();
        if (!std::isfinite(v)) return std::nullopt;
        return v;
    }
    if (value.is_string()) return parseNumberText(value.get_ref<const std::string&>());
    return std::nullopt;
}

Json numberJson(double v) {
    // 5.0 becomes the integer 5, while 2.5 stays a double. The size limit keeps the cast within
    // int64_t; larger values, infinities and NaN pass through as doubles.
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 9007199254740992.0)
        return static_cast<int64_t>(v);
    return v;
}

std::string textOr(const Json* value, const std::string& fallback) {
    return value && value->is_string() ? value->get<std::string>() : fallback;
}

}  // namespace qv
