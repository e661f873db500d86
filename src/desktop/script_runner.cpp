/*
 * Plays parsed commands into the engine and returns an exit status: 0, 1 for an expectation not
 * met or a tap target not found, 2 for a command that could not be carried out, or 128 plus the
 * number of a pending signal. run() passes each command to execute(), whose helpers feed in
 * touches, keys and events and then step the engine or advance its clock. An empty Result means
 * success. Engine, clocks and output places are shared through s_, and checks and taps by text or
 * name work from a newly made list of visible objects.
 */
#include "desktop/script_runner.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include <system_error>

#include "desktop/screen_query.h"

namespace desktop {
namespace {

// Follows the shells' convention for a program ended by a signal: signal 15 gives 143.
constexpr int kSignalBase = 128;

// Splits UTF-8 into code points, so typing feeds one character at a time as a keyboard does.
std::vector<std::string> characters(const std::string& text) {
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
        // A stray continuation byte counts as one character, so the loop moves on even in
        // malformed text. substr shortens a sequence that the end of the text breaks off.
        size_t length = 1;
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead >= 0xF0) length = 4;
        else if (lead >= 0xE0) length = 3;
        else if (lead >= 0xC0) length = 2;
        out.push_back(text.substr(i, length));
        i += length;
    }
    return out;
}

// Writes a newline as \n so that the message stays on one line.
std::string quotedForMessage(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) out += c == '\n' ? std::string("\\n") : std::string(1, c);
    return out + "\"";
}

}  // namespace

// Stops at the first failing command and prints its script line. A signal, looked for before each
// command, and an exit request from the engine both raise Exit before the return; a failure and
// the plain end of the list do not.
int ScriptRunner::run(const std::vector<ScriptCommand>& commands) {
    for (const ScriptCommand& command : commands) {
        if (const int signal = s_.pendingSignal()) {
            raise({engine::AppEventType::Exit, {}});
            return kSignalBase + signal;
        }
        if (const Result failure = execute(command)) {
            s_.errors << "line " << command.line << ": " << failure->message << "\n";
            return failure->status;
        }
        if (s_.engine.exitRequested()) return finishWithExit();
    }
    return 0;
}

// Moves the clock straight to the next wake time: with the clock at 1200 and a wake at 1500 it
// advances 300 ms. A wake time already reached gives no delay to advance by, so a running
// transition gets one frame of time and anything else a plain step.
int ScriptRunner::runUntilExit() {
    s_.engine.step();
    while (!s_.engine.exitRequested()) {
        if (const int signal = s_.pendingSignal()) {
            raise({engine::AppEventType::Exit, {}});
            return kSignalBase + signal;
        }
        const std::optional<int64_t> wake = s_.engine.nextWakeMs();
        if (!wake) break;  // nothing will ever happen again: no timer, no move, no input
        const int64_t delay = *wake - s_.clock.nowMs();
        if (delay > 0) advance(delay);
        else if (s_.engine.transitions().running()) advance(kFrameMs);  // a move needs time to pass
        else s_.engine.step();  // posted work, or timers that timers made for now
    }
    return finishWithExit();
}

int ScriptRunner::finishWithExit() {
    raise({engine::AppEventType::Exit, {}});
    return 0;
}

ScriptRunner::Result ScriptRunner::execute(const ScriptCommand& c) {
    using T = CommandType;
    switch (c.type) {
        case T::Tap: return tapAt({c.x1, c.y1});
        case T::TapText:
        case T::TapName: return tapFound(c);
        case T::Drag: return drag(c);
        case T::Down: return touch(c.finger, engine::TouchPhase::Began, c.x1, c.y1);
        case T::Move: return touch(c.finger, engine::TouchPhase::Moved, c.x1, c.y1);
        case T::Up: return touch(c.finger, engine::TouchPhase::Ended, c.x1, c.y1);
        case T::Type: return type(c.text);
        case T::Clear: return withKeyboard("clear", [](engine::KeyboardTarget& k) { k.clearAll(); });
        case T::Submit: return withKeyboard("submit", [](engine::KeyboardTarget& k) { k.submit(); });
        case T::KeyBack:
            // Sends the key with true and then with false, so the engine has both halves of the
            // keystroke before it steps.
            s_.engine.key({c.text, true});
            s_.engine.key({c.text, false});
            s_.engine.step();
            return std::nullopt;
        case T::EditKey: return withKeyboard("key", [&](engine::KeyboardTarget& k) { k.editKey(c.text); });
        // Headless, the engine's own clipboard stands in for the desktop's.
        case T::Clipboard: s_.engine.clipboard().setText(c.text); return std::nullopt;
        case T::ExpectClipboard: {
            const std::string held = s_.engine.clipboard().text();
            if (held == c.text) return std::nullopt;
            return Failure{1, "expected the clipboard to hold " + quotedForMessage(c.text) + ", but it holds " +
                                  quotedForMessage(held)};
        }
        case T::Wait: advance(c.ms); return std::nullopt;
        case T::Idle: idle(c.ms); return std::nullopt;
        // Sets the wall clock, not the clock that advance() moves, and then gives the engine a
        // turn with the new date.
        case T::SetClock: s_.wall.set(c.moment); s_.engine.step(); return std::nullopt;
        case T::Event: raise({c.event, {}}); return std::nullopt;
        case T::Url: return openUrl(c.text);
        case T::Shot: return shot(c.text);
        case T::Dump: return dump(c.text);
        case T::Expect: return expectText(c.text, true);
        case T::ExpectNot: return expectText(c.text, false);
    }
    // Reached only by a type that has no case above.
    return Failure{2, "command not understood"};
}

