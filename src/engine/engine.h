#pragma once
// The engine: one object that owns the display tree, the scenes, timers, animated moves, input
// dispatch and the event loop's pending work. Single-threaded: everything but post() is called
// on the event thread. Every handler it calls (listeners, timers, completions, scene phases) runs
// guarded: an exception goes to the unhandled-error hook and the loop goes on.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/clock.h"
#include "engine/scene/display.h"
#include "engine/scene/events.h"
#include "engine/services/files/files.h"
#include "engine/log.h"
#include "engine/scene/posted_queue.h"
#include "engine/scene/scenes.h"
#include "engine/scene/screen_metrics.h"
#include "engine/scene/timers.h"
#include "engine/scene/transitions.h"
#include "engine/services/clipboard/clipboard.h"

namespace engine {

// The text field or box that has the keyboard: typing, deleting and the return key go to it.
class KeyboardTarget {
public:
    virtual ~KeyboardTarget() = default;
    virtual void typeText(const std::string& utf8) = 0;  // inserted at the caret
    virtual void clearAll() = 0;                        // select all and delete
    virtual void submit() = 0;                          // the return key
    // Editing keys: "backspace", "delete", "left", "right", "home", "end", "up", "down",
    // "wordleft", "wordright" (Ctrl+Left and Ctrl+Right: by words); the
    // moves with "shift+" in front extend the selection ("shift+delete" cuts one); "selectall",
    // "copy", "cut", "paste" (through the engine's clipboard).
    virtual void editKey(const std::string& key) = 0;
};

// What the platform says about the device and the app.
struct DeviceFacts {
    std::string environment = "device";  // "device", "simulator" or "browser"
    std::string platformName = "Linux";
    std::string model = "Desktop";
    std::string architecture;
    std::string deviceId;                // stable per installation, derived (never the raw machine id)
    std::string saltUnreadable;          // why the identifier's salt file could not be read ("" when it could)
    int pixelWidth = 1080, pixelHeight = 2340;
    std::string appName = "Orvane Rozazed";
    std::string appVersion = "2.21";
};

// Left out (nullptr), ticks is the machine's steady clock, wall its local time, log a fresh log
// and files the default XDG folders.
struct EngineConfig {
    const Clock* ticks = nullptr;       // monotonic clock (virtual headless)
    const WallClock* wall = nullptr;    // local date and time
    Files* files = nullptr;
    Log* log = nullptr;
    ScreenSpec screen;
    DeviceFacts device;                  // device.model feeds the notch allowance
    std::string assetsFolder;           // defaults to the source tree's assets/
};

class Engine {
public:
    explicit Engine(const EngineConfig& config);
    ~Engine();

    // The tree: root holds the scene layer, then the stage layer (urgent panels, above all scenes).
    Group& root() { return *root_; }
    Group& sceneLayer() { return *sceneLayer_; }
    Group& stage() { return *stage_; }
    SceneManager& scenes() { return *scenes_; }
    Timers& timers() { return timers_; }
    Transitions& transitions() { return transitions_; }

    const Clock& clock() const { return *config_.ticks; }
    const WallClock& wallClock() const { return *config_.wall; }
    Files& files() { return *config_.files; }
    Log& log() { return *config_.log; }
    const ScreenMetrics& metrics() const { return metrics_; }
    const EngineConfig& config() const { return config_; }

    // Shorthand for timers().performWithDelay, guarded.
    TimerId performWithDelay(int64_t delayMs, std::function<void()> fn);

    // Input, in content units. Fingers are numbered; several may be down at once.
    void touch(int finger, TouchPhase phase, double x, double y);
    // Whether the desktop's Shift key is held, as the window last saw it: touches carry it
    // (a Shift+click extends a text selection).
    void setShiftHeld(bool held) { shiftHeld_ = held; }
    // While set, every event of that finger goes only to object (also when it is off the object).
    void setFocus(DisplayObject* object, int finger);
    void clearFocus(int finger);
    DisplayObject* focus(int finger) const;

