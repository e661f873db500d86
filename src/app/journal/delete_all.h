#pragma once
// "Delete all data": every value and note the user recorded goes, with every copy the journal
// made of them (the year check's archive, copies kept aside when a file was damaged or replaced,
// what the mail export, the report and the backup left in the temporary folder), and the graph
// header, which may hold the user's name. The indicator list and the other settings stay.
#include <string>
#include <vector>

namespace app {

struct JournalState;

struct DeleteAllResult {
    // The files that still hold entries because they could be neither emptied nor removed, each
    // as "NAME" in the folder "PATH"; nothing of them is reported as deleted.
    std::vector<std::string> notDeleted;
    bool settingsSaved = true;
    bool complete() const { return notDeleted.empty(); }
};

// Each month stays as an empty month of the same divisions (start times, names, year stamp) in
// memory and in its file; a month file that cannot be emptied (unreadable, or the write fails) is
// removed instead. A month whose file can be neither keeps its data in memory too, so the screen
// never shows less than the disk holds. The settings record is written.
DeleteAllResult deleteAllData(JournalState& app);

}  // namespace app
