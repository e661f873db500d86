/*
 * Turns script text into ScriptCommand records without running anything. parseScript cuts the text
 * into lines and hands each to parseScriptLine, which looks up the first word in a table, takes
 * the command type from there and lets that entry's parser fill in the arguments; a word not in
 * the table is then tried as a touch phase. Parsers report trouble by throwing BadLine, which
 * parseScriptLine catches and turns into a ScriptError with the line number. The first error
 * empties the command list, so a caller gets the whole script or none of it.
 */
#include "desktop/script.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>

namespace desktop {
namespace {

// Thrown inside this file only: every entry point turns it into a ScriptError.
struct BadLine {
    std::string message;
};

// Counting '\r' as space lets lines with CRLF endings parse like plain ones, since parseScript
// splits at '\n' only.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// Returns a view into the caller's text, as words() does, so the result is valid only as long as
// that text is.
std::string_view trim(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

std::vector<std::string_view> words(std::string_view s) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && isSpace(s[i])) ++i;
        const size_t start = i;
        while (i < s.size() && !isSpace(s[i])) ++i;
        if (i > start) out.push_back(s.substr(start, i - start));
    }
    return out;
}

// Accepts a word only when strtod uses it up whole: "12px" stops at the p and is refused. The copy
// into a std::string supplies the terminating null that strtod needs. errno is cleared first
// because strtod sets it on overflow but does not reset it on success, and "inf" or "nan", which
// strtod can read, fail the isfinite test.
double number(std::string_view word, const char* what) {
    const std::string s(word);
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(s.c_str(), &end);
    if (s.empty() || end != s.c_str() + s.size() || errno == ERANGE || !std::isfinite(v))
        throw BadLine{std::string(what) + " must be a number, not \"" + s + "\""};
    return v;
}

// Works like number(), in base 10 and with both limits included; "1.5" is refused because strtoll
// stops at the point.
int64_t wholeNumber(std::string_view word, const char* what, int64_t low, int64_t high) {
    const std::string s(word);
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(s.c_str(), &end, 10);
    if (s.empty() || end != s.c_str() + s.size() || errno == ERANGE || v < low || v > high)
        throw BadLine{std::string(what) + " must be a whole number from " + std::to_string(low) + " to " +
                      std::to_string(high) + ", not \"" + s + "\""};
    return v;
}

// "..." with \n, \t, \" and \\ as escapes; any other backslash stays as written.
std::string quoted(std::string_view s) {
    std::string out;
    // Starts at 1 because callers pass text whose first character is the opening quote.
    size_t i = 1;
    for (; i < s.size() && s[i] != '"'; ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            const char next = s[i + 1];
            const char* replacement = next == 'n' ? "\n" : next == 't' ? "\t" : next == '"' ? "\"" : next == '\\' ? "\\" : nullptr;
            if (replacement) {
                out += replacement;
                // Moves onto the escaped character, and the loop's own step then moves past it, so
                // an escaped quote never reaches the closing test.
                ++i;
                continue;
            }
        }
        out += s[i];
    }
    if (i >= s.size()) throw BadLine{"the quoted text has no closing \""};
    if (!trim(s.substr(i + 1)).empty()) throw BadLine{"unexpected text after the closing \""};
    return out;
}

// A text argument: quoted (with escapes), or the rest of the line as written.
std::string textArgument(std::string_view rest, const char* usage) {
    rest = trim(rest);
    std::string text = !rest.empty() && rest.front() == '"' ? quoted(rest) : std::string(rest);
    // Catches a missing argument and an empty pair of quotes alike, so a command that gets its
    // text here never carries an empty one.
    if (text.empty()) throw BadLine{std::string("expected ") + usage};
    return text;
}

std::string fileNameArgument(std::string_view rest, std::string_view extension, const char* usage) {
    std::string name = textArgument(rest, usage);
    // The extension comes off before the name is checked, so "..png" becomes "." and is refused
    // below. A name that is nothing but the extension keeps it, because the size must be greater.
    if (name.size() > extension.size() && name.ends_with(extension)) name.resize(name.size() - extension.size());
    if (name == "." || name == ".." || name.find('/') != std::string::npos || name.find('\0') != std::string::npos)
        throw BadLine{"\"" + name + "\" is not a plain file name"};
    return name;
}

void expectCount(const std::vector<std::string_view>& args, size_t low, size_t high, const char* usage) {
    if (args.size() < low || args.size() > high) throw BadLine{std::string("expected ") + usage};
}

void point(ScriptCommand& c, std::string_view rest, const char* usage) {
    const auto args = words(rest);
    expectCount(args, 2, 2, usage);
    c.x1 = number(args[0], "X");
    c.y1 = number(args[1], "Y");
}

