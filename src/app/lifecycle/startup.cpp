// The start-up script: the steps run once per process, in this order.
#include "app/lifecycle/startup.h"

#include "app/journal/journal_start.h"
#include "app/lifecycle/daily_reminder.h"
#include "app/lifecycle/exit_and_restart.h"
#include "app/lifecycle/save_on_exit.h"
#include "app/screens/home.h"
#include "engine/engine.h"
#include "engine/render/pango_layouts.h"
#include "engine/services/device_facts.h"
#include "engine/services/native_services.h"
#include "toolkit/saveload.h"
#include "toolkit/text_utils.h"

namespace app {
namespace {

const char* yesNo(bool flag) { return flag ? "true" : "false"; }

// The unhandled-error handler: the report to the log service on devices when it is on, else the
// local alert. Both come with the network module; until then the error is logged.
void installErrorHandler(App& app) {
    if (!app.hasEngine()) return;
    app.engine().setUnhandledErrorHook([&app](const std::string& error) {
        const bool report = app.vars.LOGGLY && !app.QV.device.isSimulator && app.hooks.reportError;
        if (report)
            app.hooks.reportError(error);
        else if (app.hooks.showProgrammerError)
            app.hooks.showProgrammerError(error);
        else
            app.QV.log.line("ERROR: " + error);
    });
}

bool isDeveloperDevice(const App& app) {
    const std::string& id = app.QV.deviceInfo.deviceId;
    if (id.empty()) return false;
    for (const std::string& listed : app.build.developerDeviceIds)
        if (listed == id) return true;
    return false;
}

bool hasRealUser(const App& app) {
    const Json* realuser = qv::member(app.lobal, "realuser");
    return realuser && !realuser->is_null();
}

// The toolkit and the modules around it: steps 4 to 11.
void loadToolkit(App& app) {
    const qv::DefaultsFile settings = qv::loadDefaults(app.QV);
    loadLockFile(app.QV, app.lockFile);
    if (settings == qv::DefaultsFile::Lost)
        if (const std::string unknown = lockUnknownSentence(app.lockFile); !unknown.empty())
            app.QV.addToFileProblem(qv::Folder::Documents, app.QV.prefsFile, unknown);
    installErrorHandler(app);
    saveOnExit(app);
    app.BB.kov = isDeveloperDevice(app);
    app.QV.console("default appURL: " + app.BB.appURL);
    if (app.QV.device.isApple) app.BB.appURL = "zizerovevozad:authorizeDropbox";
    app.QV.console("appURL: " + app.BB.appURL);
}

// Steps 13 to 20: the device, the debug flag and Dropbox (the older colour names are upgraded with
// the month data).
void settleDevice(App& app) {
    const qv::DeviceFlags& device = app.QV.device;
    app.QV.console(std::string("device: ") + yesNo(device.isApple) + ":" + yesNo(device.isAndroid) + ":" +
                   yesNo(device.isSimulator));
    if (app.hooks.hideStatusBar) app.hooks.hideStatusBar();
    if (device.isMac) app.BB.INPUTFSIZE = 52;
    app.QV.seedRandom(static_cast<uint64_t>(app.QV.wall.epochSeconds()));
    if (!device.isSimulator && !hasRealUser(app) && !app.BB.kov) app.QV.DEBUG = false;
    if (qv::isSet(app.lobal, "useDropBox") && !device.isSimulator) {
        app.QV.console("connecting to DB in startup ");
        if (app.hooks.connectDropBox)
            app.hooks.connectDropBox();
        else
            app.QV.log.line("Dropbox is switched on, but this build has no Dropbox client yet");
    }
}

// Steps 34 to 42: developer devices, the settings button, the developer message and the screen.
void finishSetup(App& app) {
    if (app.BB.kov || app.QV.device.isSimulator) {
        app.QV.DEBUG = true;
        if (!app.QV.device.isSimulator) {
            const bool second = !app.build.secondDeveloperDeviceId.empty() &&
                                app.QV.deviceInfo.deviceId == app.build.secondDeveloperDeviceId;
            const std::string& alias = second ? app.build.secondDeveloperAlias : app.build.developerAlias;
            if (!alias.empty()) app.lobal["KOValias"] = alias;
        }
    }
    app.QV.console("UID: " + qv::str(app.lobal.value("UID", Json())));
    app.QV.console("realuser: " + qv::str(app.lobal.value("realuser", Json())));
    app.after(500, [&app] {
        if (app.hooks.fetchDevMessages) app.hooks.fetchDevMessages();
    });
    fillMissingColors(app);
    const engine::ScreenMetrics& screen = app.QV.QVvars;
    if (screen.modWid > 0 && app.hooks.hideHomeIndicator) app.hooks.hideHomeIndicator();
    app.QV.console("real height: " + std::to_string(app.QV.deviceInfo.pixelWidth));
    app.QV.console("time: " + app.now().hhmm());
    app.QV.console("device: " + qv::str(qv::numberJson(screen.HEXTRA)) + ":" + app.QV.deviceInfo.model);
    if (screen.HEXTRA < 60) app.QPERPAGE = 12;
}

}  // namespace

void runStartup(App& app) {
    removeLeftoverTemporaries(app);
    loadToolkit(app);
    loadIndicators(app);
    settleDevice(app);
    // The settings and the indicator list decide most of what the first screen shows: the font
    // set-up lays out those faces while the months are read, and the day's note's after.
    engine::warmUpFontFaces(firstScreenFaces(app));
    loadMonthData(app);
    finishSetup(app);
    engine::warmUpFontFaces(firstScreenFaces(app));
    restartWendle(app);
    app.QV.tellFileProblems();
}

std::shared_ptr<App> startJournal(engine::Engine& engine, const nlohmann::json& buildSettings,
                                  engine::NativeServices* services) {
    std::vector<std::string> problems;
    BuildSettings build = BuildSettings::fromJson(buildSettings, problems);
    for (const std::string& problem : problems) engine.log().line(problem);
    for (const std::string& off : build.servicesOff()) engine.log().line(off);
    auto app = std::make_shared<App>(engine, std::move(build));
    app->services = services;
    if (engine::Device* device = services ? services->device.get() : nullptr) {
        app->hooks.hideStatusBar = [device] { device->hideStatusBar(); };
        app->hooks.hideHomeIndicator = [device] { device->hideHomeIndicator(); };
    }
    if (services) app->QV.dialogs.busyIndicator = services->busy.get();
    connectModules(*app);
    runStartup(*app);
    startDailyReminder(*app);
    return app;
}

}  // namespace app
