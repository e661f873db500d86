#pragma once
// The daily reminder while the journal runs: once a minute on the engine's clock (the headless
// runner's virtual clock too) it asks whether the reminder is due, and shows the desktop
// notification when today holds no entry yet and the lock is not shown.
namespace app {

class App;

// Starts the minute checks; they end with the App.
void startDailyReminder(App& app);
// After the user switched the reminder or changed its time: saves the settings, and installs
// (or removes) the systemd user timer that reminds while the journal is closed; where there is no
// systemd user instance an alert says so once, and the reminder works while the journal runs. A time already
// passed today waits for tomorrow: the user is in the journal now.
void reminderSwitched(App& app);
// Checks at once (also after the setting changed). True when it sent the notification.
bool checkDailyReminder(App& app);

}  // namespace app
