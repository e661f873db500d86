#pragma once
// Digests, random bytes and Base64, on OpenSSL's libcrypto.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// SHA-256 of the bytes as 64 lower-case hexadecimal digits.
std::string sha256Hex(std::string_view bytes);
// n bytes from the system's cryptographic generator, as 2n lower-case hexadecimal digits.
std::string randomHex(size_t n);
// Compares two texts in time that depends only on their lengths, not on where they differ.
bool constantTimeEqual(std::string_view a, std::string_view b);
// Standard Base64 (with padding), no line breaks.
std::string base64Encode(std::string_view bytes);
// Reverses base64Encode; line breaks and blanks are skipped. Nothing on malformed input.
std::optional<std::string> base64Decode(std::string_view text);

}  // namespace engine
