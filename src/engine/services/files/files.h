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
    // The whole file, or nothing when it is missing or unreadable.
    std::optional<std::string> read(Folder f, std::string_view name) const;
    // Atomic replace: temporary file in the same folder, fsync, rename, fsync of the folder.
    // On failure the old file is untouched and false is returned.
    bool write(Folder f, std::string_view name, std::string_view bytes);
    // True when the file is gone afterwards (also when it never existed).
    bool remove(Folder f, std::string_view name);
    // Copies the bytes unchanged, replacing the target atomically.
    bool copy(Folder from, std::string_view fromName, Folder to, std::string_view toName);
    // Renames within a folder, refusing to replace an existing target.
    bool renameNoReplace(Folder f, std::string_view fromName, std::string_view toName);

    // Test hook: when set, write() fails just before its rename, as a crash there would.
    void failBeforeRenameForTest(bool fail) { failBeforeRename_ = fail; }

private:
    std::filesystem::path documents_;
    std::filesystem::path temporary_;
    bool failBeforeRename_ = false;
};

// Atomic replace of any path; the building block of Files::write.
bool atomicWriteFile(const std::filesystem::path& path, std::string_view bytes, bool failBeforeRename = false);
// Renames a file within its folder, refusing to replace an existing target; the folder is synced.
bool renamePathNoReplace(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace engine