// The first character picks the form, and the type set here replaces the one from the table. "tap
// #save button" gives TapName with the text "save button", inner spaces included, while "tap 10
// 20" gives a point.
void parseTap(ScriptCommand& c, std::string_view rest) {
    rest = trim(rest);
    if (!rest.empty() && rest.front() == '"') {
        c.type = CommandType::TapText;
        c.text = quoted(rest);
        if (c.text.empty()) throw BadLine{"tap \"\" names no text"};
    } else if (!rest.empty() && rest.front() == '#') {
        c.type = CommandType::TapName;
        c.text = std::string(trim(rest.substr(1)));
        if (c.text.empty()) throw BadLine{"expected a name after #"};
    } else {
        c.type = CommandType::Tap;
        point(c, rest, "tap X Y, tap \"TEXT\" or tap #NAME");
    }
}

void parseDrag(ScriptCommand& c, std::string_view rest) {
    const auto args = words(rest);
    expectCount(args, 4, 5, "drag X1 Y1 X2 Y2 [STEPS]");
    c.x1 = number(args[0], "X1");
    c.y1 = number(args[1], "Y1");
    c.x2 = number(args[2], "X2");
    c.y2 = number(args[3], "Y2");
    // Without a fifth word, steps keeps its default of 10. The lower limit of 1 matters because
    // the runner divides by steps.
    if (args.size() == 5) c.steps = static_cast<int>(wholeNumber(args[4], "STEPS", 1, kMaxDragSteps));
}

void noArguments(std::string_view rest) {
    if (!trim(rest).empty()) throw BadLine{"takes no argument"};
}

void parseEvent(ScriptCommand& c, std::string_view rest) {
    static const std::map<std::string, engine::AppEventType, std::less<>> events = {
        {"suspend", engine::AppEventType::Suspend},
        {"resume", engine::AppEventType::Resume},
        {"exit", engine::AppEventType::Exit},
    };
    const auto args = words(rest);
    expectCount(args, 1, 1, "event suspend, event resume or event exit");
    const auto it = events.find(args[0]);
    if (it == events.end()) throw BadLine{"expected event suspend, event resume or event exit"};
    c.event = it->second;
}

// "down", "down#2" ...: the touch phase commands with their finger.
bool parseTouchPhase(ScriptCommand& c, std::string_view word, std::string_view rest) {
    static const std::map<std::string, CommandType, std::less<>> phases = {
        {"down", CommandType::Down}, {"move", CommandType::Move}, {"up", CommandType::Up}};
    const size_t hash = word.find('#');
    // Without a # in the word, hash is npos and substr gives the whole word.
    const auto it = phases.find(word.substr(0, hash));
    // Leaves c unchanged, so the caller can report an unknown command. A known phase with a bad
    // finger or point throws instead.
    if (it == phases.end()) return false;
    c.type = it->second;
    // Scripts count fingers from 1, the command from 0: "move#3" gives finger 2, plain "down"
    // stays at 0, and "down#" fails because its number is empty.
    if (hash != std::string_view::npos)
        c.finger = static_cast<int>(wholeNumber(word.substr(hash + 1), "the finger after #", 1, kMaxFingers)) - 1;
    point(c, rest, "X Y");
    return true;
}

using ArgumentParser = void (*)(ScriptCommand&, std::string_view rest);

struct CommandSpec {
    CommandType type;
    ArgumentParser parse;
};

void parseWait(ScriptCommand& c, std::string_view rest) {
    const auto args = words(rest);
    expectCount(args, 1, 1, "wait MS");
    // The upper limit is 366 days, or 31,622,400,000 ms. The product starts from an int64_t
    // because that does not fit in 32 bits.
    c.ms = wholeNumber(args[0], "MS", 0, int64_t{1000} * 3600 * 24 * 366);
}

void parseClock(ScriptCommand& c, std::string_view rest) {
    // The moment may stand with or without quotes, since textArgument keeps the inner space either
    // way.
    const std::string when = textArgument(rest, "clock \"YYYY-MM-DD HH:MM\"");
    const auto moment = engine::LocalDateTime::parse(when);
    if (!moment) throw BadLine{"\"" + when + "\" is not a date and time like \"2024-03-01 08:30\""};
    c.moment = *moment;
}

// "key back" (the phone's back key), "key escape" and "key f1" (the desktop's), or an editing key
// of the field that has the keyboard.
void parseKey(ScriptCommand& c, std::string_view rest) {
    static const std::set<std::string, std::less<>> keys = {"back", "escape", "f1"};
    static const std::set<std::string, std::less<>> moves = {"left", "right", "up", "down", "home", "end",
                                                             "wordleft", "wordright"};
    static const std::set<std::string, std::less<>> edits = {"backspace", "delete", "selectall", "copy", "cut", "paste"};
    const auto args = words(rest);
    expectCount(args, 1, 1, "key back or key EDITKEY");
    const std::string_view name = args[0];
    if (keys.contains(name)) {
        // The type stays KeyBack, as set from the table, for all three of these keys; only the
        // text tells them apart.
        c.text = std::string(name);
        return;
    }
    // Only cursor moves may follow shift+. "shift+left" is looked up as "left" and passes;
    // "shift+copy" is looked up as "copy", which is not a move, and because the prefix was cut,
    // move == name is false and it cannot pass as an edit either.
    const std::string_view move = name.starts_with("shift+") ? name.substr(6) : name;
    if (!moves.contains(move) && !(move == name && edits.contains(name)))
        throw BadLine{"expected key back, escape, f1 or an editing key: left, right, up, down, home, end, wordleft, "
                      "wordright (each may follow shift+), backspace, delete, selectall, copy, cut or paste"};
    c.type = CommandType::EditKey;
    // Keeps the shift+ prefix, since nothing else in the command records it.
    c.text = std::string(name);
}

