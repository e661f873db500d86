#pragma once
// Reading and writing the journal's JSON files. The reader never throws, never recurses and
// refuses nesting deeper than any file of the journal can hold, so a hostile or damaged file
// cannot exhaust the stack or hang the app; it simply does not decode.
#include <optional>
#include <string>
#include <string_view>

#include "toolkit/json.h"

namespace qv {

// How null values read.
enum class NullRule {
    Keep,            // as JSON null
    ZeroBeforeComma  // data files: a null followed by a comma reads as 0; a null that closes its
                     // list or object reads as absent (the list ends before it)
};

// Deeper nesting than this does not decode. Journal files are three levels deep.
inline constexpr size_t kMaxJsonDepth = 256;

// The decoded value; nothing when text is not one complete JSON value, is nested too deeply, or
// (with ZeroBeforeComma) is a lone null.
std::optional<Json> decodeJson(std::string_view text, NullRule rule = NullRule::Keep);

// Compact JSON text. Invalid UTF-8 in texts is replaced, never thrown over.
std::string encodeCompact(const Json& value);

// Indented JSON text: one member per line, lists of plain values on one line, so a month file
// shows one line per indicator per division.
std::string encodeIndented(const Json& value);

}  // namespace qv
