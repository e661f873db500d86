/*
 * Builds the services for one engine, all but a few of them sharing its log and a post function
 * that passes work to engine.post. The launcher is made first because the mail composer, the URL
 * opener and the file viewer are built on it.
 */
#include "engine/services/native_services.h"

#include "engine/services/credentials/open_credential_store.h"

namespace engine {

NativeServices makeNativeServices(Engine& engine, bool headless) {
    NativeServices services;
    Log& log = engine.log();
    const PostToLoop post = [&engine](std::function<void()> fn) { engine.post(std::move(fn)); };
    services.launcher = headless ? makeLoggingLauncher(log) : makeProcessLauncher(log);
    services.zip = makeZipService(engine.files(), log, post);
    services.http = makeHttpClient(log, post);
    services.loopback = makeLoopbackListener(log, post);
    CredentialOptions credentials;
    credentials.privateFolder = engine.files().folder(Folder::Documents) / ".credentials";
    credentials.trySecretService = !headless;
    services.credentials = openCredentialStore(credentials, log);
    // Refers to the launcher object on the heap, not to the unique_ptr, so the reference stays
    // good when services is moved out to the caller. Replacing services.launcher later would leave
    // it dangling.
    services.mail = makeMailComposer(engine.files(), *services.launcher, log, post);
    services.browser = makeUrlOpener(*services.launcher, log);
    if (headless) services.notifier = std::make_unique<RecordingNotifier>(log);
    else services.notifier = makeDesktopNotifier(log, post);
    services.userTimers = makeSystemdUserTimers(log, post, "systemctl", !headless);
    if (!headless) services.viewer = makeFileViewer(*services.launcher, log, post);
    services.device = makeDesktopDevice(engine.config().device, log, [&engine] { engine.requestExit(); });
    services.busy = std::make_unique<BusyIndicator>(engine);
    services.background = std::make_unique<BackgroundWork>(post);
    return services;
}

}  // namespace engine
