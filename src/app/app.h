#pragma once
// The journal's one context object: the toolkit QV with the settings record lobal, the shared
// state BB with the data tree, the indicator list and the run-time values of the home screen.
// Screens and helpers receive it by reference; there are no globals, so every test makes a
// fresh one on temporary folders and a set clock.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app_vars.h"
#include "app/build_settings.h"
#include "app/journal/journal_state.h"
#include "app/journal/journal_store.h"
#include "app/journal/lock_file.h"
#include "app/navigator.h"
#include "engine/scene/clock.h"
#include "engine/scene/display.h"
#include "engine/scene/scenes.h"
#include "toolkit/toolkit.h"

namespace engine {
class Engine;
struct NativeServices;
}

namespace app {

// Connections to what lies outside the journal's screens: the network module (Dropbox, the
// maker's server, the log service) and the device's own requests. Each stays empty until its
// module or the shell connects it; an empty hook is simply not called. Screens are reached
// through the navigator, never through a hook. The journal's own (logglyLog) come from
// JournalHooks.
struct Hooks : JournalHooks {
    // Connects the Dropbox client with the app's credentials at start-up.
    std::function<void()> connectDropBox;
    // Hands an open-with-URL event record ({"type", "url"}) to the Dropbox client.
    std::function<void(const Json& event)> authorizeDropbox;
    // Fetches and shows the developer message.
    std::function<void()> fetchDevMessages;
    // Raises the usage record of a resume.
    std::function<void()> sendRecord;
    // Unhandled-error handlers: the report to the log service on devices, and the local
    // "Programmer error" alert elsewhere. Given the error's message.
    std::function<void(const std::string& error)> reportError;
    std::function<void(const std::string& error)> showProgrammerError;
    // The device's requests to hide the status bar and the home indicator (a desktop window has
    // neither; the shell connects them to its device service).
    std::function<void()> hideStatusBar;
    std::function<void()> hideHomeIndicator;
    // The archive of a backup: the given month files of the temporary folder made into
    // archiveBase + ".zip" there; done(ok, why) runs on the loop once the archive is complete or
    // has failed. While empty (as the journal runs) the backup captures every graph page of every
    // division (makeDataImages) and zips them with the month files (zipDataSet); tests set it to
    // see the files archived or to make the archive fail.
    std::function<void(const std::vector<std::string>& files, const std::string& archiveBase,
                       std::function<void(bool ok, const std::string& why)> done)>
        archiveDataSet;
};

struct Network;

// The toolkit and the hooks, made before the journal's state that refers to them.
struct AppToolkit {
    explicit AppToolkit(const qv::Platform& platform) : QV(platform) {}
    qv::Toolkit QV;
    Hooks hooks;
};

// The journal's state (BB, lobal, dailyIndicators, NUMDAY, the store, ...) comes from
// JournalState, which the journal's data functions take.
class App : private AppToolkit, public JournalState {
public:
    // The running journal on an engine.
    App(engine::Engine& engine, BuildSettings build);
    // The whole journal without a screen (flow tests, benchmarks); the data alone is a Journal.
    App(const qv::Platform& platform, BuildSettings build);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    bool hasEngine() const { return engine_ != nullptr; }
    engine::Engine& engine() const;
    // Said by a shell just before the last App of the process goes: its data need not be freed.
    void processEnds() { processEnds_ = true; }

    using AppToolkit::QV;
    using AppToolkit::hooks;
    int PAGENUM = 1;    // page of rows shown, from 1
    int NUMPAGES = 1;
    int QPERPAGE = 13;  // rows per page (12 on screens with a thin letterbox band)
    std::string BACKSCENE;  // the scene the back key returns to
    // Home screen values shared with the graph page and the panels laid over the home screen.
    bool GRAPHING = false;          // the graph page is open
    double INDICOFF = 0;            // row pitch of the home and graph pages, content units
    std::string CORRDIR;            // direction of the correlation shown (cleared by the menu)
    engine::GroupPtr APPswipeMask;  // the page swipe band, on the stage above the scenes
    // Turns the home page by +1 or -1 and shows it (the swipe band's routine, also the graph page's).
    std::function<void(int step)> delayReturn;
    AppVars vars;
    // The recorded days: every read and write of a day value, a month file or a history.
    JournalStore store{*this};
    // How every screen and panel is reached, and what takes them off the engine with the App.
    Navigator nav{QV, APPswipeMask};
    BuildSettings build;
    // The Dropbox client, the maker's server and the log service, and the backup and restore in
    // progress; null until the network module is connected (it needs the platform's services).
    std::shared_ptr<Network> network;
    // The platform's services (zip, HTTP, credentials, mail, browser, device, busy indicator) when
    // the shell made them; they outlive the App. Null in tests and benchmarks that run without them.
    engine::NativeServices* services = nullptr;

    // The lock's own file: what it held at start-up and the wrong codes typed in a row.
    LockFile lockFile;

    // Runs fn after delayMs on the engine's loop; nothing happens without an engine. A timer still
    // pending when the App goes is cancelled.
    void after(int64_t delayMs, std::function<void()> fn);
    // Listeners the App registered on the engine; removed when the App goes.
    std::vector<uint64_t> engineListeners;

private:
    bool processEnds_ = false;
    App(const qv::Platform& platform, BuildSettings build, engine::Engine* engine);
    engine::Engine* engine_;
    std::vector<uint64_t> timers_;
};

}  // namespace app
