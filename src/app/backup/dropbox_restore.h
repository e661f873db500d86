#pragma once
// The restore from Dropbox (reloadAllData): the indicator list and up to eleven month files are
// downloaded one at a time, and only when all of them came in sound do they replace the
// journal's files, each replaced file kept aside as NAME.replaced-<time>. A file Dropbox does not
// have (409 path/not_found) is a miss, and four misses in a row end the walk; any other failure
// stops the restore with an alert and replaces nothing.
namespace app {

class App;

// Runs a restore. Returns true.
bool reloadAllData(App& app);

}  // namespace app
