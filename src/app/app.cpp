#include "app/app.h"

#include <cassert>

#include "engine/engine.h"
#include "toolkit/dialogs.h"

namespace app {

App::App(engine::Engine& engine, BuildSettings build) : App(qv::platformOf(engine), std::move(build), &engine) {}

App::App(const qv::Platform& platform, BuildSettings build) : App(platform, std::move(build), platform.engine) {}

App::App(const qv::Platform& platform, BuildSettings settings, engine::Engine* engine)
    : AppToolkit(platform),
      JournalState(AppToolkit::QV, AppToolkit::hooks),
      vars(makeAppVars(settings.packageId, QV.files.folder(engine::Folder::Temporary).string())),
      build(std::move(settings)),
      engine_(engine) {
    qv::connectAlerts(QV);
    if (QV.appName.empty()) QV.appName = vars.appName;  // the system did not name the app
    // The toolkit's dialogs show the journal's alert colour, credits heading and credits text.
    const Rgb wood = BB.appColors.at("wood");
    QV.dialogs.ALERTBG = engine::Color{wood.r, wood.g, wood.b, 1};
    QV.dialogs.INFOHEADER = vars.INFOHEADER;
    QV.dialogs.creditsMessage = vars.creditsMessage;
    // A lock file that cannot be read is told at start and never written over; refusing to write
    // it is no failure of the settings save.
    QV.hooks.saveBesideSettings = [this] {
        return saveLockFile(QV, lockFile) || QV.isUnreadable(engine::Folder::Documents, kLockFileName);
    };
}

App::~App() {
    if (!engine_) return;
    for (const uint64_t id : timers_) engine_->timers().cancel(id);
    for (const uint64_t id : engineListeners) engine_->removeListener(id);
    engine_->setUnhandledErrorHook(nullptr);  // the handler start-up installed refers to this App
    nav.tearDown();
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    // At the end of the process the system takes the months' tree back at once; freeing it node by
    // node would cost more than the rest of the exit. Sanitizer builds free it for their leak check.
    if (processEnds_) new Json(std::move(BB.didata));
#endif
}

void App::after(int64_t delayMs, std::function<void()> fn) {
    if (!engine_) return;
    timers_.push_back(engine_->performWithDelay(delayMs, std::move(fn)));
}

engine::Engine& App::engine() const {
    assert(engine_ && "this App runs without a screen");
    return *engine_;
}

}  // namespace app
