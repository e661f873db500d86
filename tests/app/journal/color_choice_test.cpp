// The colour screen's rules: the palette as stored, the pages of slots, the division arrows and
// the swipe that turns a page.
#include "app/journal/color_choice.h"

#include <gtest/gtest.h>

#include "app/journal/blackboard.h"
#include "toolkit/colors.h"

namespace {

// Slots 0 and 8 hold the same colour, so a colour alone does not tell which of the two slots it
// came from.
TEST(ColorPalette, SixtyColoursStoredInUpperCaseTheFirstAlsoNinth) {
    const auto& palette = app::colorPalette();
    ASSERT_EQ(palette.size(), 60u);
    EXPECT_EQ(palette[0], palette[8]);
    EXPECT_EQ(palette[26], "ffc0cb");
    // The palette keeps this entry in lower case; paletteStoredColor gives the upper-case form,
    // and a code already in upper case comes back as it was.
    EXPECT_EQ(app::paletteStoredColor("ffc0cb"), "FFC0CB");
    EXPECT_EQ(app::paletteStoredColor("CCCCCC"), "CCCCCC");
}

// One bad digit spoils the whole code: "zz00FF" gives black, not the blue of its last two digits.
// Three-digit and eight-digit forms are not read either.
TEST(ColorCodes, SixDigitsInEitherCaseWithOptionalHashAnythingElseBlack) {
    const struct {
        const char* code;
        qv::RGBA rgb;
    } cases[] = {
        {"FFC0CB", {1, 192 / 255.0, 203 / 255.0, 1}}, {"ffc0cb", {1, 192 / 255.0, 203 / 255.0, 1}},
        {"zz00FF", {0, 0, 0, 1}},  {"hello!", {0, 0, 0, 1}}, {"FF", {0, 0, 0, 1}},
        {"FFF", {0, 0, 0, 1}},     {"", {0, 0, 0, 1}},       {"00FF00FF", {0, 0, 0, 1}},
        {"#FFFFFF", {1, 1, 1, 1}}, {"#ff0000", {1, 0, 0, 1}},
    };
    for (const auto& c : cases) EXPECT_EQ(qv::convHexColor(c.code), c.rgb) << c.code;
}

TEST(ColorSlots, SevenOnTheFirstPageTheFiveGraphColoursOnTheSecond) {
    const app::Blackboard bb(2027, "Mar");
    EXPECT_EQ(app::slotsOfPage(bb.colorOrder, 1),
              (std::vector<std::string>{"background", "odd", "even", "slidebutton", "slideline", "notesBG", "notesText"}));
    EXPECT_EQ(app::slotsOfPage(bb.colorOrder, 2),
              (std::vector<std::string>{"graphbg", "graphtexteven", "graphtextodd", "graphaxes", "graphline"}));
}

TEST(DivisionArrows, StepWithinTheOrderAndHideAtEitherEnd) {
    const std::vector<std::string> three{"R", "O", "Y"}, one{"R"};
    const struct {
        const std::vector<std::string>* ordered;
        const char* key;
        bool previous, next;
        const char *before, *after;
    } cases[] = {
        {&one, "R", false, false, "R", "R"},
        {&three, "R", false, true, "R", "O"},
        {&three, "O", true, true, "R", "Y"},
        {&three, "Y", true, false, "O", "Y"},
    };
    for (const auto& c : cases) {
        const app::DivisionArrowsShown arrows = app::divisionArrowsFor(*c.ordered, c.key);
        EXPECT_EQ(arrows.previous, c.previous) << c.key;
        EXPECT_EQ(arrows.next, c.next) << c.key;
        // At an end there is no neighbour and the key itself comes back: before "R" is "R", after
        // "Y" is "Y". A caller can step without checking the arrows first.
        EXPECT_EQ(app::adjacentDivision(*c.ordered, c.key, -1), c.before);
        EXPECT_EQ(app::adjacentDivision(*c.ordered, c.key, +1), c.after);
    }
}

TEST(PageSwipe, FourPercentOfTheWidthEitherWay) {
    // On a width of 1080 the limit is 0.04 * 1080 = 43.2: 43 falls short, 43.2 itself turns the
    // page, and the sign of the movement does not matter.
    EXPECT_FALSE(app::turnsPage(43, 1080));
    EXPECT_TRUE(app::turnsPage(43.2, 1080));
    EXPECT_TRUE(app::turnsPage(-50, 1080));
    EXPECT_FALSE(app::turnsPage(-20, 1080));
}

}  // namespace
