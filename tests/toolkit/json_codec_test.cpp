#include "toolkit/json_codec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using qv::decodeJson;
using qv::Json;
using qv::NullRule;

// text is decoded under ZeroBeforeComma and the result is compared as dumped text, so expected
// must have no blanks between tokens and must list members in the order they were read.
struct NullCase {
    const char* text;
    const char* expected;  // compact JSON of the result
};

class NullRuleTest : public ::testing::TestWithParam<NullCase> {};

// What follows the null decides, not its index. In [null,null] the first is followed by a comma
// and becomes 0, the second meets the bracket and is dropped, which leaves [0].
TEST_P(NullRuleTest, NullIsZeroBeforeACommaAndAbsentAtTheEnd) {
    const auto value = decodeJson(GetParam().text, NullRule::ZeroBeforeComma);
    ASSERT_TRUE(value) << GetParam().text;
    EXPECT_EQ(value->dump(), GetParam().expected) << GetParam().text;
}

// Blanks between a null and its comma change nothing, and the word null inside a string is left
// alone. Under the key notes a null becomes an empty text in a list and in an object alike, while
// the sibling key Itch still gets 0.
INSTANTIATE_TEST_SUITE_P(
    Tokens, NullRuleTest,
    ::testing::Values(NullCase{"[3,null,5]", "[3,0,5]"}, NullCase{"[3,5,null]", "[3,5]"},
                      NullCase{"[3 , null , 5]", "[3,0,5]"}, NullCase{"[null]", "[]"},
                      NullCase{"[null,null]", "[0]"}, NullCase{"[null,[1,null]]", "[0,[1]]"},
                      NullCase{R"({"a":null,"b":1})", R"({"a":0,"b":1})"},
                      NullCase{R"({"b":1,"a":null})", R"({"b":1})"},
                      NullCase{R"({"n":["null,","x null, y"]})", R"({"n":["null,","x null, y"]})"},
                      NullCase{R"({"1":3,"2":null,"3":5})", R"({"1":3,"2":0,"3":5})"},
                      // In a notes list a null is a day without a note, wherever it stands.
                      NullCase{R"({"notes":[null,"b",null]})", R"({"notes":["","b",""]})"},
                      NullCase{R"({"notes":{"1":null,"2":"b"},"Itch":[null,2]})",
                               R"({"notes":{"1":"","2":"b"},"Itch":[0,2]})"}));

TEST(JsonDecode, KeepRuleKeepsNulls) {
    EXPECT_EQ(decodeJson("[3,null]", NullRule::Keep)->dump(), "[3,null]");
}

// A bare null is valid JSON, yet it yields no value under this rule. The last two texts are
// invalid UTF-8: in the second, \xc3 announces a continuation byte that \x28 is not.
TEST(JsonDecode, WhatIsNotOneWholeJsonValueDoesNotDecode) {
    for (const char* text : {"", " ", "{", "[1,2", "nul", "{\"a\":1}x", "null", "{\"a\" 1}", "[1,]", "\xff\xfe",
                             "\"\xc3\x28\""}) {
        EXPECT_FALSE(decodeJson(text, NullRule::ZeroBeforeComma)) << text;
    }
}

TEST(JsonDecode, NestingDeeperThanTheLimitDoesNotDecode) {
    const std::string deep(100000, '[');
    EXPECT_FALSE(decodeJson(deep + std::string(100000, ']')));
    EXPECT_FALSE(decodeJson(deep));  // truncated as well
    // The limit itself is still accepted: that many brackets decode and one more pair does not.
    const size_t limit = qv::kMaxJsonDepth;
    EXPECT_TRUE(decodeJson(std::string(limit, '[') + std::string(limit, ']')));
    EXPECT_FALSE(decodeJson(std::string(limit + 1, '[') + std::string(limit + 1, ']')));
    // Objects must count towards the depth as lists do. The text is balanced around the inner 1,
    // so its depth is the one thing that can make it fail.
    const std::string objects = [] {
        std::string s;
        for (int i = 0; i < 100000; ++i) s += "{\"a\":";
        return s;
    }();
    EXPECT_FALSE(decodeJson(objects + "1" + std::string(100000, '}')));
}

