/*
 * Checks the script parser on single lines and on whole texts. parseScriptLine takes a line and
 * its number and gives back a ParsedLine with either a command or an error; parseScript takes a
 * text and gives back a list of commands or an error that carries its line number. The tests with
 * many inputs run a table through one loop, so a new form or message needs a row there. The tests
 * share no state, and they check what was parsed without carrying a command out.
 */
#include "desktop/script.h"

#include <gtest/gtest.h>

namespace desktop {
namespace {

using engine::AppEventType;

// One table row: the line, then the values its command must have. Rows are filled by position, so
// the order of the fields matters. The loop also compares values a command has no use for, which
// is why even clear spells out 10 steps.
struct GoodLine {
    const char* line;
    CommandType type;
    double x1, y1, x2, y2;
    // finger counts from 0 while the script counts from 1: down#2 expects 1 and a plain down
    // expects 0. steps is 10 where the line gives none.
    int finger, steps;
    int64_t ms;
    const char* text;
};

// Quoted text has its escapes resolved, but an unknown one such as \q keeps both characters.
// Unquoted text runs to the end of the line without a trailing carriage return, and shot drops a
// .png ending.
TEST(ScriptParser, ReadsEveryCommandForm) {
    const GoodLine cases[] = {
        {"tap 540 960", CommandType::Tap, 540, 960, 0, 0, 0, 10, 0, ""},
        {"  tap   -12.5  1e3  ", CommandType::Tap, -12.5, 1000, 0, 0, 0, 10, 0, ""},
        {"tap \"Save\"", CommandType::TapText, 0, 0, 0, 0, 0, 10, 0, "Save"},
        {"tap \"Blood glucose level\"", CommandType::TapText, 0, 0, 0, 0, 0, 10, 0, "Blood glucose level"},
        {"tap \"say \\\"hi\\\"\\nthere\\\\\"", CommandType::TapText, 0, 0, 0, 0, 0, 10, 0, "say \"hi\"\nthere\\"},
        {"tap \"a\\q\"", CommandType::TapText, 0, 0, 0, 0, 0, 10, 0, "a\\q"},
        {"tap #menuButton", CommandType::TapName, 0, 0, 0, 0, 0, 10, 0, "menuButton"},
        {"drag 100 200 300 400", CommandType::Drag, 100, 200, 300, 400, 0, 10, 0, ""},
        {"drag 100 200 300 400 3", CommandType::Drag, 100, 200, 300, 400, 0, 3, 0, ""},
        {"down 1 2", CommandType::Down, 1, 2, 0, 0, 0, 10, 0, ""},
        {"move 3 4", CommandType::Move, 3, 4, 0, 0, 0, 10, 0, ""},
        {"up 5 6", CommandType::Up, 5, 6, 0, 0, 0, 10, 0, ""},
        {"down#2 7 8", CommandType::Down, 7, 8, 0, 0, 1, 10, 0, ""},
        {"move#2 9 10", CommandType::Move, 9, 10, 0, 0, 1, 10, 0, ""},
        {"up#2 11 12", CommandType::Up, 11, 12, 0, 0, 1, 10, 0, ""},
        {"type hello world", CommandType::Type, 0, 0, 0, 0, 0, 10, 0, "hello world"},
        {"type \"  two\\nlines \"", CommandType::Type, 0, 0, 0, 0, 0, 10, 0, "  two\nlines "},
        {"type Crème brûlée\r", CommandType::Type, 0, 0, 0, 0, 0, 10, 0, "Crème brûlée"},
        {"clear", CommandType::Clear, 0, 0, 0, 0, 0, 10, 0, ""},
        {"submit", CommandType::Submit, 0, 0, 0, 0, 0, 10, 0, ""},
        {"key back", CommandType::KeyBack, 0, 0, 0, 0, 0, 10, 0, "back"},
        {"key escape", CommandType::KeyBack, 0, 0, 0, 0, 0, 10, 0, "escape"},
        {"key f1", CommandType::KeyBack, 0, 0, 0, 0, 0, 10, 0, "f1"},
        {"key shift+wordright", CommandType::EditKey, 0, 0, 0, 0, 0, 10, 0, "shift+wordright"},
        {"key shift+left", CommandType::EditKey, 0, 0, 0, 0, 0, 10, 0, "shift+left"},
        {"key cut", CommandType::EditKey, 0, 0, 0, 0, 0, 10, 0, "cut"},
        {"clipboard \"two\\nlines\"", CommandType::Clipboard, 0, 0, 0, 0, 0, 10, 0, "two\nlines"},
        {"expect-clipboard \"Nausée\"", CommandType::ExpectClipboard, 0, 0, 0, 0, 0, 10, 0, "Nausée"},
        {"wait 0", CommandType::Wait, 0, 0, 0, 0, 0, 10, 0, ""},
        {"wait 1500", CommandType::Wait, 0, 0, 0, 0, 0, 10, 1500, ""},
        {"url zizerovevozad://x/?code=a%20b", CommandType::Url, 0, 0, 0, 0, 0, 10, 0, "zizerovevozad://x/?code=a%20b"},
        {"shot home", CommandType::Shot, 0, 0, 0, 0, 0, 10, 0, "home"},
        {"shot home.png", CommandType::Shot, 0, 0, 0, 0, 0, 10, 0, "home"},
        {"dump \"after save\"", CommandType::Dump, 0, 0, 0, 0, 0, 10, 0, "after save"},
        {"expect \"All day\"", CommandType::Expect, 0, 0, 0, 0, 0, 10, 0, "All day"},
        {"expect All day", CommandType::Expect, 0, 0, 0, 0, 0, 10, 0, "All day"},
        {"expect-not \"Data error\"", CommandType::ExpectNot, 0, 0, 0, 0, 0, 10, 0, "Data error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const ParsedLine parsed = parseScriptLine(c.line, 7);
        // This check and the next must stay ahead of the reference below: they end the test before
        // an absent command is dereferenced. They also end the loop, so later rows are not tried.
        ASSERT_FALSE(parsed.error) << parsed.error->message;
        ASSERT_TRUE(parsed.command);
        const ScriptCommand& got = *parsed.command;
        EXPECT_EQ(got.type, c.type);
        EXPECT_EQ(got.line, 7);
        EXPECT_DOUBLE_EQ(got.x1, c.x1);
        EXPECT_DOUBLE_EQ(got.y1, c.y1);
        EXPECT_DOUBLE_EQ(got.x2, c.x2);
        EXPECT_DOUBLE_EQ(got.y2, c.y2);
        EXPECT_EQ(got.finger, c.finger);
        EXPECT_EQ(got.steps, c.steps);
        EXPECT_EQ(got.ms, c.ms);
        EXPECT_EQ(got.text, c.text);
    }
}

TEST(ScriptParser, ReadsClockAndEvents) {
    const auto clock = parseScriptLine("clock \"2024-02-29 23:59\"", 1).command;
    ASSERT_TRUE(clock);
    EXPECT_EQ(clock->type, CommandType::SetClock);
    // The script gives no seconds, so 0 is expected. 2024 is a leap year; the table of bad
    // arguments has the same day in 2023, which must be refused.
    EXPECT_EQ(clock->moment, (engine::LocalDateTime{2024, 2, 29, 23, 59, 0}));

    const std::pair<const char*, AppEventType> events[] = {
        {"event suspend", AppEventType::Suspend}, {"event resume", AppEventType::Resume}, {"event exit", AppEventType::Exit}};
    for (const auto& [line, type] : events) {
        const auto parsed = parseScriptLine(line, 1).command;
        ASSERT_TRUE(parsed) << line;
        EXPECT_EQ(parsed->type, CommandType::Event);
        EXPECT_EQ(parsed->event, type) << line;
    }
}

// Ranges are tried from just outside: fingers 0 and 11 for 1 to 10, STEPS 0 for 1 to 1000. The
// long wait value does not fit in 64 bits.
TEST(ScriptParser, RejectsBadArgumentsNamingTheProblem) {
    const std::pair<const char*, const char*> cases[] = {
        {"tap", "expected tap X Y"},
        {"tap 10", "expected tap X Y"},
        {"tap 10 20 30", "expected tap X Y"},
        {"tap ten 20", "X must be a number, not \"ten\""},
        {"tap 10 nan", "Y must be a number"},
        {"tap 10 inf", "Y must be a number"},
        {"tap Save", "expected tap X Y, tap \"TEXT\" or tap #NAME"},
        {"tap \"Save", "no closing \""},
        {"tap \"Save\" now", "unexpected text after the closing \""},
        {"tap \"\"", "names no text"},
        {"tap #", "expected a name after #"},
        {"drag 1 2 3", "expected drag X1 Y1 X2 Y2 [STEPS]"},
        {"drag 1 2 3 4 0", "STEPS must be a whole number from 1 to 1000"},
        {"drag 1 2 3 4 2.5", "STEPS must be a whole number"},
        {"drag 1 2 3 4 5 6", "expected drag"},
        {"down#0 1 2", "the finger after # must be a whole number from 1 to 10"},
        {"down#x 1 2", "the finger after #"},
        {"down#11 1 2", "from 1 to 10"},
        {"up 1", "expected X Y"},
        {"type", "expected type TEXT"},
        {"type \"\"", "expected type TEXT"},
        {"clear now", "takes no argument"},
        {"submit 1", "takes no argument"},
        {"key", "expected key back"},
        {"key enter", "expected key back"},
        {"key shift+cut", "expected key back"},
        {"key left right", "expected key back"},
        {"clipboard", "expected clipboard \"TEXT\""},
        {"wait", "expected wait MS"},
        {"wait -5", "MS must be a whole number from 0"},
        {"wait 1.5", "MS must be a whole number"},
        {"wait 99999999999999999999999", "MS must be a whole number"},
        {"clock \"2023-02-29 10:00\"", "is not a date and time"},
        {"clock tomorrow", "is not a date and time"},
        {"event pause", "expected event suspend, event resume or event exit"},
        {"event", "expected event"},
        {"url", "expected url ADDRESS"},
        {"shot", "expected shot NAME"},
        {"shot ../escape", "is not a plain file name"},
        {"shot a/b", "is not a plain file name"},
        {"dump ..", "is not a plain file name"},
        {"expect", "expected expect \"TEXT\""},
        {"expect-not \"\"", "expected expect-not \"TEXT\""},
    };
    for (const auto& [line, fragment] : cases) {
        SCOPED_TRACE(line);
        const ParsedLine parsed = parseScriptLine(line, 12);
        ASSERT_TRUE(parsed.error);
        EXPECT_FALSE(parsed.command);
        EXPECT_EQ(parsed.error->line, 12);
        // A fragment is enough, so the rest of the wording may change without breaking the row.
        EXPECT_NE(parsed.error->message.find(fragment), std::string::npos) << parsed.error->message;
    }
}

TEST(ScriptParser, UnknownCommandsAreNamed) {
    // Case counts, and a #finger suffix belongs to down, move and up, so tap#2 is an unknown word
    // rather than a bad argument.
    for (const char* line : {"tapp 1 2", "Tap 1 2", "tap#2 1 2", "downx 1 2", "expect_not x", "swipe"}) {
        const ParsedLine parsed = parseScriptLine(line, 3);
        ASSERT_TRUE(parsed.error) << line;
        // rfind with position 0 tries a match at the start alone, which makes this a prefix test.
        EXPECT_EQ(parsed.error->message.rfind("unknown command \"", 0), 0u) << parsed.error->message;
    }
}

TEST(ScriptParser, SkipsBlankAndCommentLinesAndCountsThem) {
    // Seven lines, of which 4, 6 and 7 hold commands. The text opens with a UTF-8 byte order mark
    // that must not hide the # after it, and the last line has no newline.
    const ParsedScript script = parseScript(
        "\xEF\xBB\xBF# start\n"
        "\n"
        "   \t\r\n"
        "tap 1 2\r\n"
        "  # indented comment\n"
        "wait 100\n"
        "shot end");
    ASSERT_FALSE(script.error);
    ASSERT_EQ(script.commands.size(), 3u);
    EXPECT_EQ(script.commands[0].line, 4);
    EXPECT_EQ(script.commands[1].line, 6);
    EXPECT_EQ(script.commands[2].line, 7);
    EXPECT_EQ(script.commands[2].text, "end");
}

TEST(ScriptParser, OneBadLineRejectsTheWholeScript) {
    const ParsedScript script = parseScript("tap 1 2\nshot a\n\nfly away\nshot b\n");
    ASSERT_TRUE(script.error);
    EXPECT_EQ(script.error->line, 4);
    // tap 1 2 and shot a are good and stand before the bad line, yet they are not handed back, so
    // a caller cannot start on half a script.
    EXPECT_TRUE(script.commands.empty());
}

TEST(ScriptParser, EmptyScriptHasNoCommands) {
    for (const char* text : {"", "\n\n", "# only a comment"}) {
        const ParsedScript script = parseScript(text);
        EXPECT_FALSE(script.error) << text;
        EXPECT_TRUE(script.commands.empty()) << text;
    }
}

}  // namespace
}  // namespace desktop
