#pragma once
// Where a caret may stop and what a double click takes, by Pango's text analysis: whole
// grapheme clusters (an emoji with its skin tone, a letter with its accents), words as the
// Unicode word rules find them. Only a bounded stretch around the offset is analysed, so a
// keystroke in a long note costs the same as in a short one.
#include <cstddef>
#include <string>
#include <utility>

namespace engine {

// The caret stop before / after byteOffset (a line break is a stop of its own).
size_t previousCursorStop(const std::string& text, size_t byteOffset);
size_t nextCursorStop(const std::string& text, size_t byteOffset);
// Where Backspace at byteOffset deletes from: a whole cluster, or one character in the scripts
// whose clusters are taken apart a character at a time.
size_t backspaceStop(const std::string& text, size_t byteOffset);

// Where Ctrl+Left and Ctrl+Right go: the start of the word before byteOffset, the end of the
// word after it (across line breaks; the text's start or end when there is none).
size_t previousWordStart(const std::string& text, size_t byteOffset);
size_t nextWordEnd(const std::string& text, size_t byteOffset);

// What a double click on the character at byteOffset selects, as [first, second): the word, the
// run of spaces, or the one symbol (an emoji) it is in. On a line break or at the end it is what
// comes just before, if anything.
std::pair<size_t, size_t> wordAround(const std::string& text, size_t byteOffset);
// The line (between line breaks, without them) holding byteOffset.
std::pair<size_t, size_t> paragraphAround(const std::string& text, size_t byteOffset);

}  // namespace engine
