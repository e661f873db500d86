// The paper the locale asks for: Letter where it is 216 mm wide, A4 everywhere else.
#include <gtest/gtest.h>

#include "engine/services/paper_size.h"

namespace {

TEST(PaperSize, LetterOnlyForTheLocalesThatUseIt) {
    const struct {
        int width, height;
        const char* name;
    } cases[] = {{210, 297, "A4"}, {216, 279, "Letter"}, {216, 356, "Letter"}, {279, 216, "Letter"},
                 {182, 257, "A4"}, {0, 0, "A4"}};
    for (const auto& c : cases) EXPECT_EQ(engine::paperForMillimetres(c.width, c.height).name, c.name) << c.width;
    EXPECT_NEAR(engine::a4Paper().widthPt, 210 / 25.4 * 72, 0.01);
    EXPECT_NEAR(engine::a4Paper().heightPt, 297 / 25.4 * 72, 0.01);
    EXPECT_EQ(engine::letterPaper().widthPt, 612);
}

TEST(PaperSize, LocalesThatCannotBeHadGiveA4) {
    EXPECT_EQ(engine::localePaper("C").name, "A4");  // glibc's C locale says 210 x 297
    EXPECT_EQ(engine::localePaper("xx_NOWHERE.UTF-8").name, "A4");
}

}  // namespace
