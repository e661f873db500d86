#pragma once
// The Dropbox backup (sendDataToWebnDB) and the month-end check (saveOn30).
//
// A backup uploads, one after the other, the indicator list, an archive of the month files (and
// the graph pictures), and every month file of the year that holds a recorded entry and changed
// since the last successful backup (the first backup: all of them) to the app's Dropbox folder.
// It counts as done only when every upload was answered with success (HTTP 200); then what was
// sent is remembered, saved30 is set and "Data sent to dropbox." shown. Anything else stops the
// chain and says why in an alert; an archive that could not be made stops it before any upload.
// A failure that may pass (the network, Dropbox failing, a token renewal that could not be made)
// keeps the access and tries again at the next backup or on the home screen a minute later.
namespace app {

class App;

// Runs a backup (a second one while one runs is refused with an alert). Returns true.
bool sendDataToWebnDB(App& app);

// The month-end check: on the last day of the month, with Dropbox on and no backup since the
// last check on another day, shows "Saving data" and starts a backup; on other days clears
// saved30. Sets isSaving, which only a successful backup clears.
void saveOn30(App& app);

// Developer mode's copy of the month data to the maker's server: the current month, and the
// previous month once per month.
void postMonthData(App& app);

}  // namespace app
