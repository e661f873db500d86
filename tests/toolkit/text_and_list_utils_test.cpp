/*
 * Pins down what the toolkit's text, number, colour and JSON list helpers return, comparing
 * results for literal input with fixed values. The tests share no state, so they can run in any
 * order. Where a test loops over a table, the input is streamed into the expectation so that a
 * failure names its row.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "toolkit/colors.h"
#include "toolkit/text_utils.h"
#include "toolkit/utilities.h"

namespace {

using qv::Json;

// Each separator adds one piece, so "a::b" with two gives three, and an empty text still gives one
// empty piece.
TEST(Split, PiecesBetweenLiteralSeparatorsEmptyOnesIncluded) {
    using V = std::vector<std::string>;
    EXPECT_EQ(*qv::split("08:30", ":"), (V{"08", "30"}));
    EXPECT_EQ(*qv::split("a::b", ":"), (V{"a", "", "b"}));
    EXPECT_EQ(*qv::split(":a:", ":"), (V{"", "a", ""}));
    EXPECT_EQ(*qv::split("abc", ":"), (V{"abc"}));
    // As a regular expression .* would match the whole text; here it must be found as those two
    // characters.
    EXPECT_EQ(*qv::split("a.*b.*c", ".*"), (V{"a", "b", "c"}));
    EXPECT_EQ(*qv::split("", ":"), (V{""}));
    EXPECT_FALSE(qv::split("abc", ""));
}

TEST(Trim, RemovesWhiteSpaceAtBothEndsOnly) {
    EXPECT_EQ(qv::trim(" \t a b \r\n"), "a b");
    EXPECT_EQ(qv::trim("   "), "");
}

// A half goes up, not away from zero: -2.5 gives -2 where std::round would give -3, and 2.25 to
// one place gives 2.3.
TEST(DecimalPlaces, RoundsHalvesTowardsPositiveInfinity) {
    const struct {
        double value;
        int places;
        double expected;
    } cases[] = {{M_PI, 2, 3.14}, {M_PI, 1, 3.1}, {2.25, 1, 2.3}, {2.5, 0, 3}, {-2.5, 0, -2}, {36.45, 1, 36.5}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(qv::decimalPlaces(c.value, c.places), c.expected) << c.value;
    EXPECT_DOUBLE_EQ(qv::decimalPlaces(M_PI), 3.14);
}

TEST(Plur, OnlyExactlyOneHasNoEnding) {
    EXPECT_EQ(qv::plur(1), "");
    EXPECT_EQ(qv::plur(0), "s");
    EXPECT_EQ(qv::plur(2), "s");
}

TEST(Str, TextFormOfEveryKind) {
    EXPECT_EQ(qv::str(Json()), "nil");
    EXPECT_EQ(qv::str(true), "true");
    EXPECT_EQ(qv::str(5), "5");
    EXPECT_EQ(qv::str(5.0), "5");
    EXPECT_EQ(qv::str(36.5), "36.5");
    EXPECT_EQ(qv::str("text"), "text");
    EXPECT_EQ(qv::str(Json::array({1, "a"})), R"([1,"a"])");
}

TEST(KeepLastCharacters, CountsCharactersNotBytes) {
    std::string s = "a\xc3\xa9\xc3\xa9";  // a, é, é
    // The string has five bytes but three characters; keeping the last two bytes would leave a
    // single é.
    qv::keepLastCharacters(s, 2);
    EXPECT_EQ(s, "\xc3\xa9\xc3\xa9");
}

// Spaces around the text and one leading hash are dropped, then exactly six hex digits must
// remain: three, seven or a second hash give opaque black. Hex 80 is 128, hence 128 / 255 for
// green.
TEST(HexColour, ReadAsTypedWithOrWithoutHashAnythingElseBlack) {
    const struct {
        const char* hex;
        qv::RGBA expected;
    } cases[] = {{"FF8000", {1, 128 / 255.0, 0, 1}}, {"ff8000", {1, 128 / 255.0, 0, 1}}, {"zz0000", {0, 0, 0, 1}},
                 {"#ff0000", {1, 0, 0, 1}},           {" #FF0000 ", {1, 0, 0, 1}},       {"", {0, 0, 0, 1}},
                 {"FF8", {0, 0, 0, 1}},               {"FF00001", {0, 0, 0, 1}},         {"##FF0000", {0, 0, 0, 1}}};
    for (const auto& c : cases) EXPECT_EQ(qv::convHexColor(c.hex), c.expected) << c.hex;
    EXPECT_EQ(qv::convHexColor("FFFFFF", 0.5).a, 0.5);
    EXPECT_EQ(qv::hColSet("FF8000")[1], 128 / 255.0);
    EXPECT_EQ(qv::convRGBColor({255, 0, 51}, 0.2), (qv::RGBA{1, 0, 0.2, 0.2}));
}

TEST(HexColour, StoredInUpperCaseWithoutHashAndComparedSo) {
    EXPECT_EQ(qv::storedHexColor("#ff0000"), "FF0000");
    EXPECT_EQ(qv::storedHexColor("0000ff"), "0000FF");
    EXPECT_EQ(qv::storedHexColor("red"), "");
    EXPECT_TRUE(qv::sameHexColor("0000FF", "#0000ff"));
    EXPECT_FALSE(qv::sameHexColor("0000FF", "0000FE"));
    // Two empty texts do not match, so two colours that could not be stored are not taken for the
    // same one.
    EXPECT_FALSE(qv::sameHexColor("", ""));
}

TEST(Contrast, WcagRatioAndTheTextColourThatStandsOut) {
    const qv::RGBA white{1, 1, 1, 1}, black{0, 0, 0, 1};
    EXPECT_NEAR(qv::contrastRatio(white, black), 21, 1e-9);
    EXPECT_NEAR(qv::contrastRatio(black, black), 1, 1e-9);
    // Blue's relative luminance is 0.0722, so the ratio is (0.0722 + 0.05) / 0.05, about 2.44.
    EXPECT_NEAR(qv::contrastRatio(qv::convHexColor("0000FF"), black), 2.44, 0.01);
    EXPECT_EQ(qv::textColorOver(qv::convHexColor("0000FF")), white);
    EXPECT_EQ(qv::textColorOver(qv::convHexColor("FFFF00")), black);
    const qv::RGBA yellow = qv::convHexColor("FFFF00");
    const qv::RGBA darker = qv::darkenedFor(yellow, white, 3);
    EXPECT_GE(qv::contrastRatio(darker, white), 3);
    EXPECT_LT(qv::contrastRatio(darker, white), 3.3);  // no darker than it needs to be
    EXPECT_NEAR(darker.r / darker.g, 1, 1e-9);           // the hue kept
    EXPECT_EQ(qv::darkenedFor(black, white, 3), black);
}

TEST(IsDark, TextAndListFormsUseTheirOwnLimits) {
    const struct {
        const char* hex;
        bool dark;
    } cases[] = {{"000000", true}, {"333333", true},  {"FFFFFF", false}, {"503000", true},
                 {"FF3000", false}, {"555555", false}, {"666666", false}};
    for (const auto& c : cases) EXPECT_EQ(qv::isDark(c.hex), c.dark) << c.hex;
    // 0.4 is 102 of 255, or 66 in hex, a grey the text form above calls not dark: the list form's
    // limit is higher.
    EXPECT_TRUE(qv::isDark(std::array<double, 3>{0.4, 0.4, 0.4}));
    EXPECT_FALSE(qv::isDark(std::array<double, 3>{0.95, 0.1, 0.1}));
}

TEST(IsInArray, LastPositionOrNothing) {
    // Positions count from one, so the last of three elements is 3, not 2.
    EXPECT_EQ(qv::isInArray(Json::array({"a", "b", "a"}), "a"), 3u);
    EXPECT_FALSE(qv::isInArray(Json::array(), "a"));
    EXPECT_FALSE(qv::isInArray(Json::object(), "a"));
    EXPECT_FALSE(qv::isInArray(Json::array({1, 2}), "1"));
}

TEST(GetKeys, EveryKeyButTheEmptyText) {
    // R comes out before O, so the keys keep the order they were written in instead of being
    // sorted.
    EXPECT_EQ(qv::getKeys(Json{{"R", 1}, {"", 2}, {"O", 3}}), (std::vector<std::string>{"R", "O"}));
    EXPECT_TRUE(qv::getKeys(Json::array({1})).empty());
}

TEST(Merge, CopiesBothAndTreatsALoneValueAsAList) {
    const Json first = Json::array({1, 2});
    EXPECT_EQ(qv::merge(first, Json::array({3, 4})), Json::array({1, 2, 3, 4}));
    EXPECT_EQ(qv::merge(5, Json::array({6})), Json::array({5, 6}));
    EXPECT_EQ(qv::merge(Json::array({1}), 7), Json::array({1, 7}));
    EXPECT_EQ(first, Json::array({1, 2}));
}

TEST(CopyArray, IsDeepAndIndependent) {
    Json original = Json{{"a", Json::array({1, Json{{"b", 2}}})}};
    Json copy = qv::copyArray(original);
    // The change is made inside the nested list's object, where a copy sharing its inner values
    // would alter the original too.
    copy["a"][1]["b"] = 3;
    EXPECT_EQ(original["a"][1]["b"], 2);
}

}  // namespace
