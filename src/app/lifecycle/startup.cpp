// The start-up script: the steps run once per process, in this order.
#include "app/lifecycle/startup.h"

#include "app/journal/day_lists.h"
#include "app/journal/month_data.h"
#include "app/journal/time_slots.h"
#include "app/lifecycle/exit_and_restart.h"
#include "app/lifecycle/save_on_exit.h"
#include "engine/engine.h"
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

// Keeps the definitions that are records with a text name. A file holding anything else is noted
// as damaged, so the next write of the list keeps the file as it was.
std::optional<Json> usableIndicators(App& app, const Json& stored) {
    const std::string file = qv::dataFileName("indicators", false);
    if (!stored.is_array()) {
        app.QV.noteDamaged(qv::Folder::Documents, file, "not a list of indicators");
        return std::nullopt;
    }
    Json list = Json::array();
    for (const Json& definition : stored) {
        const Json* name = qv::member(definition, "name");
        if (name && name->is_string())
            list.push_back(definition);
        else
            app.QV.noteDamaged(qv::Folder::Documents, file, "an entry that is not an indicator");
    }
    return list;
}

void loadIndicators(App& app) {
    if (std::optional<Json> stored = qv::loadDataFile(app.QV, "indicators")) {
        if (std::optional<Json> list = usableIndicators(app, *stored)) {
            app.QV.console("found indic");
            app.dailyIndicators = std::move(*list);
            return;
        }
    }
    app.dailyIndicators = starterIndicators();
    qv::saveDataFile(app.QV, "indicators", app.dailyIndicators);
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
    qv::loadDefaults(app.QV);
    installErrorHandler(app);
    saveOnExit(app);
    app.BB.kov = isDeveloperDevice(app);
    app.QV.console("default appURL: " + app.BB.appURL);
    if (app.QV.device.isApple) app.BB.appURL = "zizerovevozad:authorizeDropbox";
    app.QV.console("appURL: " + app.BB.appURL);
}

