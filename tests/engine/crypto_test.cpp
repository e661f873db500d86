/*
 * Checks hashing, Base64, random hex and text comparison. Hashes are held against published
 * vectors and, together with Base64, against OpenSSL over seeded random bytes, so a failure
 * repeats with the same input. Malformed Base64 must give no value at all, which is different from
 * the empty text that empty input decodes to.
 */
#include "engine/services/crypto.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <random>
#include <set>
#include <string>

namespace {

// The published test vectors of SHA-256.
TEST(Crypto, Sha256OfThePublishedVectors) {
    EXPECT_EQ(engine::sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(engine::sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // This message is 56 bytes long. With the 0x80 byte and the 8-byte length it needs 65, one
    // more than a block, so the padding spills into a second block.
    EXPECT_EQ(engine::sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // A million bytes fill exactly 15625 blocks of 64, so the padding takes a block of its own.
    EXPECT_EQ(engine::sha256Hex(std::string(1000000, 'a')),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

std::string randomBytes(std::mt19937& generator, size_t n) {
    std::string bytes(n, '\0');
    for (char& c : bytes) c = static_cast<char>(generator() & 255);
    return bytes;
}

// Every length around the block and padding edges (55, 56, 63, 64, 119, 120...), against OpenSSL.
TEST(Crypto, Sha256AndBase64AgreeWithOpenSslForEveryLength) {
    std::mt19937 generator(17);
    for (size_t n = 0; n <= 300; ++n) {
        const std::string bytes = randomBytes(generator, n);
        unsigned char digest[SHA256_DIGEST_LENGTH];
        SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), n, digest);
        std::string hex;
        // The high four bits come first, so byte 0x3f becomes "3f".
        for (unsigned char b : digest) hex += "0123456789abcdef"[b >> 4], hex += "0123456789abcdef"[b & 15];
        EXPECT_EQ(engine::sha256Hex(bytes), hex) << n << " bytes";

        // Every three bytes, or part of three, become four characters, and EVP_EncodeBlock also
        // writes a closing null. Four bytes therefore need 4 * 2 + 1 = 9 places, and the resize to
        // the returned 8 drops the null.
        std::string encoded(4 * ((n + 2) / 3) + 1, '\0');
        encoded.resize(static_cast<size_t>(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()),
                                                           reinterpret_cast<const unsigned char*>(bytes.data()),
                                                           static_cast<int>(n))));
        EXPECT_EQ(engine::base64Encode(bytes), encoded) << n << " bytes";
        EXPECT_EQ(engine::base64Decode(encoded), bytes) << n << " bytes";
    }
}

TEST(Crypto, Base64DecodeSkipsBreaksAndRefusesMalformedText) {
    EXPECT_EQ(engine::base64Decode("SGVs\r\nbG8g d29y\tbGQ="), "Hello world");
    EXPECT_EQ(engine::base64Decode(""), "");
    // In turn: a length that is no multiple of four, a character outside the alphabet, a lone
    // symbol whose six bits can't make a byte, and padding in the middle, at the front and before
    // more data.
    for (const char* bad : {"SGVsbG8", "SGV$bG8=", "S===", "SG=sbG8=", "=GVs", "SGVsbG8h=A=="})
        EXPECT_FALSE(engine::base64Decode(bad).has_value()) << bad;
}

TEST(Crypto, RandomHexHasTheLengthAskedForAndRepeatsNothing) {
    EXPECT_EQ(engine::randomHex(0), "");
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        // The argument counts bytes, and each byte gives two hex digits.
        const std::string value = engine::randomHex(16);
        ASSERT_EQ(value.size(), 32u);
        EXPECT_EQ(value.find_first_not_of("0123456789abcdef"), std::string::npos) << value;
        EXPECT_TRUE(seen.insert(value).second) << value;
    }
    EXPECT_EQ(engine::randomHex(4096).size(), 8192u);
}

TEST(Crypto, ConstantTimeEqualComparesWholeTexts) {
    EXPECT_TRUE(engine::constantTimeEqual("", ""));
    EXPECT_TRUE(engine::constantTimeEqual("digest", "digest"));
    EXPECT_FALSE(engine::constantTimeEqual("digest", "digesT"));
    EXPECT_FALSE(engine::constantTimeEqual("Digest", "digest"));
    EXPECT_FALSE(engine::constantTimeEqual("digest", "digest "));
    // The explicit length keeps the embedded null. A comparison that stopped there would see "a"
    // twice and call these equal.
    EXPECT_FALSE(engine::constantTimeEqual(std::string("a\0b", 3), std::string("a\0c", 3)));
}

}  // namespace
