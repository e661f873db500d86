#pragma once
// The application events of the phone: suspend and exit save the settings, the indicator list and
// the current and previous month; resume reloads the months and shows the home screen; an open
// with the app's URL carrying a Dropbox answer goes to the Dropbox client; notifications are
// logged.
#include <string>

#include "app/app.h"
#include "engine/scene/events.h"

namespace app {

// Registers the application-event handler and the notification handler (the app-wide event
// "notification") on the App's engine, once. Nothing happens without an engine.
void saveOnExit(App& app);

// The event record as the log and the Dropbox client see it: {"type": "applicationSuspend" ...,
// "url": ...} (url only for an open with URL).
Json appEventRecord(const engine::AppEvent& event);

// The handler of one application event.
void onSystemEvent(App& app, const engine::AppEvent& event);
// Resume: the journal's data reloaded (reloadJournal), the delayed usage record and developer
// message, then the home scene.
void resumeJournal(App& app);

// The notification handler, given {"name", "url", "custom"} (each optional).
void onNotification(App& app, const Json& notification);

}  // namespace app
