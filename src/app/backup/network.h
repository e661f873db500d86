#pragma once
// The journal's network module: the Dropbox client (DB) with the app's settings, the maker's
// server and the log service (comm), and the backup and restore in progress (connect_network.h makes it).
#include <cstdint>
#include <memory>
#include <optional>

#include "app/backup/dropbox_client.h"
#include "app/backup/reporting.h"
#include "app/journal/backup_rules.h"
#include "engine/scene/display.h"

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
    std::optional<int64_t> backupRetryAtMs; // a failed backup is tried again from then on
};

// The Dropbox settings of a build: hosts as base addresses, the app key and the redirect.
qv::DropboxSettings dropboxSettingsOf(const App& app);

// Developer mode: realuser is present in the settings.
bool developerMode(const App& app);

}  // namespace app
