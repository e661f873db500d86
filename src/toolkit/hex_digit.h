#pragma once
// One digit of a hexadecimal number: colour codes, JSON's \u escapes.

namespace qv {

// The digit's value, in either case; -1 for any other character.
inline int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace qv
