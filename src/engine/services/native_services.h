#pragma once
// The platform's native services, made together for one engine. The shell makes them once, after
// the engine and before the app, and destroys them before the engine. Headless and window runs
// differ only here: headless, helper programs are not started (the launch is logged) and secrets
// stay in the documents folder's private file rather than the desktop's keyring.
#include <functional>
#include <memory>

#include "engine/widgets/busy_indicator.h"
#include "engine/services/background_work.h"
#include "engine/services/credentials/credential_store.h"
#include "engine/services/device_facts.h"
#include "engine/engine.h"
#include "engine/services/http/http_client.h"
#include "engine/services/http/loopback_listener.h"
#include "engine/services/launcher.h"
#include "engine/services/mail/mail_composer.h"
#include "engine/services/notifications/notifier.h"
#include "engine/services/user_timers/user_timers.h"
#include "engine/services/browser/file_viewer.h"
#include "engine/services/browser/url_opener.h"
#include "engine/services/zip/zip_service.h"

namespace engine {

struct NativeServices {
    // Declared first: the mail composer and the URL opener use it until they are gone.
    std::unique_ptr<Launcher> launcher;
    std::unique_ptr<ZipService> zip;
    std::unique_ptr<HttpClient> http;
    std::unique_ptr<LoopbackListener> loopback;  // the browser sign-in's answer
    std::unique_ptr<CredentialStore> credentials;
    std::unique_ptr<MailComposer> mail;
    std::unique_ptr<UrlOpener> browser;
    std::unique_ptr<Notifier> notifier;  // headless: recorded, for the runner's dump
    std::unique_ptr<UserTimers> userTimers;  // headless: units written, systemctl only logged
    // Brings the window forward (the window shell sets it; empty headless).
    std::function<void()> bringForward;
    std::unique_ptr<FileViewer> viewer;  // the window only: null headless
    std::unique_ptr<Device> device;
    std::unique_ptr<BusyIndicator> busy;
    std::unique_ptr<BackgroundWork> background;  // pictures and files prepared beside the loop
};

// Device facts come from engine.config().device (see readDeviceFacts).
NativeServices makeNativeServices(Engine& engine, bool headless);

}  // namespace engine
