#pragma once
// The journal's side of the Dropbox client (custom_dropBox): connecting with the app's
// settings, and what a refused token turns off.
namespace app {

class App;

// Logs "connecting to DB: " and connects the client: a stored token makes it ready at once,
// none starts the browser authorisation. Called at start-up when Dropbox is on and by the
// settings' "Use Dropbox:" switch.
void connectDropBox(App& app);

// Dropbox refused the journal's token: the stored tokens are deleted, DBsetup and useDropBox are
// cleared (the user turns "Use Dropbox:" on again to reconnect) and the settings are written.
void dropboxRefused(App& app);

}  // namespace app
