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
// The writes of suspend and exit: settings, indicator list, current and previous month.
// True when everything was written (savedOnSuspend keeps the answer, unsavedMonths the months).
bool saveEverything(App& app);
// Resume: MONTH to the current month; after a failed save, the save again first, and the months
// reloaded only when it now succeeds (else memory is kept); DIV from the clock, readiness measured
// when not yet ready, the delayed usage record and developer message, then the home scene.
void resumeJournal(App& app);

// Lets the toolkit write a file that a save could not write again from the record memory holds
// (settings, indicator list, a month); saveOnExit connects it.
void connectSaveRetry(App& app);

// The notification handler, given {"name", "url", "custom"} (each optional).
void onNotification(App& app, const Json& notification);

}  // namespace app