// Values alike in kind as well as in value: 1, 1u and 1.0 compare equal as JSON but do not write
// back alike, nor do 0 and -0.0.
std::string kinds(const Json& value) {
    std::string out = std::to_string(static_cast<int>(value.type())) + ":";
    if (value.is_structured()) {
        for (auto it = value.begin(); it != value.end(); ++it)
            out += (value.is_object() ? it.key() + "=" : std::string()) + kinds(it.value()) + ",";
        return out + ";";
    }
    if (value.is_number_float()) return out + (std::signbit(value.get<double>()) ? "-" : "+") + value.dump();
    return out + value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The fast parser reads every text as the JSON library's parser does, or leaves it to it.
TEST(JsonDecode, EveryTextReadsAsTheLibrarysParserReadsIt) {
    const std::string deepest = std::string(qv::kMaxJsonDepth, '[') + std::string(qv::kMaxJsonDepth, ']');
    const std::string tooDeep = "[" + deepest + "]";
    const std::string texts[] = {
        "0", "-0", "[-0]", "[-0,1]", "{\"a\":-0}", "[-0.0]", "[-0e1]", "[0.0]", "[1.0]", "[1e2]", "[1E-2]", "[-1]",
        "[9223372036854775807]", "[9223372036854775808]", "[18446744073709551615]", "[18446744073709551616]",
        "[-9223372036854775808]", "[-9223372036854775809]", "[1e308]", "[1e309]", "[1e-400]", "[-1e-400]",
        "[4.9e-324]", "[0.1,0.2,0.30000000000000004]", "[123456789012345678901234567890]", "[1.7976931348623157e308]",
        "[true,false,null]", "{\"a\":1,\"a\":2}", "{\"notes\":[null,\"x\"],\"Itch\":[null,2,null]}",
        "\"\\u0000\"", "[\"\\ud83d\\ude00\"]", "[\"\\ud800\"]", "[\"\\udc00x\"]", "[\"\\/\\b\\f\\n\\r\\t\"]",
        "\xEF\xBB\xBF[1]", "[\"\xC3\xA9\"]", "[\"\xC3\x28\"]", "[\"\xED\xA0\x80\"]", "[\"\xF4\x90\x80\x80\"]",
        " [1] ", "\t[1]\r\n", "[1]\x00", "[1] [2]", "[01]", "[1.]", "[.5]", "[+1]", "[1,]", "{\"a\":1,}", "[\"a\x01\"]",
        "\"walked -0 km\"", "[NaN]", "[Infinity]", "", "null", "{}", "[]", deepest, tooDeep,
    };
    for (const std::string& text : texts)
        for (const NullRule rule : {NullRule::Keep, NullRule::ZeroBeforeComma}) {
            const auto fast = decodeJson(text, rule), library = qv::decodeJsonByLibrary(text, rule);
            ASSERT_EQ(fast.has_value(), library.has_value()) << text;
            if (fast) EXPECT_EQ(kinds(*fast), kinds(*library)) << text;
        }
}

// Small and large objects alike: members keep their read order, a repeated key keeps its first
// place and takes its last value, and a huge object decodes in time.
TEST(JsonDecode, ObjectsKeepOrderAndTheLastOfARepeatedKey) {
    for (const int members : {3, 200}) {
        std::string text = "{";
        // For three members the text becomes {"k0":0,"k1":1,"k2":2,"k1":[null,7],"k0":null}. The
        // two repeats add no members, so the size stays 3.
        for (int i = 0; i < members; ++i) text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
        text += "\"k1\":[null,7],\"k0\":null}";
        const auto value = decodeJson(text, NullRule::ZeroBeforeComma);
        ASSERT_TRUE(value) << members;
        ASSERT_EQ(value->size(), static_cast<size_t>(members)) << members;
        EXPECT_EQ(value->begin().key(), "k0");
        EXPECT_EQ((*value)["k0"], 0) << members;  // the first value: a closing null is absent
        EXPECT_EQ((*value)["k1"], Json::parse("[0,7]")) << members;
        EXPECT_EQ(std::next(value->begin()).key(), "k1");
    }
    std::string huge = "{";
    // Each key from 0 to 149999 comes twice, and "end" makes 150001 members. Searching all earlier
    // members for each key would take over ten billion comparisons.
    for (int i = 0; i < 300000; ++i) huge += "\"" + std::to_string(i % 150000) + "\":1,";
    huge += "\"end\":2}";
    const auto value = decodeJson(huge);
    ASSERT_TRUE(value);
    EXPECT_EQ(value->size(), 150001u);
}

TEST(JsonEncode, IndentedTextReadsBackAndKeepsADayListOnOneLine) {
    const Json month = Json::parse(R"({"R":{"Queasy":[1,2.5,0],"notes":["a \"quoted\" note",""],
        "startDiv":"00:00","datyear":2027},"O":{"Heartburn":[true,false]}})");
    const std::string text = qv::encodeIndented(month);
    EXPECT_NE(text.find("\"Queasy\": [1, 2.5, 0]"), std::string::npos) << text;
    // The record holds no null, so the null rule has nothing to change and the round trip must
    // give back an equal value.
    EXPECT_EQ(*decodeJson(text, NullRule::ZeroBeforeComma), month);
    EXPECT_EQ(Json::parse(qv::encodeCompact(month)), month);
}