    // A mouse wheel or touchpad at a content point, in notches (positive scrolls the content up,
    // as a finger dragging up does). It reaches the scrolling view that holds the object drawn
    // on top there; nothing scrolls when that object is in no scrolling view (a cover, a button
    // bar). True when a view took it.
    bool wheel(double x, double y, double notches);
    // Key listeners run newest first; a listener returning true stops the key. The page keys
    // ("pageup", "pagedown", "home", "end") first go to the top-most shown scrolling view.
    ListenerId addKeyListener(std::function<bool(const KeyEvent&)> listener);
    bool key(const KeyEvent& event);
    // While set, every key goes to grab alone: no scrolling view, listener or text field gets one
    // (a screen that must have the keyboard to itself, as the lock). nullptr lets go.
    void setKeyGrab(std::function<void(const KeyEvent&)> grab) { keyGrab_ = std::move(grab); }
    bool keysGrabbed() const { return static_cast<bool>(keyGrab_); }
    // Application events go to every listener, oldest first.
    ListenerId addAppListener(std::function<void(const AppEvent&)> listener);
    void appEvent(const AppEvent& event);
    // App-wide custom events by name.
    ListenerId addEventListener(const std::string& name, std::function<void(const nlohmann::json&)> listener);
    void dispatchEvent(const std::string& name, const nlohmann::json& event = {});
    // Removes a key, app or custom listener, or a touch or tap listener of any object in the tree.
    void removeListener(ListenerId id);

    // Called with the message of an exception that escaped a handler. Default: logs it.
    void setUnhandledErrorHook(std::function<void(const std::string&)> hook);
    // Runs fn; an exception goes to the hook. Returns false when fn threw.
    bool guard(const std::function<void()>& fn);

    // Keyboard focus: at most one target; nullptr when the keyboard is hidden.
    void setKeyboardTarget(KeyboardTarget* target) { keyboard_ = target; }
    KeyboardTarget* keyboardTarget() const { return keyboard_; }
    // The clipboard of copy, cut and paste: the engine's own in memory unless a shell lends the
    // desktop's (nullptr gives the engine's own back).
    Clipboard& clipboard() { return clipboard_ ? *clipboard_ : ownClipboard_; }
    void setClipboard(Clipboard* clipboard) { clipboard_ = clipboard; }

    // Safe from any thread: fn runs on the event thread at the next step().
    void post(std::function<void()> fn) { posted_.post(std::move(fn)); }
    // Called from the posting thread after each post(), so a window loop asleep in its event
    // wait wakes for the work. nullptr removes it.
    void setWakeHook(std::function<void()> hook) { posted_.setOnPost(std::move(hook)); }

    // One turn of the loop at the clock's present time: posted work, due timers (in due order),
    // then animated moves.
    void step();
    // Headless: advances a virtual clock by ms in frame-sized steps (33 ms), stopping at each
    // timer's due time so everything runs in time order.
    void advance(VirtualClock& clock, int64_t ms);
    // When something next needs the loop (a timer; now while a move runs or work is posted), or nothing.
    std::optional<int64_t> nextWakeMs() const;

    // Set whenever a handler, timer, move or posted work ran: the tree may have changed.
    bool needsRedraw() const { return dirty_; }
    void markDirty() { dirty_ = true; }
    void clearRedraw() { dirty_ = false; }

    // The exit request (back key on the home screen): the shell raises the exit event and stops.
    void requestExit() { exitRequested_ = true; }
    bool exitRequested() const { return exitRequested_; }

private:
    struct Finger;
    struct Fallbacks;
    void dispatchTouch(Finger& finger, TouchPhase phase, double x, double y);
    void dispatchTap(double x, double y, uint64_t newestObject);
    bool callTouchListeners(DisplayObject& object, const TouchEvent& event);
    void reportUnhandled(const std::string& message);

    // Clocks, log and files used when the config leaves them out; declared first, built first.
    std::unique_ptr<Fallbacks> fallbacks_;
    EngineConfig config_;
    ScreenMetrics metrics_;
    GroupPtr root_, sceneLayer_, stage_;
    std::unique_ptr<SceneManager> scenes_;
    Timers timers_;
    Transitions transitions_;
    PostedQueue posted_;
    std::map<int, std::unique_ptr<Finger>> fingers_;
    std::vector<std::pair<ListenerId, std::function<bool(const KeyEvent&)>>> keyListeners_;
    std::function<void(const KeyEvent&)> keyGrab_;
    std::vector<std::pair<ListenerId, std::function<void(const AppEvent&)>>> appListeners_;
    std::multimap<std::string, std::pair<ListenerId, std::function<void(const nlohmann::json&)>>> customListeners_;
    std::function<void(const std::string&)> errorHook_;
    KeyboardTarget* keyboard_ = nullptr;
    bool shiftHeld_ = false;
    MemoryClipboard ownClipboard_;
    Clipboard* clipboard_ = nullptr;
    bool dirty_ = true;
    bool exitRequested_ = false;
};

}  // namespace engine
