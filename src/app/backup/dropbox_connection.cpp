/*
 * Starts the Dropbox client and, when connecting fails or the token is refused, clears and saves
 * the same two settings; only a failed connection also raises an alert here.
 */
#include "app/backup/dropbox_connection.h"

#include "app/app.h"
#include "app/backup/network.h"
#include "toolkit/dialogs.h"
#include "toolkit/saveload.h"

namespace app {

void connectDropBox(App& app) {
    app.QV.console("connecting to DB: ");
    if (!app.network || !app.network->DB) return dropboxConnectFailed(app, "this build of the journal has no Dropbox app key");
    app.network->DB->connect();
}

namespace {

void turnDropboxOff(App& app) {
    app.lobal["DBsetup"] = false;
    app.lobal["useDropBox"] = false;
    qv::saveDefaults(app.QV);
    // Sent last, so a listener finds both flags already cleared.
    if (app.hasEngine()) app.engine().dispatchEvent(kDropboxOffEvent);
}

}  // namespace

void dropboxConnectFailed(App& app, const std::string& reason) {
    turnDropboxOff(app);
    // The message adds its own full stop: "denied. " becomes "denied" here.
    std::string why = reason;
    while (!why.empty() && (why.back() == '.' || why.back() == ' ')) why.pop_back();
    qv::alert(app.QV, "No dropbox",
              "Connection to dropbox failed: " + why + ".\n\n\"Use Dropbox:\" is off again; turn it on in the settings to try once more.");
}

void dropboxRefused(App& app) {
    // Without this, the next connect would load the refused token again.
    if (app.network && app.network->DB) app.network->DB->forgetToken();
    turnDropboxOff(app);
}

}  // namespace app