// Even 0 ms gives the engine one step, so "wait 0" is not without effect.
void ScriptRunner::advance(int64_t ms) {
    if (ms > 0) s_.engine.advance(s_.clock, ms);
    else s_.engine.step();
}

// Sleeps in short slices so that an exit request or a signal ends it early. Each slice advances by
// the real time measured, since a sleep may overrun, and the total is capped at ms: for 25 ms,
// readings of 10, 20 and 31 advance 10, 10 and 5.
void ScriptRunner::idle(int64_t ms) {
    using std::chrono::steady_clock;
    const auto start = steady_clock::now();
    int64_t passed = 0;
    while (passed < ms && !s_.engine.exitRequested() && !s_.pendingSignal()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const int64_t now =
            std::min<int64_t>(ms, std::chrono::duration_cast<std::chrono::milliseconds>(steady_clock::now() - start).count());
        advance(now - passed);  // the virtual clock keeps pace, so timers of posted work run too
        passed = now;
    }
}

// "url @FILE" takes the address from a file that a stand-in browser outside the runner writes
// once it has it (a redirect whose code and state no script can know beforehand).
ScriptRunner::Result ScriptRunner::openUrl(const std::string& address) {
    if (address.empty() || address.front() != '@') {
        raise({engine::AppEventType::OpenUrl, address});
        return std::nullopt;
    }
    const std::filesystem::path file = address.substr(1);
    std::error_code code;
    // An error while looking counts as the file not being there yet. Waiting through idle() keeps
    // timers and posted work running meanwhile.
    for (int64_t waited = 0; !std::filesystem::exists(file, code); waited += kFrameMs) {
        if (waited >= kUrlFileWaitMs)
            return Failure{2, "url " + address + ": no such file appeared within " + std::to_string(kUrlFileWaitMs / 1000) + " s"};
        // A wait cut short is not reported as a failure; run() looks at both conditions itself.
        if (s_.engine.exitRequested() || s_.pendingSignal()) return std::nullopt;
        idle(kFrameMs);
    }
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    // Has to come before the empty test: a file that did not open leaves text empty too and would
    // be reported as holding no address.
    if (!in && !in.eof()) return Failure{2, "url " + address + ": the file cannot be read"};
    if (text.empty()) return Failure{2, "url " + address + ": the file holds no address"};
    raise({engine::AppEventType::OpenUrl, text});
    return std::nullopt;
}

// The step gives the engine a turn with the event even when the caller returns right afterwards,
// as it does with Exit.
void ScriptRunner::raise(engine::AppEvent event) {
    s_.engine.appEvent(event);
    s_.engine.step();
}

// Has no way to fail; it returns a Result so that execute() and the gestures can pass it straight
// on.
ScriptRunner::Result ScriptRunner::touch(int finger, engine::TouchPhase phase, double x, double y) {
    s_.engine.touch(finger, phase, x, y);
    s_.engine.step();
    return std::nullopt;
}

// Advancing between the two touches gives the press a length, and using the same point for both
// keeps it from being a drag.
ScriptRunner::Result ScriptRunner::tapAt(engine::Point p) {
    touch(0, engine::TouchPhase::Began, p.x, p.y);
    advance(kTapHoldMs);
    return touch(0, engine::TouchPhase::Ended, p.x, p.y);
}

ScriptRunner::Result ScriptRunner::tapFound(const ScriptCommand& c) {
    const auto objects = visibleObjects(s_.engine.root(), s_.engine.metrics());
    const bool byText = c.type == CommandType::TapText;
    const auto found = byText ? topMostText(objects, c.text) : topMostNamed(objects, c.text);
    if (!found)
        return Failure{1, byText ? "no visible text " + quotedForMessage(c.text) + " to tap"
                                 : "no visible object named " + quotedForMessage(c.text) + " to tap"};
    // Aims at the middle of the visible part, not of the whole object. With the screen's left edge
    // at 0, an object from -80 to 20 has its own middle at -30, off the screen, but its visible
    // part is tapped at 10.
    return tapAt(found->visible.center());
}

