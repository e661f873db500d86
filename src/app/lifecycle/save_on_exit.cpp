/*
 * Ties the engine's application events to saving, reloading and the Dropbox answer. saveOnExit
 * registers two listeners; onSystemEvent turns each event into a JSON record, logs a shortened
 * copy and then acts on the event type. Suspend and exit save everything, resume rebuilds the
 * journal from its files, and an opened address is passed on only if it looks like a Dropbox
 * answer.
 */
#include "app/lifecycle/save_on_exit.h"

#include <algorithm>
#include <vector>

#include "app/journal/journal_save.h"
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
    // The bare scheme is 17 characters long, so webURL needs at least 18 to count. Without this an
    // empty webURL would match every address, because an empty prefix is found at position 0.
    return app.vars.webURL.size() > std::string("zizerovevozad:///").size() && url.rfind(app.vars.webURL, 0) == 0;
}

// The record as the log may show it: an address loses its query and fragment, which can carry
// a one-time code or a token.
Json loggableRecord(const Json& record) {
    // Works on a copy, because the full record is still needed by openWithUrl after logging.
    Json shown = record;
    if (Json* url = qv::member(shown, "url"); url && url->is_string()) {
        const std::string text = url->get<std::string>();
        const size_t cut = text.find_first_of("?#");
        // For example "a?code=7#b" becomes "a?...", and "a#b" becomes "a?..." too; an address with
        // neither mark stays whole.
        if (cut != std::string::npos) *url = text.substr(0, cut) + "?...";
    }
    return shown;
}

void openWithUrl(App& app, const Json& record) {
    if (!mentionsDropboxAnswer(app, record)) return;
    app.QV.console("authorizing Dropbox");
    // The record is captured by value: the caller's local is gone when the 50 ms are over.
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

void resumeJournal(App& app) {
    // Reloaded before restartWendle below, so the home scene is built from the fresh data. The two
    // delayed calls run later, the developer message at 500 ms and the record at 1200 ms.
    reloadJournal(app);
    app.after(1200, [&app] {
        if (app.hooks.sendRecord) app.hooks.sendRecord();
    });
    app.after(500, [&app] {
        if (app.hooks.fetchDevMessages) app.hooks.fetchDevMessages();
    });
    restartWendle(app);
    app.QV.tellFileProblems();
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
    // The key is looked up first because operator[] on a const object must not be given a missing
    // key; without "foo" a null value is logged.
    if (const Json* custom = qv::member(notification, "custom"); custom && custom->is_object())
        app.QV.console(qv::str(qv::member(*custom, "foo") ? (*custom)["foo"] : Json()));
}

void saveOnExit(App& app) {
    // Stands before the engine check, so it also happens for an App without an engine.
    connectSaveRetry(app);
    if (!app.hasEngine()) return;
    engine::Engine& engine = app.engine();
    // Both handlers hold app by reference and must not outlive it; their ids are kept in
    // engineListeners.
    app.engineListeners.push_back(engine.addAppListener([&app](const engine::AppEvent& e) { onSystemEvent(app, e); }));
    app.engineListeners.push_back(
        engine.addEventListener("notification", [&app](const nlohmann::json& n) { onNotification(app, Json(n)); }));
}

}  // namespace app