// Maps a line's first word to its starting type and its argument parser. The type is only a
// default for tap and key, whose parsers may replace it. The touch phases are absent because their
// word can carry a finger number, which this exact lookup would miss.
const std::map<std::string, CommandSpec, std::less<>>& commandTable() {
    static const std::map<std::string, CommandSpec, std::less<>> table = {
        {"tap", {CommandType::Tap, parseTap}},
        {"drag", {CommandType::Drag, parseDrag}},
        {"type", {CommandType::Type, [](ScriptCommand& c, std::string_view r) { c.text = textArgument(r, "type TEXT"); }}},
        {"clear", {CommandType::Clear, [](ScriptCommand&, std::string_view r) { noArguments(r); }}},
        {"submit", {CommandType::Submit, [](ScriptCommand&, std::string_view r) { noArguments(r); }}},
        {"key", {CommandType::KeyBack, parseKey}},
        {"clipboard", {CommandType::Clipboard,
                       [](ScriptCommand& c, std::string_view r) { c.text = textArgument(r, "clipboard \"TEXT\""); }}},
        {"expect-clipboard", {CommandType::ExpectClipboard, [](ScriptCommand& c, std::string_view r) {
                                  c.text = textArgument(r, "expect-clipboard \"TEXT\"");
                              }}},
        {"wait", {CommandType::Wait, parseWait}},
        {"idle", {CommandType::Idle, [](ScriptCommand& c, std::string_view r) {
                      const auto args = words(r);
                      expectCount(args, 1, 1, "idle MS");
                      // This wait takes real time and is capped at ten minutes, far below the
                      // limit of the wait command.
                      c.ms = wholeNumber(args[0], "MS", 0, 600000);
                  }}},
        {"clock", {CommandType::SetClock, parseClock}},
        {"event", {CommandType::Event, parseEvent}},
        {"url", {CommandType::Url, [](ScriptCommand& c, std::string_view r) { c.text = textArgument(r, "url ADDRESS"); }}},
        {"shot", {CommandType::Shot,
                  [](ScriptCommand& c, std::string_view r) { c.text = fileNameArgument(r, ".png", "shot NAME"); }}},
        {"dump", {CommandType::Dump,
                  [](ScriptCommand& c, std::string_view r) { c.text = fileNameArgument(r, ".txt", "dump NAME"); }}},
        {"expect", {CommandType::Expect,
                    [](ScriptCommand& c, std::string_view r) { c.text = textArgument(r, "expect \"TEXT\""); }}},
        {"expect-not", {CommandType::ExpectNot,
                        [](ScriptCommand& c, std::string_view r) { c.text = textArgument(r, "expect-not \"TEXT\""); }}},
    };
    return table;
}

}  // namespace

// Gives a command, an error or neither, but never both: out.command is set only after the parser
// has returned without throwing.
ParsedLine parseScriptLine(std::string_view line, int lineNumber) {
    ParsedLine out;
    const std::string_view content = trim(line);
    if (content.empty() || content.front() == '#') return out;
    size_t wordEnd = 0;
    while (wordEnd < content.size() && !isSpace(content[wordEnd])) ++wordEnd;
    const std::string_view word = content.substr(0, wordEnd);
    ScriptCommand command;
    command.line = lineNumber;
    // Still begins with the space after the word; the parsers trim or split it themselves.
    const std::string_view rest = content.substr(wordEnd);
    try {
        const auto& table = commandTable();
        if (const auto it = table.find(word); it != table.end()) {
            command.type = it->second.type;
            it->second.parse(command, rest);
        } else if (!parseTouchPhase(command, word, rest)) {
            out.error = ScriptError{lineNumber, "unknown command \"" + std::string(word) + "\""};
            return out;
        }
        out.command = std::move(command);
    } catch (const BadLine& bad) {
        // The word leads the message, so "wait" without a number reads "wait: expected wait MS".
        out.error = ScriptError{lineNumber, std::string(word) + ": " + bad.message};
    }
    return out;
}

ParsedScript parseScript(std::string_view text) {
    ParsedScript out;
    // Left in place, these bytes would become part of the first word, and even a comment line
    // would fail as an unknown command.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);  // a byte-order mark some editors write
    int lineNumber = 0;
    // The lineNumber test only matters for an empty script, which passes through once as a blank
    // line. A newline at the very end adds no further line, because text is empty by then.
    while (!text.empty() || lineNumber == 0) {
        ++lineNumber;
        const size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        ParsedLine parsed = parseScriptLine(line, lineNumber);
        if (parsed.error) {
            out.commands.clear();
            out.error = std::move(parsed.error);
            return out;
        }
        if (parsed.command) out.commands.push_back(std::move(*parsed.command));
    }
    return out;
}

}  // namespace desktop
