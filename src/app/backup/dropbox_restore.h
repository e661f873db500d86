#pragma once
// The restore from Dropbox (reloadAllData): the indicator list and the file of every month of the
// year are downloaded one at a time; a month Dropbox has no file of (409 path/not_found) is taken
// from the newest dated backup archive when that holds it. Each file is checked whole; one that
// fails is not used and is named in the alert. Once every answer is in, the sound files replace
// the journal's, each replaced file kept aside as NAME.replaced-<time>. A failure of the
// connection or of Dropbox stops the restore with an alert and replaces nothing.
namespace app {

class App;

// Runs a restore. Returns true.
bool reloadAllData(App& app);

}  // namespace app
