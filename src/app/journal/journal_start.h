#pragma once
// The journal's data at start-up, the steps in the order the start-up runs them: the leftovers of
// interrupted saves, the indicator list, the month data (with the rescue of last month and the
// colour upgrade), and the starter colours.
namespace app {

struct JournalState;

// Removes what killed writes left behind: only the atomic writer's temporary files, only in the
// journal's folders (documents, temporary, the archive).
void removeLeftoverTemporaries(JournalState& app);

// The indicator list from its file; a missing or unusable file gives the starter list, written.
void loadIndicators(JournalState& app);

// The month data: NUMDAY to today, the rescue of last month, temporary-only month files copied
// in, the colour upgrade, every month loaded, the division of the present time, the first start,
// the analysis readiness, the normalised keys, the year check and no note after today.
void loadMonthData(JournalState& app);

// The first start of an installation: a UID made by fetchUID("FF"), the current division's day
// lists cut to NUMDAY, shortTitle set, and the settings file written.
void firstStart(JournalState& app);

// The one-time rescue of last month's file from the temporary folder in the first three days of a
// month (sets patchedJune whether or not anything was copied).
void rescuePreviousMonth(JournalState& app);

// The colour records of an older release: notes -> notesText, a bare hex text -> {"R": text}.
void upgradeColors(JournalState& app);
// Every colour name lacking in colors gets its starter colour.
void fillMissingColors(JournalState& app);

}  // namespace app
