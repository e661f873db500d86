#include "app/backup/dropbox_connection.h"

#include "app/app.h"
#include "app/backup/network.h"
#include "toolkit/dialogs.h"
#include "toolkit/saveload.h"

namespace app {

void connectDropBox(App& app) {
    app.QV.console("connecting to DB: ");
    if (!app.network || !app.network->DB) {
        qv::alert(app.QV, "No dropbox", "Connection to dropbox failed: this build of the journal has no Dropbox app key.");
        return;
    }
    app.network->DB->connect();
}

void dropboxRefused(App& app) {
    if (app.network && app.network->DB) app.network->DB->forgetToken();
    app.lobal["DBsetup"] = false;
    app.lobal["useDropBox"] = false;
    qv::saveDefaults(app.QV);
}

}  // namespace app
