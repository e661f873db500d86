// The help paragraphs: thirteen, each opening with a line break so the page can stack them, on
// their topics in their places (the page picks them by position).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/journal/blackboard.h"

namespace {

TEST(HelpText, ThirteenStackableParagraphsOnTheirTopics) {
    const std::vector<std::string> help = app::journalHelpText();
    ASSERT_EQ(help.size(), 13u);
    for (size_t i = 0; i < help.size(); ++i) EXPECT_EQ(help[i].front(), '\n') << "item " << i + 1;
    EXPECT_EQ(help[12].find_first_not_of('\n'), std::string::npos) << "the last item is empty";

    const struct {
        int item;
        std::vector<std::string> words;
    } topics[] = {
        {1, {"journal", "network"}},
        {2, {"starter indicators", "delete", "add"}},
        {3, {"touch its name"}},
        {4, {"menu", "+ button"}},
        {5, {"sliders", "yes/no", "date at the top", "previous month"}},
        {6, {"pages", "swipe bar"}},
        {7, {"graph button", "28 days", "health care provider"}},
        {8, {"email button", "current month", "28-day graphs"}},
        {9, {"10 days", "\"leading indicators\""}},
        {10, {"94", "102", "Fahrenheit", "35", "39", "Celsius", "decimal"}},
        {11, {"Dropbox", "end of the month", "another device", "overwrites"}},
        {12, {"Dropbox", "28-day graphs"}},
    };
    for (const auto& t : topics)
        for (const std::string& word : t.words)
            EXPECT_NE(help[static_cast<size_t>(t.item - 1)].find(word), std::string::npos)
                << "item " << t.item << " lacks \"" << word << "\"";
}

}  // namespace
