/*
 * Holds the line-by-line layout in TextLines to a reference, the same text laid out in one piece
 * by measureOneLayout, caretPlace and caretIndexAt. Generated ASCII filler and a few multi-byte
 * samples go through update(), and the box, caret places and hit tests are then read back and
 * compared. The first test builds each sample afresh, the second carries a single TextLines
 * through a chain of edits, and the third covers centred and right alignment and a height limit.
 * update() has to run before each comparison, since the readings come from the lines it keeps.
 */
#include "engine/render/text_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/text_layout.h"
#include "engine/widgets/text_caret.h"

namespace engine {
namespace {

constexpr double kWidth = 786, kSize = 40;
const char* const kFont = "Roboto-Regular";

// Words repeat in a cycle of seven, six times "headache " and once "sleeplessness ", 68 bytes in
// all, so wrapped lines break at varying places. The final cut may fall inside a word: words(150)
// ends in "headache heada". The filler is ASCII, so the cut cannot split a character.
std::string words(size_t characters) {
    std::string text;
    for (int i = 0; text.size() < characters; ++i) text += i % 7 == 3 ? "sleeplessness " : "headache ";
    text.resize(characters);
    return text;
}

// Character boundaries to look at: every one in short texts, a spread of them in long ones.
std::vector<size_t> boundaries(const std::string& text) {
    std::vector<size_t> at;
    const size_t step = text.size() > 600 ? 37 : 1;
    for (size_t i = 0; i <= text.size(); i += step) {
        // UTF-8 continuation bytes have the form 10xxxxxx, so an index inside a character steps
        // back to its first byte: in "café" index 4 becomes 3. Neighbouring indexes can therefore
        // give the same boundary twice, which only repeats a check.
        size_t b = std::min(i, text.size());
        while (b > 0 && b < text.size() && (static_cast<unsigned char>(text[b]) & 0xC0) == 0x80) --b;
        at.push_back(b);
    }
    // The stride can miss the end of the text: for 3000 bytes it stops at 37 * 81 = 2997.
    at.push_back(text.size());
    return at;
}

// The kept lines read exactly as one Pango layout of the whole text: its box, the caret at each
// place and the character under each point.
void expectReadsAsOneLayout(const TextLines& lines, const std::string& text, const std::string& what) {
    const TextExtent whole = measureOneLayout(text, kFont, kSize, kWidth, TextAlign::Left);
    EXPECT_NEAR(lines.extent().width, whole.width, 1e-6) << what;
    EXPECT_NEAR(lines.extent().height, whole.height, 1e-6) << what;
    // A failed ASSERT leaves only this helper, so the calling test still goes on to its next
    // sample or edit.
    for (const size_t i : boundaries(text)) {
        const CaretPlace expected = caretPlace(text, kFont, kSize, kWidth, i);
        const TextLines::Place got = lines.caretPlace(i);
        ASSERT_NEAR(got.x, expected.x, 1e-6) << what << " at " << i;
        ASSERT_NEAR(got.y, expected.y, 1e-6) << what << " at " << i;
        ASSERT_NEAR(got.height, expected.height, 1e-6) << what << " at " << i;
    }
    // The points reach past all four sides of the text. Only the reference has its y raised to 0,
    // so indexAt itself must answer a point above the text as it would one at the top edge.
    for (double y = -20; y < whole.height + 60; y += 23)
        for (const double x : {-5.0, 3.0, 151.5, 400.0, 785.0, 900.0})
            ASSERT_EQ(lines.indexAt({x, y}), caretIndexAt(text, kFont, kSize, kWidth, {x, std::max(0.0, y)}))
                << what << " at " << x << "," << y;
}

struct Sample {
    const char* what;
    std::string text;
};

TEST(TextLines, ReadAsOneLayoutOfTheWholeText) {
    const std::vector<Sample> samples = {
        {"empty", ""},
        {"short", "Slept badly"},
        {"words", words(3000)},
        {"one word without spaces", std::string(1500, 'w')},
        {"paragraphs and empty lines", "first line\n\n" + words(400) + "\nlast\n"},
        {"tabs", "a\tb\t\tc " + words(200) + "\tend"},
        {"other scripts", "caf\xc3\xa9 \xe6\x97\xa5\xe8\xa8\x98 \xf0\x9f\x98\x80 " + words(300) + " na\xc3\xafve"},
        {"a long word among words", words(150) + std::string(700, 'z') + " " + words(150)},
    };
    for (const Sample& s : samples) {
        TextLines lines;
        lines.update(s.text, kFont, kSize, kWidth);
        expectReadsAsOneLayout(lines, s.text, s.what);
    }
}

// Offsets and counts are in bytes and apply to the text as the edits before left it, so the order
// of the list matters: the space put in at 1205 is what the next entry erases.
struct Edit {
    const char* what;
    size_t at, erase;
    std::string insert;
};

// Edits update the kept lines in place; after each they read as the whole text laid out afresh.
TEST(TextLines, EditsInPlaceReadAsTheNewTextLaidOutAfresh) {
    std::string text = words(2500) + "\n" + words(600) + "\n\n" + std::string(900, 'w') + " tail";
    const std::vector<Edit> edits = {
        {"a letter at the start", 0, 0, "x"},
        {"a letter mid-paragraph", 1200, 0, "x"},
        {"a space splitting a word", 1205, 0, " "},
        {"a backspace joining words", 1205, 1, ""},
        {"a word pulled back to the line before", 40, 9, ""},
        {"a long paste", 700, 0, std::string(300, 'q')},
        {"a line break", 2000, 0, "\n"},
        {"a line break removed", 2000, 1, ""},
        {"into the word without spaces", 3200, 0, "abc"},
        {"a space into the word without spaces", 3500, 0, " "},
        {"at the very end", std::string::npos, 0, "!"},
        {"most of the text gone", 10, 3000, ""},
        {"all of it gone", 0, std::string::npos, ""},
        {"typed into nothing", 0, 0, "new note"},
    };
    // One object serves the whole chain, so lines left stale by one edit would show up in the
    // comparisons after it.
    TextLines lines;
    lines.update(text, kFont, kSize, kWidth);
    for (const Edit& e : edits) {
        // std::string::npos stands for the end here, and replace() throws when the position lies
        // past the end, so it is clamped first.
        const size_t at = std::min(e.at, text.size());
        text.replace(at, std::min(e.erase, text.size() - at), e.insert);
        lines.update(text, kFont, kSize, kWidth);
        expectReadsAsOneLayout(lines, text, e.what);
    }
}

// Long wrapped texts are measured and drawn line by line: centred or to the right they read as one
// layout too, and lines made only down to a height are the whole text's first lines.
TEST(TextLines, AlignedOrShownToAHeightTheyReadAsOneLayout) {
    const std::string text = words(6000) + "\n" + std::string(3000, 'w') + " end";
    for (const TextAlign align : {TextAlign::Center, TextAlign::Right}) {
        TextLines lines;
        lines.update(text, kFont, kSize, kWidth, align);
        const TextExtent whole = measureOneLayout(text, kFont, kSize, kWidth, align);
        EXPECT_NEAR(lines.extent().width, whole.width, 1e-6);
        EXPECT_NEAR(lines.extent().height, whole.height, 1e-6);
        EXPECT_NEAR(measureText(text, kFont, kSize, kWidth, align).height, whole.height, 1e-6);
    }
    TextLines all, shown;
    all.update(text, kFont, kSize, kWidth);
    shown.update(text, kFont, kSize, kWidth, TextAlign::Left, 300);
    // The line that crosses the limit is kept whole, so the extent comes out above 300 and not cut
    // to it.
    EXPECT_GT(shown.extent().height, 300);
    EXPECT_LT(shown.lineCount() * 10, all.lineCount()) << "only what the height shows is laid out";
    EXPECT_NEAR(measureShownText(text, kFont, kSize, kWidth, TextAlign::Left, 300).height, shown.extent().height, 1e-6);
    // Only carets above the limit are compared, as the shortened layout need not hold the lines
    // below it. Steps of 7 bytes are valid places because this text is ASCII.
    for (size_t i = 0; all.caretPlace(i).y < 300; i += 7) {
        ASSERT_NEAR(shown.caretPlace(i).x, all.caretPlace(i).x, 1e-6) << i;
        ASSERT_NEAR(shown.caretPlace(i).y, all.caretPlace(i).y, 1e-6) << i;
    }
}

}  // namespace
}  // namespace engine
