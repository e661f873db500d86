#pragma once
// Small text and number helpers every screen uses.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/json.h"

namespace qv {

// The text form of any value: nothing (null) gives "nil", true "true", whole numbers without a
// decimal point, other numbers with up to 14 significant digits, texts as they are, lists and
// maps as compact JSON.
std::string str(const Json& value);

// The pieces of text between literal occurrences of separator, empty pieces included;
// nothing when separator is empty.
std::optional<std::vector<std::string>> split(std::string_view text, std::string_view separator);

// text without white space (blank, tab, line breaks, form feed, vertical tab) at either end.
std::string trim(std::string_view text);

// Rounds to places decimal places, halves towards positive infinity (2.5 -> 3, -2.5 -> -2).
double decimalPlaces(double value, int places = 2);

// The plural ending: "" for exactly 1, "s" otherwise.
std::string plur(double count);

// Keeps the last count characters (UTF-8 code points) of text.
void keepLastCharacters(std::string& text, size_t count);

}  // namespace qv
