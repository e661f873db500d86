#pragma once
// The journal's records on disk. Data files are named from a base name: blanks around it are
// removed, inner blanks become "_", and "_data.json" is added (".json" for data-only files, a
// mark that changes the name only). Every write is an atomic replace; a file that could not be
// read is moved aside before the first write over it, never silently lost.
#include <optional>
#include <string>
#include <vector>

#include "engine/services/files/files.h"
#include "toolkit/json.h"
#include "toolkit/toolkit_core.h"

namespace qv {

using engine::Folder;

// "indicators" -> "indicators_data.json"; with dataOnly "wendleDat_Mar" -> "wendleDat_Mar.json".
std::string dataFileName(const std::string& baseName, bool dataOnly);

// The decoded file, or nothing when it is missing or cannot be decoded (a damaged file is noted,
// see ToolkitCore::noteDamaged). A null followed by a comma reads as 0; a null ending a list or
// object reads as absent.
std::optional<Json> loadDataFile(ToolkitCore& QV, const std::string& baseName, Folder folder = Folder::Documents,
                                 bool dataOnly = false);

// Writes value as indented JSON, replacing the file. An empty base name shows the alert "Oops".
// True when the file was written; a failed write leaves the old file and is logged.
bool saveDataFile(ToolkitCore& QV, const std::string& baseName, const Json& value, Folder folder = Folder::Documents,
                  bool dataOnly = false);

// Several data files written at once, each an atomic replace of its own: the writes overlap, so
// their waits for the disk do too. A crash midway leaves every file whole, old or new. One flag
// per file, in the order given: true when it was written.
struct DataFile {
    std::string baseName;
    const Json* value = nullptr;
    bool dataOnly = false;  // named as by saveDataFile
};
std::vector<bool> saveDataFiles(ToolkitCore& QV, const std::vector<DataFile>& files, Folder folder = Folder::Documents);

// Copies the exact file name from one folder to the other, replacing it there. True when written.
bool copyFile(ToolkitCore& QV, const std::string& fileName, Folder from, Folder to);

// Writes a small record file of the documents folder whole (atomic replace), as the settings are
// written. True when written.
bool saveRecordFile(ToolkitCore& QV, const std::string& name, const std::string& bytes);

// The settings record lobal and the file "Defaults.json" (compact JSON), with what the journal
// keeps beside it (hooks.saveBesideSettings). True when both were written.
bool saveDefaults(ToolkitCore& QV);
// What the start-up found of the settings file.
enum class DefaultsFile {
    Missing,
    Read,  // its record, perhaps with broken bytes of text repaired
    Lost,  // there, but unreadable or damaged: nothing of it could be used
};
// Reads the settings file into lobal (once, at start-up), then fills the defaults.
DefaultsFile loadDefaults(ToolkitCore& QV);
// lobal becomes a map if it is none; every key of globalist that lobal lacks (or holds as null)
// is set from it. Present keys keep their value, whatever it is.
void setDefaults(ToolkitCore& QV);

}  // namespace qv
