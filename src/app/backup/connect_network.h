#pragma once
// Connects the journal's network module once per App when the platform's services are there: it
// fills the App's hooks and registers the backup, month-end and restore flows with the navigator.
namespace app {

class App;

// Makes the network module of app on its services (nothing without an engine or services).
void connectNetwork(App& app);

}  // namespace app
