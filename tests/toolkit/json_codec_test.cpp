#include "toolkit/json_codec.h"

#include <gtest/gtest.h>

namespace {

using qv::decodeJson;
using qv::Json;
using qv::NullRule;

struct NullCase {
    const char* text;
    const char* expected;  // compact JSON of the result
};

class NullRuleTest : public ::testing::TestWithParam<NullCase> {};

TEST_P(NullRuleTest, NullIsZeroBeforeACommaAndAbsentAtTheEnd) {
    const auto value = decodeJson(GetParam().text, NullRule::ZeroBeforeComma);
    ASSERT_TRUE(value) << GetParam().text;
    EXPECT_EQ(value->dump(), GetParam().expected) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Tokens, NullRuleTest,
    ::testing::Values(NullCase{"[3,null,5]", "[3,0,5]"}, NullCase{"[3,5,null]", "[3,5]"},
                      NullCase{"[3 , null , 5]", "[3,0,5]"}, NullCase{"[null]", "[]"},
                      NullCase{"[null,null]", "[0]"}, NullCase{"[null,[1,null]]", "[0,[1]]"},
                      NullCase{R"({"a":null,"b":1})", R"({"a":0,"b":1})"},
                      NullCase{R"({"b":1,"a":null})", R"({"b":1})"},
                      NullCase{R"({"n":["null,","x null, y"]})", R"({"n":["null,","x null, y"]})"},
                      NullCase{R"({"1":3,"2":null,"3":5})", R"({"1":3,"2":0,"3":5})"}));

TEST(JsonDecode, KeepRuleKeepsNulls) {
    EXPECT_EQ(decodeJson("[3,null]", NullRule::Keep)->dump(), "[3,null]");
}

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
    const size_t limit = qv::kMaxJsonDepth;
    EXPECT_TRUE(decodeJson(std::string(limit, '[') + std::string(limit, ']')));
    EXPECT_FALSE(decodeJson(std::string(limit + 1, '[') + std::string(limit + 1, ']')));
    const std::string objects = [] {
        std::string s;
        for (int i = 0; i < 100000; ++i) s += "{\"a\":";
        return s;
    }();
    EXPECT_FALSE(decodeJson(objects + "1" + std::string(100000, '}')));
}

// Small and large objects alike: members keep their read order, a repeated key keeps its first
// place and takes its last value, and a huge object decodes in time.
TEST(JsonDecode, ObjectsKeepOrderAndTheLastOfARepeatedKey) {
    for (const int members : {3, 200}) {
        std::string text = "{";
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
    EXPECT_EQ(*decodeJson(text, NullRule::ZeroBeforeComma), month);
    EXPECT_EQ(Json::parse(qv::encodeCompact(month)), month);
}

TEST(JsonEncode, InvalidUtf8IsReplacedNotThrown) {
    const Json value = Json::array({std::string("bad \xff byte")});
    EXPECT_NO_THROW(qv::encodeIndented(value));
    EXPECT_TRUE(decodeJson(qv::encodeCompact(value)));
}

}  // namespace