// Half of a surrogate pair in an escape reads as U+FFFD, the rest of the text as it is; a whole
// pair and an escaped backslash before a "u" are no such half.
TEST(JsonDecode, HalfASurrogatePairReadsAsAReplacementCharacter) {
    const std::string mark = "\xEF\xBF\xBD";
    const struct {
        const char* json;
        std::string text;
        bool repaired;
    } cases[] = {
        {R"(["a\ud800b"])", "a" + mark + "b", true},
        {R"(["\udc00"])", mark, true},
        {R"(["\ud83d\u0041"])", mark + "A", true},
        {R"(["\ude00\ud83d"])", mark + mark, true},
        {R"(["\ud83d\ude00"])", "\xF0\x9F\x98\x80", false},
        {R"(["\\ud800"])", "\\ud800", false},
    };
    for (const auto& c : cases) {
        bool repaired = !c.repaired;
        const std::optional<Json> value = qv::decodeJsonRepairing(c.json, qv::NullRule::Keep, &repaired);
        ASSERT_TRUE(value) << c.json;
        EXPECT_EQ((*value)[0], c.text) << c.json;
        EXPECT_EQ(repaired, c.repaired) << c.json;
    }
}

TEST(JsonEncode, InvalidUtf8IsReplacedNotThrown) {
    // A Json string takes any bytes when it is built; the library checks UTF-8 at dump time and
    // throws by default. Decoding the written text shows that the bad byte is gone, since the
    // reader rejects invalid UTF-8.
    const Json value = Json::array({std::string("bad \xff byte")});
    EXPECT_NO_THROW(qv::encodeIndented(value));
    EXPECT_TRUE(decodeJson(qv::encodeCompact(value)));
}

// The indented text as it was first written: every plain value and key dumped on its own. Files
// written since must keep reading the same, byte for byte.
std::string dumpedOneByOne(const Json& v, int depth = 0) {
    // Compact, with non-ASCII characters left as they are and invalid bytes replaced instead of
    // throwing. Keys go through the same call, so they are escaped like values.
    auto text = [](const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); };
    // pad indents the closing bracket and inner the items one level deeper: at depth 1 that is two
    // and four blanks.
    const std::string pad(static_cast<size_t>(depth) * 2, ' '), inner(static_cast<size_t>(depth + 1) * 2, ' ');
    std::string out;
    bool plain = true;
    // One list or object among the items is enough to give a list a line per item. Objects take
    // the first branch whatever this says.
    for (const auto& item : v) plain = plain && !item.is_structured();
    if (v.is_object() && !v.empty()) {
        out += "{\n";
        size_t i = 0;
        for (auto it = v.begin(); it != v.end(); ++it, ++i)
            out += inner + text(Json(it.key())) + ": " + dumpedOneByOne(it.value(), depth + 1) + (i + 1 < v.size() ? ",\n" : "\n");
        out += pad + "}";
    } else if (v.is_array() && !v.empty() && !plain) {
        out += "[\n";
        for (size_t i = 0; i < v.size(); ++i)
            out += inner + dumpedOneByOne(v[i], depth + 1) + (i + 1 < v.size() ? ",\n" : "\n");
        out += pad + "]";
    } else if (v.is_array() && !v.empty()) {
        out += "[";
        for (size_t i = 0; i < v.size(); ++i) {
            if (i) out += ", ";
            out += text(v[i]);
        }
        out += "]";
    } else {
        // Lone values and empty containers end up here, so an empty list is written [] and an
        // empty object {}.
        out += text(v);
    }
    return out;
}

