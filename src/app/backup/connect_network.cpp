/*
 * Builds the App's Network, with a Dropbox client when the build is set up for one and a Comm for
 * server and log traffic, then points the App's hooks and three navigator panels at them. The
 * callbacks hold the App by reference and look up its records when they run, so they act on the
 * data of that moment.
 */
#include "app/backup/connect_network.h"

#include "app/app.h"
#include "app/backup/dropbox_backup.h"
#include "app/backup/dropbox_connection.h"
#include "app/backup/dropbox_restore.h"
#include "app/backup/network.h"
#include "app/build_settings.h"
#include "app/journal/time_slots.h"
#include "engine/services/native_services.h"
#include "toolkit/saveload.h"

namespace app {

namespace {

void connectDropboxClient(App& app, Network& net, engine::NativeServices& services) {
    // Leaving here keeps net.DB null and the authorizeDropbox hook empty; the backup tests DB
    // before it uses it.
    if (app.build.dropboxAppKey.empty() || app.build.dropboxRedirect.empty() || !services.http) return;
    net.DB = std::make_unique<qv::DropboxClient>(
        app.QV, dropboxSettingsOf(app),
        qv::DropboxServices{services.http.get(), services.credentials.get(), services.browser.get(), services.loopback.get()});
    net.DB->onReady = [&app] { app.lobal["DBsetup"] = true; };
    net.DB->onAuthorizationFailed = [&app](const std::string& reason) { dropboxConnectFailed(app, reason); };
    app.hooks.authorizeDropbox = [&app](const Json& event) {
        if (app.network && app.network->DB) app.network->DB->authorizeDropbox(event);
    };
}

void connectComm(App& app, Network& net, engine::NativeServices& services) {
    qv::CommSettings settings;
    settings.serverBase = BuildSettings::baseAddress(app.build.serverHost);
    settings.devMessageFolder = app.build.devMessageFolder;
    settings.logServiceUrl = app.build.logServiceUrl;
    settings.gameApp = app.vars.gameApp;
    settings.appName = app.vars.appName.empty() ? app.vars.app : app.vars.appName;
    net.comm = std::make_unique<qv::Comm>(app.QV, settings, services.http.get());
    net.comm->isSimulator = [&app] { return app.QV.device.isSimulator; };
    net.comm->developerMode = [&app] { return developerMode(app); };
    // The hooks below hold this bare pointer and do not own the Comm: it lives as long as
    // app.network keeps this Network, so replacing the Network means setting these hooks again.
    qv::Comm* comm = net.comm.get();
    app.hooks.fetchDevMessages = [comm] { comm->fetchDevMessages(); };
    app.hooks.logglyLog = [comm](const std::string& message) { comm->logglyLog(message); };
    app.hooks.reportError = [comm](const std::string& error) { comm->stackErrorHandler(error); };
    app.hooks.showProgrammerError = [comm](const std::string& error) { comm->developmentHandler(error); };
    // Counts at the time of the call: 3 divisions and 12 indicators give "NUMDIVS:3:NUMINDIC:12".
    app.hooks.sendRecord = [&app, comm] {
        comm->sendEvent("RECORD", qv::textOr(qv::member(app.lobal, "UID"), ""),
                        "NUMDIVS:" + std::to_string(orderedDivisions(app.lobal).size()) +
                            ":NUMINDIC:" + std::to_string(app.dailyIndicators.size()));
    };
}

}  // namespace

void connectNetwork(App& app) {
    if (!app.hasEngine() || !app.services) return;
    auto net = std::make_shared<Network>();
    app.network = net;
    connectDropboxClient(app, *net, *app.services);
    // Without an app key the switch still answers: the alert says the build has none.
    app.hooks.connectDropBox = [&app] { connectDropBox(app); };
    connectComm(app, *net, *app.services);
    // Registered even when no Dropbox client was made, as sendDataToWebnDB then answers with an
    // alert instead of starting a backup.
    app.nav.addPanel(screen::backup, [&app](const Json&) { sendDataToWebnDB(app); });
    app.nav.addPanel(screen::monthEndBackup, [&app](const Json&) { saveOn30(app); });
    app.nav.addPanel(screen::reload, [&app](const Json&) { reloadAllData(app); });
}

}  // namespace app
