/*
 * Provides a SHA-256 digest and random bytes as lower-case hexadecimal, a comparison whose time
 * does not depend on where the strings differ, and Base64 in both directions. The functions share
 * no changing state; sha256Hex() makes a new hash object for each call. Invalid Base64 gives an
 * empty optional, while a failing random generator throws.
 */
#include "engine/services/crypto.h"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

// These few routines are written here rather than taken from a crypto library: the device's
// identifier is a digest made at every start, and a library of that size would be loaded for it.
namespace engine {
namespace {

std::string toHex(const unsigned char* bytes, size_t n) {
    static const char digits[] = "0123456789abcdef";
    std::string out(2 * n, '0');
    // Each byte gives two digits, high half first: 0x4d becomes "4d".
    for (size_t i = 0; i < n; ++i) {
        out[2 * i] = digits[bytes[i] >> 4];
        out[2 * i + 1] = digits[bytes[i] & 15];
    }
    return out;
}

// SHA-256 as FIPS 180-4 defines it.
class Sha256 {
public:
    // Collects input in block_ and compresses whenever 64 bytes are there, so the data may come in
    // pieces of any size. Adding 100 bytes to a new object compresses one block and leaves 36
    // waiting.
    void add(const unsigned char* data, size_t n) {
        length_ += n;
        while (n > 0) {
            const size_t take = std::min(n, sizeof block_ - used_);
            std::memcpy(block_ + used_, data, take);
            used_ += take;
            data += take;
            n -= take;
            if (used_ == sizeof block_) {
                compress(block_);
                used_ = 0;
            }
        }
    }

