/*
 * Turns values into text and splits, trims, rounds and shortens for the screens and the console.
 * The functions share no state and need no order of calls; keepLastCharacters alone changes its
 * argument in place.
 */
#include "toolkit/text_utils.h"

#include <cmath>
#include <cstdio>

#include "toolkit/json_codec.h"

namespace qv {

std::string str(const Json& value) {
    switch (value.type()) {
    case Json::value_t::null: return "nil";
    case Json::value_t::boolean: return value.get<bool>() ? "true" : "false";
    case Json::value_t::string: return value.get<std::string>();
    case Json::value_t::number_integer: return std::to_string(value.get<int64_t>());
    case Json::value_t::number_unsigned: return std::to_string(value.get<uint64_t>());
    case Json::value_t::number_float: {
        char buf[40];
        // %.14g drops trailing zeros and hides binary rounding: 3.0 gives "3" and 0.1 + 0.2 gives
        // "0.3".
        std::snprintf(buf, sizeof buf, "%.14g", value.get<double>());
        return buf;
    }
    default: return encodeCompact(value);
    }
}

std::optional<std::vector<std::string>> split(std::string_view text, std::string_view separator) {
    // An empty separator would be found at start without moving it on, and the loop below would
    // never end.
    if (separator.empty()) return std::nullopt;
    std::vector<std::string> pieces;
    size_t start = 0;
    while (true) {
        const size_t at = text.find(separator, start);
        if (at == std::string_view::npos) break;
        pieces.emplace_back(text.substr(start, at - start));
        start = at + separator.size();
    }
    // The rest after the last separator is added even when empty: "a," gives "a" and "", and an
    // empty text gives one empty piece.
    pieces.emplace_back(text.substr(start));
    return pieces;
}

std::string trim(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    size_t begin = 0, end = text.size();
    while (begin < end && blank(text[begin])) ++begin;
    while (end > begin && blank(text[end - 1])) --end;
    return std::string(text.substr(begin, end - begin));
}

double decimalPlaces(double value, int places) {
    const double power = std::pow(10.0, places);
    // For 1.256 and 2 places: 125.6 + 0.5 is floored to 126, giving 1.26.
    return std::floor(value * power + 0.5) / power;
}

std::string plur(double count) { return count == 1 ? "" : "s"; }

// Walks back from the end and stops on a lead byte: "aéb" with count 2 stops at index 1 and leaves
// "éb".
void keepLastCharacters(std::string& text, size_t count) {
    if (text.size() <= count) return;  // never more characters than bytes
    size_t kept = 0;
    size_t at = text.size();
    while (at > 0 && kept < count) {
        --at;
        // Continuation bytes (10xxxxxx) belong to the character that starts before them.
        if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) ++kept;
    }
    text.erase(0, at);
}

}  // namespace qv