ScriptRunner::Result ScriptRunner::drag(const ScriptCommand& c) {
    touch(0, engine::TouchPhase::Began, c.x1, c.y1);
    // Counts from 1 so that the last move lands on the end point: from 100 to 200 in 10 steps the
    // moves are at 110, 120 and so on to 200. The cast matters, as whole-number division would
    // give 0 until the last step.
    for (int i = 1; i <= c.steps; ++i) {
        advance(kFrameMs);
        const double f = static_cast<double>(i) / c.steps;
        touch(0, engine::TouchPhase::Moved, c.x1 + (c.x2 - c.x1) * f, c.y1 + (c.y2 - c.y1) * f);
    }
    advance(kFrameMs);
    return touch(0, engine::TouchPhase::Ended, c.x2, c.y2);
}

// The target is asked for on each call and not kept, because input can hand the keyboard to
// another field or close it.
ScriptRunner::Result ScriptRunner::withKeyboard(const char* command,
                                                const std::function<void(engine::KeyboardTarget&)>& act) {
    engine::KeyboardTarget* target = s_.engine.keyboardTarget();
    if (!target) return Failure{2, std::string(command) + ": no text field has the keyboard (tap one first)"};
    s_.engine.guard([&] { act(*target); });
    s_.engine.markDirty();
    s_.engine.step();
    return std::nullopt;
}

ScriptRunner::Result ScriptRunner::type(const std::string& text) {
    const auto typed = characters(text);
    // When no field has the keyboard at the start, withKeyboard reports it with its hint to tap
    // one; the message here is for a keyboard lost midway. Both numbers in it count code points,
    // not bytes.
    for (size_t i = 0; i < typed.size(); ++i) {
        // The field may hand the keyboard on (or close it) after any character.
        if (!s_.engine.keyboardTarget() && i > 0)
            return Failure{2, "type: the keyboard closed after " + std::to_string(i) + " of " +
                                  std::to_string(typed.size()) + " characters"};
        if (Result failure = withKeyboard("type", [&](engine::KeyboardTarget& k) { k.typeText(typed[i]); }))
            return failure;
    }
    return std::nullopt;
}

// An empty return means that failure has been filled in, so callers return it unchanged.
std::optional<std::filesystem::path> ScriptRunner::shotPath(const std::string& name, const char* extension,
                                                            Result& failure) {
    if (!s_.shots) {
        failure = Failure{2, "pictures and dumps need --shots DIR"};
        return std::nullopt;
    }
    std::error_code code;
    std::filesystem::create_directories(*s_.shots, code);
    // This test decides, not the result of create_directories, so a folder that already exists is
    // accepted.
    if (!std::filesystem::is_directory(*s_.shots, code)) {
        failure = Failure{2, "cannot make the folder " + s_.shots->string()};
        return std::nullopt;
    }
    return *s_.shots / (name + extension);
}

ScriptRunner::Result ScriptRunner::shot(const std::string& name) {
    Result failure;
    const auto path = shotPath(name, ".png", failure);
    if (!path) return failure;
    if (!s_.renderer.captureScreen(s_.engine.root(), s_.engine.metrics(), path->string()))
        return Failure{2, "shot: could not write " + path->string()};
    return std::nullopt;
}

ScriptRunner::Result ScriptRunner::dump(const std::string& name) {
    Result failure;
    const auto path = shotPath(name, ".txt", failure);
    if (!path) return failure;
    std::string text = dumpText(visibleObjects(s_.engine.root(), s_.engine.metrics()));
    // Notifications are not in the display tree, so they are added after the objects, when there
    // is a notifier.
    if (s_.notifier)
        for (const engine::Notification& sent : s_.notifier->sent()) text += engine::describeNotification(sent) + "\n";
    if (!engine::atomicWriteFile(*path, text)) return Failure{2, "dump: could not write " + path->string()};
    return std::nullopt;
}

// One search serves both commands, with wanted telling which outcome passes. The whole text must
// be equal, so "Save" is not found in "Save all".
ScriptRunner::Result ScriptRunner::expectText(const std::string& text, bool wanted) {
    const bool seen = topMostText(visibleObjects(s_.engine.root(), s_.engine.metrics()), text).has_value();
    if (seen == wanted) return std::nullopt;
    return Failure{1, wanted ? "expected the text " + quotedForMessage(text) + ", but no visible text equals it"
                             : "expected no text " + quotedForMessage(text) + ", but it is visible"};
}

}  // namespace desktop
