#pragma once
// The journal's side of the Dropbox client (custom_dropBox): connecting with the app's
// settings, and what a refused token turns off.
#include <string>

namespace app {

class App;

// Logs "connecting to DB: " and connects the client: a stored token makes it ready at once,
// none starts the browser authorisation. Called at start-up when Dropbox is on and by the
// settings' "Use Dropbox:" switch.
void connectDropBox(App& app);

// Connecting failed (no app key in the build, access denied on Dropbox's page, a sign-in port
// taken, a refused code): "Use Dropbox:" goes back off, and the alert "No dropbox" says why.
void dropboxConnectFailed(App& app, const std::string& reason);

// The app-wide event sent whenever the journal turns "Use Dropbox:" off by itself, so an open
// settings panel shows the switch off and hides the reload row.
inline constexpr const char* kDropboxOffEvent = "dropboxOff";

// Dropbox refused the journal's token: the stored tokens are deleted, DBsetup and useDropBox are
// cleared (the user turns "Use Dropbox:" on again to reconnect) and the settings are written.
void dropboxRefused(App& app);

}  // namespace app
