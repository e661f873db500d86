// The font set-up runs once a process, so each case runs in a child process of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/render/pango_layouts.h"
#include "engine/render/text_layout.h"

namespace engine {
namespace {

// The order matters, as the first test compares the laid-out faces with this whole list.
const std::vector<FontFace> kFirstScreen{{"Roboto-Bold", 80}, {"Roboto-Regular", 56}, {"Roboto-Regular", 44}};

class FontSetUpTest : public ::testing::Test {
protected:
    // The threadsafe style starts the test binary afresh for the child instead of going on from a
    // fork, so no set-up state comes over from the parent.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// kFirstScreen[1] is handed over twice but must come back once. The child reports through its exit
// code, since the parent cannot see its memory.
TEST_F(FontSetUpTest, FacesHandedOverBeforeTheFirstTextAreLaidOutByTheSetUpOnceEachInOrder) {
    EXPECT_EXIT(
        {
            startFontSetUp();
            warmUpFontFaces({kFirstScreen[0], kFirstScreen[1]});
            warmUpFontFaces({kFirstScreen[1], kFirstScreen[2]});
            const bool measured = measureText("Indicator 1", "Roboto-Regular", 44, 0).width > 0;
            std::exit(measured && warmedUpFontFaces() == kFirstScreen ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(FontSetUpTest, FacesHandedOverAfterTheFirstTextAreNotAwaitedNorLaidOut) {
    EXPECT_EXIT(
        {
            startFontSetUp();
            const bool measured = measureText("Indicator 1", "Roboto-Regular", 44, 0).width > 0;
            warmUpFontFaces(kFirstScreen);
            std::exit(measured && warmedUpFontFaces().empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// No text is measured here, so the exit itself meets whatever the set-up has begun and must still
// give code 0.
TEST_F(FontSetUpTest, AProgramEndingBeforeAnyTextEndsWithoutWaitingForFaces) {
    EXPECT_EXIT(
        {
            startFontSetUp();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace engine
