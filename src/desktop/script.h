#pragma once
// The headless runner's script language: one command per line, blank lines and lines starting
// with # ignored. Parsing is separate from running so a script with a typo does nothing at all.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/clock.h"
#include "engine/scene/events.h"

namespace desktop {

enum class CommandType {
    Tap,        // tap X Y
    TapText,    // tap "TEXT": centre of the top-most visible text equal to TEXT
    TapName,    // tap #NAME: centre of the top-most visible object of that name
    Drag,       // drag X1 Y1 X2 Y2 [STEPS]
    Down,       // down X Y (down#2 X Y for a second finger)
    Move,
    Up,
    Type,       // type TEXT: typed into the text field that has the keyboard
    Clear,      // empties that field
    Submit,     // the return key
    KeyBack,    // key back, key escape or key f1: a key no field takes (text: its name)
    EditKey,    // key NAME: an editing key for the field that has the keyboard (left, shift+left,
                // home, end, up, down, backspace, delete, selectall, copy, cut, paste, ...)
    Clipboard,  // clipboard "TEXT": puts TEXT on the runner's clipboard
    ExpectClipboard,  // expect-clipboard "TEXT": the clipboard holds TEXT
    Wait,       // wait MS on the virtual clock
    Idle,       // idle MS of real time, the virtual clock keeping pace: work posted by other threads runs
    SetClock,   // clock "YYYY-MM-DD HH:MM"
    Event,      // event suspend|resume|exit
    Url,        // url ADDRESS: open with URL; url @FILE: the address FILE holds, waited for in real time
    Shot,       // shot NAME: NAME.png of the whole visible screen
    Dump,       // dump NAME: NAME.txt listing the visible objects
    Expect,     // expect "TEXT": some visible text equals TEXT
    ExpectNot,  // expect-not "TEXT": no visible text equals TEXT
};

struct ScriptCommand {
    CommandType type = CommandType::Tap;
    int line = 0;                  // 1-based line in the script
    int finger = 0;                // touch phases: 0 for the first finger, 1 for #2, ...
    double x1 = 0, y1 = 0;         // content units
    double x2 = 0, y2 = 0;         // drag end
    int steps = 10;                // drag: number of moves
    int64_t ms = 0;                // wait
    std::string text;              // text, name, URL or file name (without extension)
    engine::LocalDateTime moment;  // clock
    engine::AppEventType event = engine::AppEventType::Resume;
};

struct ScriptError {
    int line = 0;
    std::string message;
};

struct ParsedScript {
    std::vector<ScriptCommand> commands;
    std::optional<ScriptError> error;  // the first bad line; commands is then empty
};

// Parses a whole script.
ParsedScript parseScript(std::string_view text);

// Parses one line: a command, nothing for a blank or comment line, or an error (line is filled in).
struct ParsedLine {
    std::optional<ScriptCommand> command;
    std::optional<ScriptError> error;
};
ParsedLine parseScriptLine(std::string_view line, int lineNumber);

// Limits that keep a script from asking for absurd work.
inline constexpr int kMaxDragSteps = 1000;
inline constexpr int kMaxFingers = 10;

}  // namespace desktop
