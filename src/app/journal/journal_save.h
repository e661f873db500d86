#pragma once
// The journal's writes at suspend and exit, the reload at resume, and the second try of a file a
// save could not write.
namespace app {

struct JournalState;

// The writes of suspend and exit: settings, indicator list, current and previous month.
// True when everything was written (savedOnSuspend keeps the answer, unsavedMonths the months).
bool saveEverything(JournalState& app);

// The data side of a resume: MONTH to the current month; after a failed save, the save again
// first, and the months reloaded only when it now succeeds (else memory is kept); the year check,
// DIV from the clock, and the analysis readiness measured when not yet ready.
void reloadJournal(JournalState& app);

// Lets the toolkit write a file that a save could not write again from the record memory holds
// (settings, indicator list, a month); the start-up connects it.
void connectSaveRetry(JournalState& app);

}  // namespace app
