#pragma once
// The journal's network module: the Dropbox client (DB) with the app's settings, the maker's
// server and the log service (comm), and the backup and restore in progress. Connected once per
// App when the platform's services are there; it fills the App's hooks and registers the
// backup, month-end and restore flows with the navigator.
#include <memory>

#include "app/journal/backup_rules.h"
#include "engine/scene/display.h"
#include "toolkit/comm.h"
#include "toolkit/dropbox.h"

namespace app {

class App;
struct BackupRun;
struct RestoreRun;

struct Network {
    std::unique_ptr<qv::DropboxClient> DB;  // null when the build has no Dropbox app key
    std::unique_ptr<qv::Comm> comm;
    std::shared_ptr<BackupRun> backup;      // the backup in progress, or null
    std::shared_ptr<RestoreRun> restore;    // the restore in progress, or null
    engine::GroupPtr savingAlert;           // the month-end "Saving data" alert while it is up
};

// The Dropbox settings of a build: hosts as base addresses, the app key and the redirect.
qv::DropboxSettings dropboxSettingsOf(const App& app);

// Makes the network module of app on its services (nothing without an engine or services).
void connectNetwork(App& app);

// Developer mode: realuser is present in the settings.
bool developerMode(const App& app);

}  // namespace app
