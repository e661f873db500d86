#pragma once
// The app's two private folders, with whole-file operations. Every replacing write is atomic:
// a reader sees the old file or the new one, never half of either, whatever the moment of a crash.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/services/files/file_bytes.h"
#include "engine/services/files/kept_copies.h"

namespace engine {

enum class Folder { Documents, Temporary };

// The steps of replacing a file, in order. A kill between any two leaves the file's name holding
// the old content or the new, never nothing:
//   Begin      nothing done yet
//   Staged     the new content written and synced beside the file, under a temporary name
//   KeptAside  the old file linked aside under its kept name (only when it is kept)
//   Renamed    the new file renamed over the name
//   Synced     the folder synced: the replacement survives a power cut
enum class SwapStep { Begin, Staged, KeptAside, Renamed, Synced };

// Test hook of a swap: called after each step with the file's path; true stops the swap right
// there, leaving every file as a kill at that moment would.
using SwapStop = std::function<bool(SwapStep step, const std::filesystem::path& path)>;

class Files {
public:
    // Both folders are created (mode 0700) when missing.
    Files(std::filesystem::path documents, std::filesystem::path temporary);

    // The XDG data and cache folders of the app ("$XDG_DATA_HOME/rozazed", "$XDG_CACHE_HOME/rozazed").
    static std::filesystem::path defaultDocuments();
    static std::filesystem::path defaultTemporary();

    const std::filesystem::path& folder(Folder f) const;
    // Full path of a file; nothing when name is not a plain file name (empty, ".", "..", or has a slash).
    std::optional<std::filesystem::path> pathOf(Folder f, std::string_view name) const;
    // pathOf for a file about to be written: the temporary folder, which the system may empty or
    // remove at any time, is made again when it is missing. Any thread.
    std::optional<std::filesystem::path> pathToWrite(Folder f, std::string_view name) const;

    bool exists(Folder f, std::string_view name) const;
    // The whole file, or nothing when it is missing or unreadable. With error, a file that is
    // there but cannot be read sets *error to the reason ("Permission denied"); a missing file
    // leaves it empty.
    std::optional<std::string> read(Folder f, std::string_view name, std::string* error = nullptr) const;
    // Atomic replace: temporary file in the same folder, fsync, rename, fsync of the folder.
    // On failure the old file is untouched, false is returned and *error (when given) says why.
    bool write(Folder f, std::string_view name, std::string_view bytes, std::string* error = nullptr);
    // write() that first keeps the file it replaces aside (see replaceFile), when keep is given and
    // the file holds other bytes. *keptAs gets the copy's name ("" when none was made).
    bool replace(Folder f, std::string_view name, std::string_view bytes, const KeepAside* keep, std::string* keptAs,
                 std::string* error = nullptr);
    // Keeps the file as it is now beside it (see keepCopy); the file stays. The copy's name, or
    // nothing when there is no such file or it could not be kept (*error says why).
    std::optional<std::string> keepCopy(Folder f, std::string_view name, const KeepAside& keep, std::string* error = nullptr);
    // True when the file is gone afterwards (also when it never existed).
    bool remove(Folder f, std::string_view name);
    // Copies the bytes unchanged, replacing the target atomically.
    bool copy(Folder from, std::string_view fromName, Folder to, std::string_view toName);
    // Renames within a folder, refusing to replace an existing target.
    bool renameNoReplace(Folder f, std::string_view fromName, std::string_view toName);
    // Writes a new file into the folder `subfolder` of f (made when missing), never over a file
    // that is there: when name is taken, "-2", "-3", ... go before its last extension. Written
    // whole or not at all. The name written, or nothing (*error says why).
    std::optional<std::string> writeNewInSubfolder(Folder f, std::string_view subfolder, std::string_view name,
                                                   std::string_view bytes, std::string* error = nullptr);

    // Removes what killed atomic writes left in the folder and every folder inside it: files named
    // as the writer names its temporary files ("." + name + ".tmp" + digits), nothing else.
    // Returns how many went.
    int removeLeftoverTemporaries(Folder f);

    // Test hook: when set, write() fails just before its rename, as a crash there would.
    void failBeforeRenameForTest(bool fail) { failBeforeRename_ = fail; }
    // Test hooks: writes fail with this errno (0: they do not), as on a full or read-only disk;
    // reads of this name fail as a file the program may not read would (root reads anything).
    void failWritesForTest(int errnum) { failWrites_ = errnum; }
    void refuseReadsForTest(std::string name) { refusedRead_ = std::move(name); }
    // Test hook: every swap of these folders asks stop after each step (see SwapStop).
    void stopSwapsForTest(SwapStop stop) { swapStop_ = std::move(stop); }

private:
    std::filesystem::path documents_;
    std::filesystem::path temporary_;
    bool failBeforeRename_ = false;
    int failWrites_ = 0;
    std::string refusedRead_;
    SwapStop swapStop_;
};

// Whether a file name is one of the atomic writer's temporary files.
bool isLeftoverTemporaryName(std::string_view name);
// removeLeftoverTemporaries for any folder.
int removeLeftoverTemporariesIn(const std::filesystem::path& folder);

// The one way a file is replaced (every write of Files goes through it). The new bytes are written
// and synced beside the file; when keep is given and the file there holds other bytes, the file is
// linked aside under its kept name (keepCopy; *keptAs gets it); then the new file is renamed over
// the name and the folder is synced. At no moment is the name missing. When keep is given and the
// file already holds the bytes, nothing is written. On failure the file is as it was and *error
// says why.
struct ReplaceOptions {
    const KeepAside* keep = nullptr;
    std::string* keptAs = nullptr;
    std::string* error = nullptr;
    bool failBeforeRename = false;  // test hook: fail as a crash before the rename would, cleaning up
    const SwapStop* stop = nullptr;  // test hook
};
bool replaceFile(const std::filesystem::path& path, std::string_view bytes, const ReplaceOptions& options = {});

// replaceFile without keeping the old file. *error (when given) gets the reason of a failure.
bool atomicWriteFile(const std::filesystem::path& path, std::string_view bytes, bool failBeforeRename = false,
                     std::string* error = nullptr);

// Renames a file within its folder, refusing to replace an existing target; the folder is synced.
bool renamePathNoReplace(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace engine
