#pragma once
// Whole-file reading, writing every byte and syncing a folder: the plain steps the replacing
// writer and the kept copies are made of.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The whole file; nothing when it cannot be opened or read (*error says why; empty when missing).
std::optional<std::string> readWholeFile(const std::filesystem::path& path, std::string* error = nullptr);
// All the bytes to an open file, going on after interruptions.
bool writeAllBytes(int fd, std::string_view bytes);
// Makes the folder's entries (new names, renames, removals) durable.
void syncFolder(const std::filesystem::path& folder);

}  // namespace engine