    // Pads the message and reads out the digest. It changes the running state, so an object can be
    // finished only once.
    std::array<unsigned char, 32> finish() {
        // Taken before the padding, because add() counts the padding bytes in length_ too.
        const uint64_t bits = length_ * 8;
        const unsigned char one = 0x80, zero = 0;
        add(&one, 1);
        while (used_ != 56) add(&zero, 1);
        unsigned char size[8];
        for (int i = 0; i < 8; ++i) size[i] = static_cast<unsigned char>(bits >> (56 - 8 * i));
        // These 8 bytes fill the block exactly, so this call also compresses it and state_ is
        // final.
        add(size, 8);
        std::array<unsigned char, 32> digest;
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 4; ++j) digest[4 * i + j] = static_cast<unsigned char>(state_[i] >> (24 - 8 * j));
        return digest;
    }

private:
    // n must lie between 1 and 31, since shifting a 32-bit value by 32 is undefined.
    static uint32_t rotr(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

    void compress(const unsigned char* p) {
        static constexpr uint32_t k[64] = {
            0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
            0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
            0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
            0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
            0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
            0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
            0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
            0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};
        uint32_t w[64];
        // The first 16 words are the block read in big-endian order, whatever the byte order of
        // the machine. The casts come before the shifts so that a high byte is not shifted into
        // the sign bit of an int.
        for (int i = 0; i < 16; ++i)
            w[i] = uint32_t(p[4 * i]) << 24 | uint32_t(p[4 * i + 1]) << 16 | uint32_t(p[4 * i + 2]) << 8 | p[4 * i + 3];
        // Each further word depends on words up to 16 places back, so they must be made in rising
        // order.
        for (int i = 16; i < 64; ++i) {
            const uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
            const uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
        uint32_t e = state_[4], f = state_[5], g = state_[6], h = state_[7];
        for (int i = 0; i < 64; ++i) {
            const uint32_t t1 = h + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + k[i] + w[i];
            const uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
            // The variables move down one place from the last to the first, so each is copied
            // before it is overwritten; t1 and t2 were computed from the old values.
            h = g;
            g = f;
            f = e;
            e = d + t1;
            d = c;
            c = b;
            b = a;
            a = t1 + t2;
        }
        // The result is added to the earlier state and does not replace it, which chains each
        // block to those before it.
        state_[0] += a, state_[1] += b, state_[2] += c, state_[3] += d;
        state_[4] += e, state_[5] += f, state_[6] += g, state_[7] += h;
    }

    uint32_t state_[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    unsigned char block_[64] = {};
    size_t used_ = 0;
    uint64_t length_ = 0;
};

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Gives the position of c in kBase64, or -1 for any other character, including '='.
int base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::string sha256Hex(std::string_view bytes) {
    Sha256 hash;
    hash.add(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    const auto digest = hash.finish();
    return toHex(digest.data(), digest.size());
}

std::string randomHex(size_t n) {
    std::vector<unsigned char> bytes(n);
    // The kernel's generator, which blocks only until it is first seeded at boot.
    for (size_t got = 0; got < n;) {
        // getrandom may deliver fewer bytes than asked, so the loop goes on behind those already
        // received. A call interrupted by a signal is repeated, and n = 0 never enters the loop.
        const ssize_t r = ::getrandom(bytes.data() + got, n - got, 0);
        if (r < 0 && errno == EINTR) continue;
        // Without entropy no salt or state value can be trusted; this is not a recoverable state.
        if (r <= 0) throw std::runtime_error("the system's random generator failed");
        got += static_cast<size_t>(r);
    }
    return toHex(bytes.data(), n);
}

// Strings of different length are told apart at once; for equal lengths the loop runs over the
// full length whatever the content.
bool constantTimeEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // Every byte is looked at; volatile keeps the compiler from stopping at the first difference.
    volatile unsigned char difference = 0;
    // XOR gives 0 only for equal bytes, and OR keeps every bit once set, so difference stays 0
    // only when all pairs match.
    for (size_t i = 0; i < a.size(); ++i) difference = difference | (a[i] ^ b[i]);
    return difference == 0;
}

std::string base64Encode(std::string_view bytes) {
    std::string out;
    // Rounds up to whole groups of four characters: 4 bytes need 4 * (6 / 3) = 8.
    out.reserve(4 * ((bytes.size() + 2) / 3));
    size_t i = 0;
    // Written as i + 2 < size because size - 2 would wrap round to a huge number for input shorter
    // than two bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        // The cast to uint8_t comes first because char may be signed, and a byte such as 0xff
        // would otherwise spread ones over the upper bits.
        const uint32_t v = uint32_t(uint8_t(bytes[i])) << 16 | uint32_t(uint8_t(bytes[i + 1])) << 8 | uint8_t(bytes[i + 2]);
        out += {kBase64[v >> 18], kBase64[(v >> 12) & 63], kBase64[(v >> 6) & 63], kBase64[v & 63]};
    }
    // One byte is left over: "M" is 0x4d, whose top six bits are 19 and whose last two, shifted
    // up, make 16, giving "TQ==".
    if (i + 1 == bytes.size()) {
        const uint32_t v = uint32_t(uint8_t(bytes[i])) << 16;
        out += {kBase64[v >> 18], kBase64[(v >> 12) & 63], '=', '='};
    } else if (i + 2 == bytes.size()) {
        // Two bytes are left over and fill three characters: "Ma" becomes "TWE=".
        const uint32_t v = uint32_t(uint8_t(bytes[i])) << 16 | uint32_t(uint8_t(bytes[i + 1])) << 8;
        out += {kBase64[v >> 18], kBase64[(v >> 12) & 63], kBase64[(v >> 6) & 63], '='};
    }
    return out;
}

// Skips line breaks, blanks and tabs, then decodes groups of four characters. Empty text decodes
// to an empty string, which differs from the empty optional given for invalid input.
std::optional<std::string> base64Decode(std::string_view text) {
    std::string compact;
    compact.reserve(text.size());
    for (char c : text)
        if (c != '\r' && c != '\n' && c != ' ' && c != '\t') compact += c;
    if (compact.size() % 4 != 0) return std::nullopt;
    std::string out;
    out.reserve(compact.size() / 4 * 3);
    for (size_t i = 0; i < compact.size(); i += 4) {
        const bool last = i + 4 == compact.size();
        // Padding only at the very end: "x=" as the last two, or "=" as the last one.
        const int padding = last && compact[i + 3] == '=' ? (compact[i + 2] == '=' ? 2 : 1) : 0;
        uint32_t v = 0;
        for (int j = 0; j < 4; ++j) {
            // Padding places count as zero bits. An '=' anywhere else gets -1 from base64Value()
            // and makes the whole text invalid.
            const int digit = j >= 4 - padding ? 0 : base64Value(compact[i + j]);
            if (digit < 0) return std::nullopt;
            v = v << 6 | uint32_t(digit);
        }
        // v holds 24 bits, so this is the first byte. "TQ==" has padding 2 and yields only this
        // one, 0x4d.
        out += static_cast<char>(v >> 16);
        if (padding < 2) out += static_cast<char>((v >> 8) & 255);
        if (padding < 1) out += static_cast<char>(v & 255);
    }
    return out;
}

}  // namespace engine
