/*
 * Keeps a second copy of the lock's switch and code beside the settings, together with the run of
 * wrong codes and the end of its rest. Loading can switch the lock on in the settings record but
 * never off, so it has to follow the loading of the settings. Saving goes the other way, copying
 * switch and code out of that record. The rest functions are plain arithmetic on the count and
 * touch no state.
 */
#include "app/journal/lock_file.h"

#include <algorithm>

#include "toolkit/json_codec.h"
#include "toolkit/saveload.h"

namespace app {
namespace {

constexpr int kCodesPerRest = 5;
constexpr int64_t kFirstRestMs = 30'000, kLongestRestMs = 300'000;

bool holdsLock(const Json& record) { return qv::isSet(record, "uselock"); }

}  // namespace

void loadLockFile(qv::ToolkitCore& QV, LockFile& lockFile) {
    lockFile = {};
    std::string error;
    const std::optional<std::string> text = QV.files.read(qv::Folder::Documents, kLockFileName, &error);
    if (!text) {
        lockFile.found = error.empty() ? LockFile::Found::Missing : LockFile::Found::Damaged;
        // There but unreadable: told, and not written over while the journal runs.
        if (!error.empty())
            QV.noteUnreadable(qv::Folder::Documents, kLockFileName, error,
                              "Until it can be read, wrong codes typed at the lock are counted in memory only.");
        return;
    }
    const std::optional<Json> record = qv::decodeJson(*text, qv::NullRule::Keep);
    if (!record || !record->is_object()) {
        lockFile.found = LockFile::Found::Damaged;
        QV.noteDamaged(qv::Folder::Documents, kLockFileName, "not a lock record");
        return;
    }
    lockFile.found = LockFile::Found::Read;
    // A member that is absent or no whole number leaves its default of 0 and does not make the
    // file count as damaged; a negative count becomes 0.
    if (const Json* count = qv::member(*record, "wrongCodes"); count && count->is_number_integer())
        lockFile.wrongCodes = std::max(0, count->get<int>());
    if (const Json* ends = qv::member(*record, "restEnds"); ends && ends->is_number_integer())
        lockFile.restEndsEpochSeconds = ends->get<int64_t>();
    // A file with the lock off changes nothing, so a lock switched on in the settings stays on.
    if (!holdsLock(*record)) return;
    if (!holdsLock(QV.lobal)) QV.log.line("the lock file holds the lock on: it stays on");
    QV.lobal["uselock"] = true;
    const Json* code = qv::member(*record, "unlPIN");
    // The lock file's code only fills a gap; a code already in the settings is never replaced.
    if (!qv::member(QV.lobal, "unlPIN") && code && !code->is_null()) QV.lobal["unlPIN"] = *code;
}

bool saveLockFile(qv::ToolkitCore& QV, const LockFile& lockFile) {
    Json record = {{"uselock", holdsLock(QV.lobal)}, {"wrongCodes", lockFile.wrongCodes},
                   {"restEnds", lockFile.restEndsEpochSeconds}};
    if (const Json* code = qv::member(QV.lobal, "unlPIN")) record["unlPIN"] = *code;
    return qv::saveRecordFile(QV, kLockFileName, qv::encodeCompact(record));
}

std::string lockUnknownSentence(const LockFile& lockFile) {
    const std::string consequence =
        ", so the journal cannot tell whether a PIN was required, and it opened without one. If you used a PIN, "
        "switch \"Require PIN:\" on again in Settings.";
    switch (lockFile.found) {
    case LockFile::Found::Read: return "";
    case LockFile::Found::Missing:
        return std::string("No lock file (\"") + kLockFileName + "\") was found beside the settings file" + consequence;
    case LockFile::Found::Damaged:
        return std::string("The lock file beside it (\"") + kLockFileName + "\") could not be read either" + consequence;
    }
    return "";
}

int64_t restEarnedBy(int wrongCodes) {
    // Only the code that completes a group of five earns a rest: 10 gives 60,000 ms, while 11
    // gives 0 here but still 60,000 from restInForceAfter.
    if (wrongCodes < kCodesPerRest || wrongCodes % kCodesPerRest != 0) return 0;
    return restInForceAfter(wrongCodes);
}

int64_t restInForceAfter(int wrongCodes) {
    int64_t rest = 0;
    // Counts of 5, 10, 15 and 20 give 30, 60, 120 and 240 seconds; 25 would give 480 and is held
    // to 300. The loop stops at that limit, so a huge count costs no more than five turns.
    for (int count = kCodesPerRest; count <= wrongCodes && rest < kLongestRestMs; count += kCodesPerRest)
        rest = rest == 0 ? kFirstRestMs : std::min(2 * rest, kLongestRestMs);
    return rest;
}

}  // namespace app
