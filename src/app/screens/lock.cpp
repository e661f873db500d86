// The lock screen: a full-screen curtain over the journal at start-up until the four-digit code
// is typed, or, without a code, until one is created. Two invisible corner areas touched together
// forget the code. While it is shown it has the keyboard to itself: the digit keys type as the
// buttons do, Backspace takes the last digit back, Escape quits. Every fifth wrong code in a row
// rests the keypad a while (the count and the rest outlive a restart, in the lock's own file).
#include "app/screens/lock.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>

#include "app/app.h"
#include "app/journal/pin_code.h"
#include "app/screens/fixed_colors.h"
#include "engine/engine.h"
#include "engine/render/text_layout.h"
#include "toolkit/display_ops.h"
#include "toolkit/text_button.h"

namespace app {

namespace {

constexpr double kKey = 200, kKeyPitch = 250;
// Bold faces: the title, the code typed and the keys' digits.
constexpr double kTitleSize = 60, kCodeSize = 90;
constexpr double kResetSide = 3 * kKey;  // each reset area is three key widths on a side
constexpr int64_t kCheckDelayMs = 100;
constexpr size_t kCodeLength = 4;
constexpr double kRestingKeys = 0.35;  // the keypad's opacity while it rests
const engine::Color kCurtain = colors::kLockCurtain;
const engine::Color kKeyFill = colors::kLockKey;
const engine::Color kErrorPlate = colors::kErrorPlate;

struct LockState {
    explicit LockState(App& a) : app(a) {}
    App& app;
    std::map<std::string, StoredPin> codes;  // by scope
    std::string scope;
    std::string entry;
    bool checkPending = false;
    bool topTouched = false, bottomTouched = false;
    int64_t restUntilMs = 0;  // on the engine's clock; the keypad takes no digit before it
    std::optional<uint64_t> restTick;
    std::weak_ptr<engine::Text> codeLine, errorLine, helpText, waitLine;
    std::weak_ptr<engine::RoundedRect> errorPlate;
    std::weak_ptr<engine::Group> keys;
};
using LockPtr = std::shared_ptr<LockState>;

void openLock(const LockPtr& s, const std::string& scope);

void stopRestTick(LockState& s) {
    if (s.restTick) s.app.engine().timers().cancel(*s.restTick);
    s.restTick.reset();
}

void closeLock(LockState& s) {
    Navigator::close(s.app.QV.overlays.curtain);
    s.app.engine().setKeyGrab(nullptr);
    stopRestTick(s);
    s.entry.clear();
    s.checkPending = false;
    s.topTouched = s.bottomTouched = false;
}

// The journal beneath is open: what waited for it may start (the first walkthrough).
void unlock(LockState& s) {
    closeLock(s);
    s.app.engine().dispatchEvent(kLockOpenedEvent);
}

// A message in white on a dark red plate: red letters on the grey curtain could hardly be read.
void setError(LockState& s, const std::string& text) {
    auto line = s.errorLine.lock();
    if (!line) return;
    line->setText(text);
    if (auto plate = s.errorPlate.lock()) {
        plate->isVisible = !text.empty();
        plate->width = engine::measureText(text, line->font, line->size, 0).width + 60;
    }
}

void clearEntry(LockState& s) {
    s.entry.clear();
    if (auto line = s.codeLine.lock()) line->setText("");
}

bool resting(const LockState& s) { return s.app.engine().clock().nowMs() < s.restUntilMs; }

// "30 s", "4 min 10 s", "5 min", a number never parted from its unit.
std::string durationText(int64_t seconds) {
    const std::string noBreak = "\u00A0";
    if (seconds < 60) return std::to_string(seconds) + noBreak + "s";
    const std::string minutes = std::to_string(seconds / 60) + noBreak + "min";
    return seconds % 60 ? minutes + " " + std::to_string(seconds % 60) + noBreak + "s" : minutes;
}

// Shows the time left of the rest, again at each whole second, and wakes the keypad at its end.
void showRest(const LockPtr& s) {
    stopRestTick(*s);
    const int64_t left = s->restUntilMs - s->app.engine().clock().nowMs();
    auto wait = s->waitLine.lock();
    auto keys = s->keys.lock();
    if (left <= 0) {
        if (wait) wait->setText("");
        if (keys) keys->alpha = 1;
        s->app.engine().markDirty();
        return;
    }
    if (wait) wait->setText("Too many wrong codes.\nTry again in " + durationText((left + 999) / 1000) + ".");
    if (keys) keys->alpha = kRestingKeys;
    s->app.engine().markDirty();
    std::weak_ptr<LockState> link = s;
    const int64_t untilNextSecond = left % 1000 ? left % 1000 : 1000;
    s->restTick = s->app.engine().performWithDelay(untilNextSecond, [link] {
        if (auto state = link.lock()) {
            state->restTick.reset();
            showRest(state);
        }
    });
}

// A rest earned now lasts its full length; one earned before a restart lasts what was left of it.
void startRest(const LockPtr& s, int64_t restMs) {
    s->restUntilMs = s->app.engine().clock().nowMs() + restMs;
    showRest(s);
}

void countWrongCode(const LockPtr& s) {
    LockFile& record = s->app.lockFile;
    ++record.wrongCodes;
    const int64_t rest = restEarnedBy(record.wrongCodes);
    if (rest > 0) record.restEndsEpochSeconds = s->app.QV.wall.epochSeconds() + (rest + 999) / 1000;
    if (!saveLockFile(s->app.QV, record)) s->app.QV.log.line("unlock: the wrong codes could not be written down");
    if (rest > 0) startRest(s, rest);
}

void countRightCode(LockState& s) {
    LockFile& record = s.app.lockFile;
    if (record.wrongCodes == 0 && record.restEndsEpochSeconds == 0) return;
    record.wrongCodes = 0;
    record.restEndsEpochSeconds = 0;
    saveLockFile(s.app.QV, record);
}

void check(const LockPtr& s) {
    s->checkPending = false;
    if (!qv::OverlaySlots::holds(s->app.QV.overlays.curtain) || s->entry.empty()) return;
    setError(*s, "");
    StoredPin& code = s->codes[s->scope];
    if (code.form == StoredPin::Form::None) {
        // A new code is four digits, like the codes it is later compared with.
        if (s->entry.size() != kCodeLength) {
            clearEntry(*s);
            setError(*s, "Invalid code");
            return;
        }
        s->app.lobal["unlPIN"] = makePinRecord(s->entry);
        std::string why;
        code = readStoredPin(qv::member(s->app.lobal, "unlPIN"), why);
        countRightCode(*s);
        unlock(*s);
        return;
    }
    if (!pinMatches(code, s->entry)) {
        clearEntry(*s);
        setError(*s, "Invalid code");
        countWrongCode(s);
        return;
    }
    if (code.form == StoredPin::Form::OldList) {
        s->app.lobal["unlPIN"] = makePinRecord(s->entry);
        std::string why;
        code = readStoredPin(qv::member(s->app.lobal, "unlPIN"), why);
    }
    countRightCode(*s);
    unlock(*s);
}

void typeDigit(const LockPtr& s, int digit) {
    if (resting(*s)) return;
    setError(*s, "");
    s->entry += static_cast<char>('0' + digit);
    if (auto line = s->codeLine.lock()) line->setText(line->text() + std::to_string(digit) + " ");
    if (s->entry.size() < kCodeLength || s->checkPending) return;
    s->checkPending = true;
    std::weak_ptr<LockState> link = s;
    s->app.after(kCheckDelayMs, [link] {
        if (auto state = link.lock()) check(state);
    });
}

// Backspace: the last digit typed goes, unless the check of four has begun.
void removeDigit(LockState& s) {
    if (s.entry.empty() || s.checkPending || resting(s)) return;
    s.entry.pop_back();
    std::string shown;
    for (const char digit : s.entry) shown += std::string(1, digit) + " ";
    if (auto line = s.codeLine.lock()) line->setText(shown);
}

// "1" to "9" on the main keys or the keypad; 0 for any other key.
int digitOf(const std::string& keyName) {
    std::string name = keyName;
    if (name.rfind("keypad ", 0) == 0) name = name.substr(7);
    return name.size() == 1 && name[0] >= '1' && name[0] <= '9' ? name[0] - '0' : 0;
}

// Every key while the lock is shown: digits, Backspace and Escape (which quits); nothing else
// reaches the journal beneath.
void onLockKey(const LockPtr& s, const engine::KeyEvent& event) {
    if (event.keyName == "escape" || event.keyName == "back") {
        if (!event.down) s->app.engine().requestExit();
        return;
    }
    if (!event.down) return;
    if (event.keyName == "backspace") return removeDigit(*s);
    if (const int digit = digitOf(event.keyName)) typeDigit(s, digit);
}

void reset(const LockPtr& s) {
    const std::string scope = s->scope;
    closeLock(*s);
    s->codes.erase(scope);
    s->app.lobal.erase("unlPIN");
    s->app.QV.log.line("unlock: the code was reset; a new one is asked for");
    openLock(s, scope);
}

// A reset area keeps its flag from any touch until a touch ends on it, so a finger that left it
// still counts; the window's mouse can press one corner, slide off, release, then press the other.
void addResetArea(const LockPtr& s, engine::Group& panel, const engine::Bounds& box, bool top) {
    auto area = panel.newRect((box.left + box.right) / 2, (box.top + box.bottom) / 2, box.width(), box.height());
    area->name = top ? "lock:reset-top" : "lock:reset-bottom";
    std::weak_ptr<LockState> link = s;
    area->addTouchListener([link, top](engine::TouchEvent& event) {
        auto state = link.lock();
        if (!state) return true;
        if (state->app.QV.device.isSimulator && event.phase == engine::TouchPhase::Began) {
            reset(state);
            return true;
        }
        const bool over = event.phase == engine::TouchPhase::Ended || event.phase == engine::TouchPhase::Cancelled;
        (top ? state->topTouched : state->bottomTouched) = !over;
        if (state->topTouched && state->bottomTouched) reset(state);
        return true;
    });
}

void addKeys(const LockPtr& s, engine::Group& panel, const engine::ScreenMetrics& m) {
    std::weak_ptr<LockState> link = s;
    engine::GroupPtr keys = panel.newGroup();
    keys->name = "lock:keys";
    s->keys = keys;
    for (int digit = 1; digit <= 9; ++digit) {
        const int row = (digit - 1) / 3, column = (digit - 1) % 3;
        qv::textButton(s->app.QV, *keys,
                       {.label = std::to_string(digit), .name = "lock:" + std::to_string(digit),
                        .x = m.halfW + (column - 1) * kKeyPitch, .y = m.halfH + (row - 1) * kKeyPitch,
                        .width = kKey, .height = kKey, .fill = kKeyFill,
                        .outline = engine::Color::grey(0.85), .fontSize = kCodeSize,
                        .onTap = [link, digit] {
                            if (auto state = link.lock()) typeDigit(state, digit);
                        }});
    }
}

void addHelp(const LockPtr& s, engine::Group& panel, const engine::ScreenMetrics& m) {
    const double y = m.BOTEDGE - 130 - m.modWid;
    auto text = panel.newText("To reset PIN, touch the upper right and lower right corners simultaneously.", m.halfW,
                              y - 190, s->app.QV.QVvars.labelFontR, 46, 0.85 * m.WIDTH);
    text->align = engine::TextAlign::Center;
    text->fill = colors::kWhite;
    text->name = "lock:help-text";
    text->isVisible = false;
    s->helpText = text;
    // Left of the lower right reset area, so a touch on it never counts as a corner.
    auto icon = panel.newImage("common/pics/help_icon.png", m.LEFTEDGE + 200, y, 110, 110);
    icon->name = "lock:help";
    std::weak_ptr<LockState> link = s;
    engine::DisplayObject* iconPtr = icon.get();
    icon->addTouchListener([link, iconPtr](engine::TouchEvent& event) {
        auto state = link.lock();
        if (!state) return true;
        const bool lasting = event.phase == engine::TouchPhase::Began || event.phase == engine::TouchPhase::Moved;
        // The icon keeps the finger, so the text goes when the touch ends wherever it ends.
        if (event.phase == engine::TouchPhase::Began) state->app.engine().setFocus(iconPtr, event.id);
        if (auto help = state->helpText.lock()) help->isVisible = lasting;
        return true;
    });
}

void openLock(const LockPtr& s, const std::string& scope) {
    App& app = s->app;
    s->scope = scope;
    if (!s->codes.count(scope)) {
        std::string why;
        s->codes[scope] = readStoredPin(qv::member(app.lobal, "unlPIN"), why);
        if (!why.empty()) app.QV.log.line("unlock: " + why + "; asking for a new code");
    }
    closeLock(*s);
    const engine::ScreenMetrics& m = app.engine().metrics();
    engine::GroupPtr panel = app.engine().stage().newGroup();
    panel->name = "lock";
    auto curtain = panel->newRect((m.LEFTEDGE + m.RIGHTEDGE) / 2, (m.TOPEDGE + m.BOTEDGE) / 2, 1.2 * m.FULLWID,
                                  1.2 * m.FULLHGT);
    curtain->fill = kCurtain;
    curtain->addTouchListener([](engine::TouchEvent&) { return true; });
    curtain->addTapListener([](engine::TapEvent&) { return true; });

    const bool hasCode = s->codes[scope].form != StoredPin::Form::None;
    auto title = panel->newText(hasCode ? "Enter unlock code for " + scope
                                        : "Create an unlock code (4 numbers) for " + scope,
                                m.halfW, m.halfH - 2 * kKeyPitch - 260, app.QV.QVvars.labelFontB, kTitleSize, 0.85 * m.WIDTH);
    title->align = engine::TextAlign::Center;
    title->fill = colors::kWhite;
    title->name = "lock:title";
    auto code = panel->newText("", m.halfW, m.halfH - 2 * kKeyPitch - 100, app.QV.QVvars.labelFontB, kCodeSize);
    code->align = engine::TextAlign::Center;
    code->fill = colors::kWhite;
    code->name = "lock:code";
    s->codeLine = code;
    auto plate = panel->newRoundedRect(m.halfW, m.halfH - 2 * kKeyPitch + 10, 0, 84, 16);
    plate->fill = kErrorPlate;
    plate->isVisible = false;
    plate->name = "lock:error-plate";
    s->errorPlate = plate;
    auto error = panel->newText("", m.halfW, m.halfH - 2 * kKeyPitch + 10, app.QV.QVvars.labelFontB, 56);
    error->align = engine::TextAlign::Center;
    error->fill = colors::kWhite;
    error->name = "lock:error";
    s->errorLine = error;

    // The corners the help text names: upper right and lower right, drawn under the keys.
    const double right = m.RIGHTEDGE - m.modWid;
    addResetArea(s, *panel, {right - kResetSide, m.TOPEDGE, right, m.TOPEDGE + kResetSide}, true);
    addResetArea(s, *panel, {right - kResetSide, m.BOTEDGE - kResetSide, right, m.BOTEDGE}, false);
    addKeys(s, *panel, m);
    auto wait = panel->newText("", m.halfW, m.halfH + kKeyPitch + kKey / 2 + 110, app.QV.QVvars.labelFontB, 52,
                               0.85 * m.WIDTH);
    wait->align = engine::TextAlign::Center;
    wait->fill = colors::kWhite;
    wait->name = "lock:wait";
    s->waitLine = wait;
    addHelp(s, *panel, m);
    app.QV.overlays.curtain = panel;
    // Nothing beneath takes a key, and no field keeps the keyboard under the curtain.
    app.engine().setKeyboardTarget(nullptr);
    std::weak_ptr<LockState> link = s;
    engine::Engine& engine = app.engine();
    app.engine().setKeyGrab([link, &engine](const engine::KeyEvent& event) {
        if (auto state = link.lock()) onLockKey(state, event);
        else engine.setKeyGrab(nullptr);  // the journal went
    });
    if (resting(*s)) showRest(s);
    app.engine().markDirty();
}

// A rest earned before the journal was last closed goes on for what was left of it (never longer
// than it was, whatever the wall clock did meanwhile).
void resumeRest(const LockPtr& s) {
    const LockFile& record = s->app.lockFile;
    if (record.restEndsEpochSeconds == 0) return;
    const int64_t leftMs = (record.restEndsEpochSeconds - s->app.QV.wall.epochSeconds()) * 1000;
    const int64_t restMs = std::min(leftMs, restInForceAfter(record.wrongCodes));
    if (restMs > 0) s->restUntilMs = s->app.engine().clock().nowMs() + restMs;
}

}  // namespace

void registerLockScreen(App& app) {
    auto state = std::make_shared<LockState>(app);
    app.nav.addPanel(screen::lock, [state](const Json& args) {
        if (!qv::isSet(state->app.lobal, "uselock")) return;
        resumeRest(state);
        openLock(state, qv::textOr(qv::member(args, "scope"), screen::home));
    });
}

std::vector<engine::FontFace> lockScreenFaces(const App& app) {
    return {{app.QV.QVvars.labelFontB, kTitleSize}, {app.QV.QVvars.labelFontB, kCodeSize}};
}

bool lockShown(const App& app) { return qv::OverlaySlots::holds(app.QV.overlays.curtain); }

}  // namespace app
