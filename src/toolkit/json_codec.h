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

// decodeJson with the JSON library's own parser alone. decodeJson reads with a faster parser
// and gives what this gives for every text; this is the reference it is checked against.
std::optional<Json> decodeJsonByLibrary(std::string_view text, NullRule rule = NullRule::Keep);

// decodeJson for the journal's files: a text that does not decode only because some of its bytes
// are not UTF-8 (a note pasted from elsewhere, a bit flipped on disk) or some of its escapes are
// half of a surrogate pair (a note cut between the two by another program) decodes with each such
// byte or escape read as U+FFFD, and *repaired is set. Bytes that are not UTF-8 outside texts
// still fail.
std::optional<Json> decodeJsonRepairing(std::string_view text, NullRule rule, bool* repaired);

// The JSON text with each escape of a surrogate that is not half of a pair ("\ud83d" alone)
// replaced by "\ufffd"; nothing when there is none.
std::optional<std::string> replaceLoneSurrogateEscapes(std::string_view text);

// The text with each byte that does not belong to a well-formed UTF-8 sequence (overlong forms,
// surrogates and code points past U+10FFFF included) replaced by U+FFFD; nothing when every byte
// does.
std::optional<std::string> replaceBrokenUtf8(std::string_view text);

// Compact JSON text. Invalid UTF-8 in texts is replaced, never thrown over.
std::string encodeCompact(const Json& value);

// Indented JSON text: one member per line, lists of plain values on one line, so a month file
// shows one line per indicator per division.
std::string encodeIndented(const Json& value);

}  // namespace qv
