/*
 * Turns the engine's application events into saving, reloading and Dropbox work. saveOnExit
 * registers the two listeners; onSystemEvent then sends suspend and exit to saveEverything, resume
 * to resumeJournal and an opened URL to openWithUrl. Saving clears app.BB.DIV and resuming fills
 * it again from the current time slot, so that field stays empty between the two. Hook calls are
 * put off with app.after and look up their hook when the delay ends, so a hook that isn't set is
 * passed over.
 */
#include "app/save_on_exit.h"

#include "app/month_data.h"
#include "app/startup.h"
#include "app/time_slots.h"
#include "engine/engine.h"
#include "toolkit/json_codec.h"
#include "toolkit/saveload.h"
#include "toolkit/text_utils.h"

namespace app {
namespace {

bool mentionsDropboxAnswer(const std::string& recordText) {
    return recordText.find("authorizeDropbox") != std::string::npos ||
           recordText.find("access_token") != std::string::npos;
}

void openWithUrl(App& app, const Json& record) {
    if (!mentionsDropboxAnswer(qv::encodeCompact(record))) return;
    app.QV.console("authorizing Dropbox");
    // The record is captured by copy because onSystemEvent's local one is gone when the delay
    // ends.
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

bool saveEverything(App& app, const std::string& logLine) {
    app.BB.DIV.clear();
    app.QV.console(logLine);
    bool ok = qv::saveDefaults(app.QV);
    const std::string current = app.currentMonth();
    // The save stands left of && so that it runs even after an earlier failure; with ok first,
    // failed defaults would skip both months.
    ok = saveWholeMonth(app, app.dailyIndicators, current) && ok;
    ok = saveWholeMonth(app, app.dailyIndicators, getPrevMonth(current)) && ok;
    app.savedOnSuspend = ok;
    if (!ok) app.QV.log.line("not everything could be saved; the data stay in memory");
    return ok;
}

void resumeJournal(App& app) {
    // The month is read again because the date may have moved on while suspended.
    app.BB.MONTH = app.currentMonth();
    loadAllMonths(app);
    app.BB.DIV = getTimeSlot(app, app.BB.TIMEDIVS);
    if (!app.BB.correlationReady) {
        const int longest = findOldestNonZero(app, app.dailyIndicators);
        app.QV.console("LONG: " + std::to_string(longest));
        // Nine is still too short and ten is enough. The flag is only ever raised here, and once
        // it is set the search is skipped.
        if (longest > 9) app.BB.correlationReady = true;
    }
    app.after(1200, [&app] {
        if (app.hooks.sendRecord) app.hooks.sendRecord();
    });
    app.after(500, [&app] {
        if (app.hooks.fetchDevMessages) app.hooks.fetchDevMessages();
    });
    restartWendle(app);
}

void onSystemEvent(App& app, const engine::AppEvent& event) {
    const Json record = appEventRecord(event);
    app.QV.console("SYSTEM EVENT: " + qv::encodeCompact(record));
    switch (event.type) {
        case engine::AppEventType::Suspend: saveEverything(app, "suspending and canceling popup"); break;
        case engine::AppEventType::Exit: saveEverything(app, "exiting"); break;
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

void saveOnExit(App& app) {
    // Without an engine nothing is registered.
    if (!app.hasEngine()) return;
    engine::Engine& engine = app.engine();
    app.engineListeners.push_back(engine.addAppListener([&app](const engine::AppEvent& e) { onSystemEvent(app, e); }));
    app.engineListeners.push_back(
        engine.addEventListener("notification", [&app](const nlohmann::json& n) { onNotification(app, Json(n)); }));
}

}  // namespace app
