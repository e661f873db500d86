#pragma once
// The app's two private folders, with whole-file operations. Every replacing write is atomic:
// a reader sees the old file or the new one, never half of either, whatever the moment of a crash.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class Folder { Documents, Temporary };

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

    bool exists(Folder f, std::string_view name) const;
    // The whole file, or nothing when it is missing or unreadable. With error, a file that is
    // there but cannot be read sets *error to the reason ("Permission denied"); a missing file
    // leaves it empty.
    std::optional<std::string> read(Folder f, std::string_view name, std::string* error = nullptr) const;
    // Atomic replace: temporary file in the same folder, fsync, rename, fsync of the folder.
    // On failure the old file is untouched, false is returned and *error (when given) says why.
    bool write(Folder f, std::string_view name, std::string_view bytes, std::string* error = nullptr);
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

    // Removes what killed atomic writes left in the folder: files named as the writer names its
    // temporary files ("." + name + ".tmp" + digits), nothing else. Returns how many went.
    int removeLeftoverTemporaries(Folder f);

    // Test hook: when set, write() fails just before its rename, as a crash there would.
    void failBeforeRenameForTest(bool fail) { failBeforeRename_ = fail; }
    // Test hooks: writes fail with this errno (0: they do not), as on a full or read-only disk;
    // reads of this name fail as a file the program may not read would (root reads anything).
    void failWritesForTest(int errnum) { failWrites_ = errnum; }
    void refuseReadsForTest(std::string name) { refusedRead_ = std::move(name); }

private:
    std::filesystem::path documents_;
    std::filesystem::path temporary_;
    bool failBeforeRename_ = false;
    int failWrites_ = 0;
    std::string refusedRead_;
};

// Whether a file name is one of the atomic writer's temporary files.
bool isLeftoverTemporaryName(std::string_view name);
// removeLeftoverTemporaries for any folder.
int removeLeftoverTemporariesIn(const std::filesystem::path& folder);

// Atomic replace of any path; the building block of Files::write. *error (when given) gets the
// reason of a failure.
bool atomicWriteFile(const std::filesystem::path& path, std::string_view bytes, bool failBeforeRename = false,
                     std::string* error = nullptr);
// Renames a file within its folder, refusing to replace an existing target; the folder is synced.
bool renamePathNoReplace(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace engine
