/*
 * Checks the arithmetic behind entering a value: a slider position becomes a value, a value
 * becomes a knob position, and typed text becomes a value or nothing. Results are clamped to the
 * range of the row and rounded to whole numbers or tenths, depending on the round flag. The slider
 * functions must undo each other for the values a row can hold, so the rounding rule and the knob
 * placement have to be changed together.
 */
#include "app/journal/value_entry_rules.h"

#include <gtest/gtest.h>

namespace app {
namespace {

// The fraction is the place along the track, 0 at base and 1 at max. With round set the result is
// a whole number, otherwise it is in tenths.
struct SliderCase {
    double fraction, base, max;
    bool round;
    double expected;
};

// The value is base + fraction * (max - base): 0.375 on 35 to 39 gives 35 + 1.5 = 36.5. A finger
// beyond the track, at -0.08 or 1.08, gives the end value.
TEST(SliderToValue, TrackEndsMiddleAndClamping) {
    const SliderCase cases[] = {
        {0.0, 0, 10, true, 0},    {1.0, 0, 10, true, 10},   {0.5, 0, 10, true, 5},
        {0.2, 0, 10, true, 2},    {0.5, 35, 39, false, 37}, {0.375, 35, 39, false, 36.5},
        {-0.08, 0, 10, true, 0},  {1.08, 0, 10, true, 10},  {0.0, 70, 200, true, 70},
        {1.0, 70, 200, true, 200}, {0.33, 0, 1, false, 0.3},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(sliderToValue(c.fraction, c.base, c.max, c.round), c.expected)
            << "f=" << c.fraction << " b=" << c.base << " m=" << c.max << " round=" << c.round;
    }
}

// The fault the old rule had: a touch without a move changed the value (4 became 3). Every
// value a row can hold must survive the knob placement and the report back.
TEST(SliderToValue, TouchWithoutMoveKeepsEveryValue) {
    for (double v = 0; v <= 10; v += 1) EXPECT_DOUBLE_EQ(sliderToValue(knobFraction(v, 0, 10), 0, 10, true), v);
    // Counting tenths as integers reaches each value directly. Adding 0.1 again and again would
    // let the error grow.
    for (int tenth = 350; tenth <= 390; ++tenth) {
        const double v = tenth / 10.0;
        EXPECT_DOUBLE_EQ(sliderToValue(knobFraction(v, 35, 39), 35, 39, false), v) << v;
    }
    for (double v = 70; v <= 200; v += 1) EXPECT_DOUBLE_EQ(sliderToValue(knobFraction(v, 70, 200), 70, 200, true), v);
}

// With base equal to max the division would be by zero, so the answer is fixed at 0.
TEST(KnobFraction, EmptyRangeGivesZero) {
    EXPECT_DOUBLE_EQ(knobFraction(5, 5, 5), 0);
    EXPECT_DOUBLE_EQ(knobFraction(75, 70, 80), 0.5);
}

struct TypedCase {
    const char* text;
    double base, max;
    bool round;
    std::optional<double> expected;
};

// The first number in the text counts, whatever words surround it, and a comma serves as the
// decimal point. Text without a digit gives no value rather than 0, so a lone "-" cannot be
// recorded as a zero.
TEST(TypedEntry, ReadsDecimalsSignsAndCommasAndClamps) {
    const TypedCase cases[] = {
        {"36.6", 35, 39, false, 36.6}, {"36,6", 35, 39, false, 36.6}, {"36.64", 35, 39, false, 36.6},
        {"36.6", 0, 100, true, 37},    {"250", 70, 200, true, 200},   {"50", 70, 200, true, 70},
        {"-3", -10, 10, true, -3},     {"-3", 0, 10, true, 0},        {"7.5", 0, 10, true, 8},
        {" 4 ", 0, 10, true, 4},       {"about 6 today", 0, 10, true, 6},
        {".5", 0, 10, false, 0.5},     {"abc", 0, 10, true, std::nullopt}, {"", 0, 10, true, std::nullopt},
        {"-", 0, 10, true, std::nullopt}, {".", 0, 10, true, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(typedEntryValue(c.text, c.base, c.max, c.round), c.expected) << '"' << c.text << '"';
    }
}

// Five thousand nines are far beyond what a double can hold. The result must still be the upper
// end of the range.
TEST(TypedEntry, HugeDigitRunsStayFinite) {
    const std::string digits(5000, '9');
    EXPECT_EQ(typedEntryValue(digits, 0, 10, true), 10);
}

// A half goes away from zero, so -4.5 becomes -5 and not -4.
TEST(RoundAsIndicator, HalvesGoUp) {
    EXPECT_DOUBLE_EQ(roundAsIndicator(36.65, false), 36.7);
    EXPECT_DOUBLE_EQ(roundAsIndicator(4.5, true), 5);
    EXPECT_DOUBLE_EQ(roundAsIndicator(-4.5, true), -5);
}

}  // namespace
}  // namespace app