// A year of month files as the journal writes them (six divisions of 40 indicators, a note a day)
// with the odd values that files meet: halves, thirds and huge or tiny floats, negatives, nulls,
// texts with quotes, backslashes, control characters, other scripts and broken UTF-8, keys that
// need escaping, and empty or nested lists and objects.
Json monthOfYear(int m) {
    // The index below is taken modulo 9, so this array and notes must both keep nine entries.
    const double odd[] = {0.5, 1.0 / 3, -2.25, 1e-7, 1e300, -0.0, 12345.678, 3.0, std::numeric_limits<double>::denorm_min()};
    // The text with a NUL needs its explicit length; built from the bare literal, the string would
    // stop at the NUL.
    const std::string notes[] = {"walked 3 km", "a \"quoted\" word", "back\\slash", "tab\there\nnew line",
                                 "caf\xc3\xa9 \xe6\x97\xa5\xe8\xa8\x98 \xf0\x9f\x98\x80", "bad \xff byte", std::string("nul\0in", 6),
                                 "\x01\x1f control", ""};
    Json record = Json::object();
    const char* divisions[] = {"R", "O", "Y", "G", "B", "V"};
    // Gives 28 to 31 days; month 3, for example, has 28 + 15 % 4 = 31.
    const int days = 28 + (m * 5) % 4;
    for (int d = 0; d < 6; ++d) {
        Json division{{"startDiv", "0" + std::to_string(d) + ":00"}, {"timeDivName", "Division " + std::string(divisions[d])}};
        if (d == 0) division["datyear"] = 2026 + (m < 3);
        for (int i = 0; i < 40; ++i) {
            Json list = Json::array();
            for (int day = 1; day <= days; ++day) {
                const int k = day * 7 + i * 3 + m;
                // The first matching test wins: indicator 34 gets booleans although 34 % 7 is 6
                // too. For indicator 6 on day 1 of month 0, k is 25 and odd[7] gives 3.0, a float
                // without a fraction.
                if (i % 5 == 4) list.push_back(k % 3 == 0);
                else if (i % 7 == 6) list.push_back(odd[k % 9]);
                else if (i % 11 == 10 && k % 4 == 0) list.push_back(nullptr);
                else list.push_back(k % 10 - (i == 13 ? 5 : 0));
            }
            division[i == 17 ? "Indicator \"" + std::to_string(i) + "\" \xc3\xa9" : "Indicator " + std::to_string(i)] = list;
        }
        Json dayNotes = Json::array();
        for (int day = 1; day <= days; ++day) dayNotes.push_back(notes[(day + d + m) % 9]);
        division["notes"] = dayNotes;
        division["bad \xfe key"] = Json::array();
        // Because it holds containers this list is broken over lines, while the [1, 2] inside it
        // stays on one.
        division["nested"] = Json::array({Json::array({1, 2}), Json::object(), Json::array(), Json{{"a", Json::array({1.5})}}});
        division["empty"] = Json::object();
        record[divisions[d]] = division;
    }
    // This value is beyond the signed 64-bit range, so the writer must handle unsigned numbers
    // apart from signed ones.
    record["unsigned"] = std::numeric_limits<uint64_t>::max();
    record["lowest"] = std::numeric_limits<int64_t>::min();
    return record;
}

TEST(JsonEncode, IndentedTextIsByteForByteWhatEachValueDumpedAloneGives) {
    for (int m = 0; m < 12; ++m) {
        const Json month = monthOfYear(m);
        ASSERT_EQ(qv::encodeIndented(month), dumpedOneByOne(month) + "\n") << "month " << m;
    }
    // Lone values and empty containers at the top; lists whose plain values are followed by a
    // list or a map (after more than a buffer of them, too) are not written on one line.
    Json longThenNested = Json::array();
    for (int i = 0; i < 300; ++i) longThenNested.push_back(i % 3 ? Json(i) : Json("t"));
    longThenNested.push_back(Json{{"a", 1}});
    for (const Json& v : {Json(nullptr), Json(0.1), Json("x\ty"), Json::array(), Json::object(), Json::array({Json::array()}),
                          Json::array({1, "x\u007f", false, Json::array({2})}), longThenNested})
        EXPECT_EQ(qv::encodeIndented(v), dumpedOneByOne(v) + "\n") << v.dump();
}

}  // namespace
