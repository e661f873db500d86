#include "app/lifecycle/save_on_exit.h"

#include <algorithm>
#include <vector>

#include "app/journal/month_data.h"
#include "app/journal/time_slots.h"
#include "app/lifecycle/exit_and_restart.h"
#include "engine/engine.h"
#include "toolkit/json_codec.h"
#include "toolkit/saveload.h"
#include "toolkit/text_utils.h"

namespace app {
namespace {

bool mentionsDropboxAnswer(const App& app, const Json& record) {
    const std::string recordText = qv::encodeCompact(record);
    if (recordText.find("authorizeDropbox") != std::string::npos || recordText.find("access_token") != std::string::npos)
        return true;
    // The app's own URL-scheme address comes back with the code in its query.
    const std::string url = qv::textOr(qv::member(record, "url"), "");
    return app.vars.webURL.size() > std::string("zizerovevozad:///").size() && url.rfind(app.vars.webURL, 0) == 0;
}

// The record as the log may show it: an address loses its query and fragment, which can carry
// a one-time code or a token.
Json loggableRecord(const Json& record) {
    Json shown = record;
    if (Json* url = qv::member(shown, "url"); url && url->is_string()) {
        const std::string text = url->get<std::string>();
        const size_t cut = text.find_first_of("?#");
        if (cut != std::string::npos) *url = text.substr(0, cut) + "?...";
    }
    return shown;
}

void openWithUrl(App& app, const Json& record) {
    if (!mentionsDropboxAnswer(app, record)) return;
    app.QV.console("authorizing Dropbox");
    app.after(50, [&app, record] {
        if (app.hooks.authorizeDropbox)
            app.hooks.authorizeDropbox(record);
        else
            app.QV.log.line("a Dropbox answer arrived, but no Dropbox client is connected: it is dropped");
    });
}

}  // namespace

Json appEventRecord(const engine::AppEvent& event) {
    Json record = Json::object();
    record["type"] = engine::appEventName(event.type);
    if (event.type == engine::AppEventType::OpenUrl) record["url"] = event.url;
    return record;
}

namespace {

// Writes the settings, the indicator list and each month (one not in memory adds nothing).
bool writeJournal(App& app, const std::vector<std::string>& months) {
    bool ok = qv::saveDefaults(app.QV);
    for (const std::string& month : months) ok = saveWholeMonth(app, app.dailyIndicators, month) && ok;
    return ok;
}

}  // namespace

bool saveEverything(App& app) {
    const std::string current = app.currentMonth();
    std::vector<std::string> months{current, getPrevMonth(current)};
    bool ok = writeJournal(app, months);
    // Other files an earlier save could not write get their next try now too.
    ok = app.QV.retryFailedSaves() && ok;
    app.savedOnSuspend = ok;
    app.unsavedMonths = ok ? std::vector<std::string>{} : std::move(months);
    if (!ok) app.QV.log.line("not everything could be saved; the data stay in memory");
    return ok;
}

void resumeJournal(App& app) {
    app.BB.MONTH = app.currentMonth();
    // Reloading over a failed save would throw away what only memory holds: write it first, and
    // keep memory as it is while the files still cannot take it.
    if (!app.savedOnSuspend) {
        std::vector<std::string> months = app.unsavedMonths;
        for (const std::string& month : {app.BB.MONTH, getPrevMonth(app.BB.MONTH)})
            if (std::find(months.begin(), months.end(), month) == months.end()) months.push_back(month);
        if (writeJournal(app, months)) {
            app.savedOnSuspend = true;
            app.unsavedMonths.clear();
            app.QV.log.line("resume: what the suspend could not save is saved now");
        } else {
            app.QV.log.line("resume: the data still cannot be saved; the months are not reloaded, memory is kept");
        }
    }
    if (app.savedOnSuspend) {
        loadAllMonths(app);
    } else if (!qv::member(app.BB.didata, app.BB.MONTH)) {
        // The month turned while the phone was put away: the new month comes from its file (or
        // starts empty) and every month memory holds stays as memory has it.
        Json kept = std::move(app.BB.didata);
        loadAllMonths(app);
        for (auto it = kept.begin(); it != kept.end(); ++it) app.BB.didata[it.key()] = std::move(it.value());
    }
    // The months may have come back from their files: the year check runs before anything shows.
    checkDateCurrent(app);
    app.BB.DIV = getTimeSlot(app, app.BB.TIMEDIVS);
    if (!app.BB.correlationReady) {
        const int longest = findOldestNonZero(app, app.dailyIndicators);
        app.QV.console("LONG: " + std::to_string(longest));
        if (longest > 9) app.BB.correlationReady = true;
    }
    app.after(1200, [&app] {
        if (app.hooks.sendRecord) app.hooks.sendRecord();
    });
    app.after(500, [&app] {
        if (app.hooks.fetchDevMessages) app.hooks.fetchDevMessages();
    });
    restartWendle(app);
    app.QV.tellUnreadable();
}

void onSystemEvent(App& app, const engine::AppEvent& event) {
    const Json record = appEventRecord(event);
    app.QV.console("SYSTEM EVENT: " + qv::encodeCompact(loggableRecord(record)));
    switch (event.type) {
        case engine::AppEventType::Suspend:
            app.QV.console("suspending and canceling popup");
            app.BB.DIV.clear();  // chosen again from the clock on return
            saveEverything(app);
            break;
        case engine::AppEventType::Exit:
            app.BB.DIV.clear();
            app.QV.console("exiting");
            saveEverything(app);
            break;
        case engine::AppEventType::Resume: resumeJournal(app); break;
        case engine::AppEventType::OpenUrl: openWithUrl(app, record); break;
    }
}

void onNotification(App& app, const Json& notification) {
    const Json* url = qv::member(notification, "url");
    app.QV.console("notification: " + qv::textOr(qv::member(notification, "name"), "nil") + ":" +
                   (url && !url->is_null() ? qv::str(*url) : std::string("nil")));
    if (const Json* custom = qv::member(notification, "custom"); custom && custom->is_object())
        app.QV.console(qv::str(qv::member(*custom, "foo") ? (*custom)["foo"] : Json()));
}

void connectSaveRetry(App& app) {
    app.QV.hooks.resave = [&app](qv::Folder folder, const std::string& name) {
        if (folder != qv::Folder::Documents) return false;
        if (name == app.QV.prefsFile) return qv::saveDefaults(app.QV);
        if (name == qv::dataFileName("indicators", false))
            return qv::saveDataFile(app.QV, "indicators", app.dailyIndicators);
        const std::string prefix = monthBaseName(""), suffix = ".json";
        if (name.size() == prefix.size() + 3 + suffix.size() && name.rfind(prefix, 0) == 0) {
            const std::string month = name.substr(prefix.size(), 3);
            if (const Json* record = qv::member(app.BB.didata, month))
                return qv::saveDataFile(app.QV, monthBaseName(month), *record, qv::Folder::Documents, true);
        }
        // Nothing in memory writes this file any more: it waits no longer.
        app.QV.noteSaved(folder, name);
        return true;
    };
}

void saveOnExit(App& app) {
    connectSaveRetry(app);
    if (!app.hasEngine()) return;
    engine::Engine& engine = app.engine();
    app.engineListeners.push_back(engine.addAppListener([&app](const engine::AppEvent& e) { onSystemEvent(app, e); }));
    app.engineListeners.push_back(
        engine.addEventListener("notification", [&app](const nlohmann::json& n) { onNotification(app, Json(n)); }));
}

}  // namespace app