// Steps 13 to 20: the device, the older colour names, the debug flag and Dropbox.
void settleDevice(App& app) {
    const qv::DeviceFlags& device = app.QV.device;
    app.QV.console(std::string("device: ") + yesNo(device.isApple) + ":" + yesNo(device.isAndroid) + ":" +
                   yesNo(device.isSimulator));
    if (Json* colors = qv::member(app.lobal, "colors"); colors && colors->is_object())
        if (colors->contains("notes") && !colors->contains("notesText")) (*colors)["notesText"] = (*colors)["notes"];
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

// Step 32: no note is kept for a day after today.
void clearLaterNotes(App& app) {
    Json* division = findDivision(app.BB.didata, app.BB.MONTH, app.BB.DIV);
    Json* notes = division ? qv::member(*division, "notes") : nullptr;
    if (!notes || !notes->is_array()) return;
    for (size_t day = static_cast<size_t>(app.today()) + 1; day <= notes->size(); ++day) {
        (*notes)[day - 1] = "";
        app.QV.console("notes del: " + std::to_string(day));
    }
}

// Step 33: month files that only the temporary folder holds are copied into the documents
// folder.
void copyTemporaryMonths(App& app) {
    const std::string current = qv::dataFileName(monthBaseName(app.currentMonth()), true);
    const std::string previous = qv::dataFileName(monthBaseName(getPrevMonth(app.currentMonth())), true);
    for (const std::string& file : {current, previous}) {
        const bool inDocuments = app.QV.files.exists(qv::Folder::Documents, file);
        const bool inTemporary = app.QV.files.exists(qv::Folder::Temporary, file);
        if (file == current && !inDocuments) app.QV.console("does not have current: " + file);
        if (file == current && inTemporary) app.QV.console("has temp current: " + file);
        if (!inDocuments && inTemporary) qv::copyFile(app.QV, file, qv::Folder::Temporary, qv::Folder::Documents);
    }
}

// Steps 21 to 33: the month data.
void loadMonthData(App& app) {
    app.NUMDAY = app.today();
    app.QV.console("month, curMonth: " + app.BB.MONTH + ":" + qv::str(app.lobal.value("curMonth", Json())));
    rescuePreviousMonth(app);
    // Rescued copies go in before the months load, so memory holds them and the next save keeps
    // them rather than writing the unrescued month over them.
    copyTemporaryMonths(app);
    upgradeColors(app);
    loadAllMonths(app);
    app.BB.DIV = getTimeSlot(app, app.BB.TIMEDIVS);
    ensureDivision(app.BB.didata, app.BB.MONTH, app.BB.DIV);
    if (!qv::isSet(app.lobal, "UID")) firstStart(app);
    if (findOldestNonZero(app, app.dailyIndicators) > 9) app.BB.correlationReady = true;
    try {
        wendleCorrectKeys(app);
    } catch (const std::exception& e) {
        app.QV.log.line(std::string("normalising the shown month failed: ") + e.what());
    }
    checkDateCurrent(app);
    clearLaterNotes(app);
}

// What killed writes left behind, before anything is written: only the atomic writer's own
// temporary files, only in the journal's folders.
void removeLeftoverTemporaries(App& app) {
    engine::Files& files = app.QV.files;
    int removed = files.removeLeftoverTemporaries(qv::Folder::Documents) +
                  files.removeLeftoverTemporaries(qv::Folder::Temporary) +
                  engine::removeLeftoverTemporariesIn(files.folder(qv::Folder::Documents) / kArchiveFolder);
    if (removed > 0) app.QV.log.line("removed " + std::to_string(removed) + " temporary files left by interrupted saves");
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

void firstStart(App& app) {
    app.lobal["UID"] = app.QV.fetchUID("FF");
    Json& division = ensureDivision(app.BB.didata, app.BB.MONTH, app.BB.DIV);
    forEachDefinition(app.dailyIndicators, [&](Json&, const std::string& name) {
        Json& list = division[name];
        list = asDayList(list);
        if (list.size() > static_cast<size_t>(std::max(app.NUMDAY, 0)))
            list.erase(list.begin() + std::max(app.NUMDAY, 0), list.end());
    });
    app.lobal["shortTitle"] = true;
    qv::saveDefaults(app.QV);
}

void rescuePreviousMonth(App& app) {
    const std::string base = monthBaseName(getPrevMonth(app.currentMonth()));
    std::optional<Json> documents;
    if (qv::isSet(app.lobal, "UID")) documents = qv::loadDataFile(app.QV, base, qv::Folder::Documents, true);
    bool holdsData = false;
    if (documents && documents->is_object())
        for (const auto& member : documents->items())
            if (member.value().is_array() && member.value().size() > 3) holdsData = true;
    if (app.today() >= 4 || holdsData || qv::isSet(app.lobal, "patchedJune")) return;
    if (app.QV.DEBUG) app.QV.console("file to copy: " + base);
    if (std::optional<Json> rescued = qv::loadDataFile(app.QV, base, qv::Folder::Temporary, true)) {
        app.QV.console("saving data: ");
        const std::string file = qv::dataFileName(base, true);
        // The copy may be older than the file it replaces: that file is kept aside, not lost.
        if (app.QV.files.exists(qv::Folder::Documents, file))
            app.QV.noteReplaced(qv::Folder::Documents, file, "the start-up rescue of last month");
        qv::saveDataFile(app.QV, base, *rescued, qv::Folder::Documents, true);
    }
    app.lobal["patchedJune"] = true;
}

void upgradeColors(App& app) {
    Json* colors = qv::member(app.lobal, "colors");
    if (!colors || !colors->is_object()) return;
    for (const std::string& name : app.BB.colorOrder)
        if (Json* value = qv::member(*colors, name); value && value->is_string())
            *value = Json{{"R", *value}};
}

void fillMissingColors(App& app) {
    Json* colors = qv::member(app.lobal, "colors");
    // A colour record of another kind cannot be read; the starter colours take its place.
    if (!colors || !colors->is_object()) colors = &(app.lobal["colors"] = Json::object());
    for (const std::string& name : app.BB.colorOrder)
        if (!qv::member(*colors, name)) (*colors)[name] = app.BB.defaultColors[name];
}

void runStartup(App& app) {
    removeLeftoverTemporaries(app);
    loadToolkit(app);
    loadIndicators(app);
    settleDevice(app);
    loadMonthData(app);
    finishSetup(app);
    restartWendle(app);
    app.QV.tellUnreadable();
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
    return app;
}

}  // namespace app
