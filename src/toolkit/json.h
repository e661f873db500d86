#pragma once
// The journal's dynamic records (settings, indicator list, month data) are JSON values that keep
// their members in read order, so files written back differ from what was read only where
// something changed. These helpers read them the forgiving way the stored files need.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace qv {

using Json = nlohmann::ordered_json;

// The member of an object, or nullptr when value is not an object or has no such member.
const Json* member(const Json& value, const std::string& key);
Json* member(Json& value, const std::string& key);

// A setting counts as set when it is present and neither null nor false (0 and "" count as set,
// as older releases wrote them).
bool isSet(const Json* value);
bool isSet(const Json& object, const std::string& key);

// A number, or a text that reads wholly as a decimal or hexadecimal number (blanks around it
// allowed). Nothing for anything else, and for infinities and NaN.
std::optional<double> toNumber(const Json& value);

// A JSON number for v: an integer when v is whole (so files show 5, not 5.0), else a double.
Json numberJson(double v);

// The text held by value, or fallback when it holds no text.
std::string textOr(const Json* value, const std::string& fallback);

}  // namespace qv
