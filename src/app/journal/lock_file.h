#pragma once
// The lock's own small file beside the settings file, "lock.json" (readable by the user only, as
// every file the journal writes): the lock's switch and code, written each time the settings are,
// so a damaged or lost settings file cannot open a locked journal; and the wrong codes typed in a
// row with the end of the rest they earned, written at each wrong code, so quitting does not end
// a rest.
#include <cstdint>
#include <string>

#include "toolkit/toolkit_core.h"

namespace app {

using qv::Json;

inline constexpr const char* kLockFileName = "lock.json";

struct LockFile {
    enum class Found { Missing, Damaged, Read };
    Found found = Found::Missing;      // what the start-up found
    int wrongCodes = 0;                // typed in a row since the last right code
    int64_t restEndsEpochSeconds = 0;  // on the wall clock; 0 when no rest was earned
};

// At start-up, after the settings: a lock switched on in either file holds. The code is the
// settings file's when it holds one, else the lock file's.
void loadLockFile(qv::ToolkitCore& QV, LockFile& lockFile);
// Writes the lock file from the settings record and lockFile, atomically. True when written.
bool saveLockFile(qv::ToolkitCore& QV, const LockFile& lockFile);
// For the alert that tells of a damaged settings file: when no lock file could say whether the
// lock was on, a sentence that says so; else empty.
std::string lockUnknownSentence(const LockFile& lockFile);

// The rest a run of wrong codes earns, in milliseconds: after every fifth wrong code in a row
// 30 s, doubled for each further five, at most 5 minutes; 0 for a count that is no multiple of 5.
int64_t restEarnedBy(int wrongCodes);
// The longest rest in force after this many wrong codes (that of its last multiple of five).
int64_t restInForceAfter(int wrongCodes);

}  // namespace app
