/*
 * Reads and writes the toolkit's files: JSON data files, raw records and the settings held in
 * QV.lobal. Every save asks mayReplace first, then replaces the file and reports the outcome to
 * QV. Reads report files that are unreadable or damaged, and that record is what later saves are
 * checked against. Loading settings ends by filling gaps from QV.globalist, so QV.lobal is usable
 * whatever the file held.
 */
#include "toolkit/saveload.h"

#include <thread>

#include "toolkit/json_codec.h"
#include "toolkit/text_utils.h"

namespace qv {
namespace {

// Asks before touching the file, so a refusal leaves it as it was. When mayReplace fills keep,
// replace receives it and gives back in keptAs the name that replaced() is told.
bool writeReplacing(ToolkitCore& QV, Folder folder, const std::string& name, const std::string& bytes) {
    std::optional<engine::KeepAside> keep;
    if (!QV.mayReplace(folder, name, keep)) {
        QV.noteSaveRefused();
        return false;
    }
    std::string error, keptAs;
    if (!QV.files.replace(folder, name, bytes, keep ? &*keep : nullptr, &keptAs, &error)) {
        QV.noteSaveFailed(folder, name, error);
        return false;
    }
    QV.replaced(folder, name, keptAs);
    QV.noteSaved(folder, name);
    // The folder takes files again: what it refused before follows now.
    QV.retryFailedSaves();
    return true;
}

// Reads the file; one that is there but cannot be read is noted, so nothing writes over it.
std::optional<std::string> readNoting(ToolkitCore& QV, Folder folder, const std::string& name) {
    std::string error;
    std::optional<std::string> text = QV.files.read(folder, name, &error);
    // No text with an empty error means the file is simply not there, which is not noted.
    if (!text && !error.empty()) QV.noteUnreadable(folder, name, error);
    return text;
}

}  // namespace

// "My Notes" becomes "My_Notes_data.json", or "My_Notes.json" with dataOnly.
std::string dataFileName(const std::string& baseName, bool dataOnly) {
    std::string name = trim(baseName);
    for (char& c : name)
        if (c == ' ') c = '_';
    return name + (dataOnly ? ".json" : "_data.json");
}

std::optional<Json> loadDataFile(ToolkitCore& QV, const std::string& baseName, Folder folder, bool dataOnly) {
    const std::string name = dataFileName(baseName, dataOnly);
    QV.console("loading file: " + name);
    const std::optional<std::string> text = readNoting(QV, folder, name);
    if (!text) {
        QV.console("could not load data file: " + name);
        return std::nullopt;
    }
    bool repaired = false;
    // With this rule [1,null,3] loads as [1,0,3] and [1,null] as [1]. A repaired value is still
    // returned, though the file is noted as damaged.
    std::optional<Json> value = decodeJsonRepairing(*text, NullRule::ZeroBeforeComma, &repaired);
    if (!value)
        QV.noteDamaged(folder, name, "not JSON the journal can decode");
    else if (repaired)
        QV.noteDamaged(folder, name, "some of its texts hold bytes that are not valid UTF-8", true);
    else
        QV.noteReadable(folder, name);
    return value;
}

bool saveDataFile(ToolkitCore& QV, const std::string& baseName, const Json& value, Folder folder, bool dataOnly) {
    if (baseName.empty()) {
        QV.alert("Oops", "Filename missing for data file save");
        return false;
    }
    return writeReplacing(QV, folder, dataFileName(baseName, dataOnly), encodeIndented(value));
}

// The result lines up with files by index. An entry without a name or value, or one refused by
// mayReplace, stays false and does not stop the others.
std::vector<bool> saveDataFiles(ToolkitCore& QV, const std::vector<DataFile>& files, Folder folder) {
    // Names, damaged copies set aside and encoding stay on this thread; only the writes run beside it.
    std::vector<bool> written(files.size(), false);
    // These are sized once, before any thread starts, since the writers hold references into them
    // and a resize would move the elements.
    std::vector<std::string> names(files.size()), bytes(files.size()), keptAs(files.size()), errors(files.size());
    std::vector<std::optional<engine::KeepAside>> keeps(files.size());
    // Chars rather than vector<bool>, which packs its flags into shared words: threads setting
    // neighbouring flags would race.
    std::vector<char> ready(files.size(), 0), done(files.size(), 0);
    for (size_t i = 0; i < files.size(); ++i) {
        if (files[i].baseName.empty() || !files[i].value) continue;
        names[i] = dataFileName(files[i].baseName, files[i].dataOnly);
        if (!QV.mayReplace(folder, names[i], keeps[i])) {
            QV.noteSaveRefused();
            continue;
        }
        bytes[i] = encodeIndented(*files[i].value);
        ready[i] = 1;
    }
    std::vector<std::thread> writers;
    for (size_t i = 0; i < files.size(); ++i)
        if (ready[i])
            writers.emplace_back([&QV, &names, &bytes, &keeps, &keptAs, &errors, &done, folder, i] {
                done[i] = QV.files.replace(folder, names[i], bytes[i], keeps[i] ? &*keeps[i] : nullptr, &keptAs[i], &errors[i]);
            });
    // All writers must finish before their results are read and before the local vectors they
    // refer to are destroyed.
    for (std::thread& writer : writers) writer.join();
    bool anyWritten = false, anyFailed = false;
    for (size_t i = 0; i < files.size(); ++i) {
        written[i] = done[i] != 0;
        if (!ready[i]) continue;
        if (written[i]) {
            QV.replaced(folder, names[i], keptAs[i]);
            QV.noteSaved(folder, names[i]);
            anyWritten = true;
        } else {
            QV.noteSaveFailed(folder, names[i], errors[i]);
            anyFailed = true;
        }
    }
    // The folder takes files again: what it refused before follows now.
    if (anyWritten && !anyFailed) QV.retryFailedSaves();
    return written;
}

// Copies the bytes without decoding them, so even a file that is not valid JSON arrives unchanged.
// A missing source gives false.
bool copyFile(ToolkitCore& QV, const std::string& fileName, Folder from, Folder to) {
    const std::optional<std::string> bytes = readNoting(QV, from, fileName);
    if (!bytes) return false;
    return writeReplacing(QV, to, fileName, *bytes);
}

bool saveRecordFile(ToolkitCore& QV, const std::string& name, const std::string& bytes) {
    return writeReplacing(QV, Folder::Documents, name, bytes);
}

bool saveDefaults(ToolkitCore& QV) {
    QV.log.line("saving defaults");
    // Runs before the write and outside the && below, so a failing hook does not keep the settings
    // from being written. No hook counts as success.
    const bool besideSaved = !QV.hooks.saveBesideSettings || QV.hooks.saveBesideSettings();
    return writeReplacing(QV, Folder::Documents, QV.prefsFile, encodeCompact(QV.lobal)) && besideSaved;
}

DefaultsFile loadDefaults(ToolkitCore& QV) {
    QV.log.line("loading state");
    // Cleared first, so no setting from before the load survives a missing or damaged file.
    QV.lobal = Json::object();
    const std::optional<std::string> text = readNoting(QV, Folder::Documents, QV.prefsFile);
    if (!text) {
        // Tells a file that is there but could not be read (Lost) from one that never existed
        // (Missing); readNoting has just made the note this asks about.
        const bool unreadable = QV.isUnreadable(Folder::Documents, QV.prefsFile);
        if (!unreadable) QV.log.line("defaults file not found");
        setDefaults(QV);
        return unreadable ? DefaultsFile::Lost : DefaultsFile::Missing;
    }
    bool repaired = false;
    // Nulls are kept here because setDefaults treats a null setting as absent and gives it its
    // default.
    std::optional<Json> value = decodeJsonRepairing(*text, NullRule::Keep, &repaired);
    if (!value)
        QV.noteDamaged(Folder::Documents, QV.prefsFile, "not JSON");
    else if (!value->is_object())
        QV.noteDamaged(Folder::Documents, QV.prefsFile, "not a settings record");
    else if (repaired)
        QV.noteDamaged(Folder::Documents, QV.prefsFile, "some of its texts hold bytes that are not valid UTF-8", true);
    const bool read = value && value->is_object();
    if (read) QV.lobal = std::move(*value);
    // Must follow the move above, as it only fills what the loaded record lacks.
    setDefaults(QV);
    return read ? DefaultsFile::Read : DefaultsFile::Lost;
}

// Fills top-level keys only. With defaults {"a":5,"b":1}, a record {"a":null,"b":0} becomes
// {"a":5,"b":0}: null is replaced, while zero, false and empty text stay. A nested object that is
// present is not merged with its default.
void setDefaults(ToolkitCore& QV) {
    if (!QV.lobal.is_object()) QV.lobal = Json::object();
    if (!QV.globalist.is_object()) return;
    for (auto it = QV.globalist.begin(); it != QV.globalist.end(); ++it) {
        const Json* present = member(QV.lobal, it.key());
        if (!present || present->is_null()) QV.lobal[it.key()] = it.value();
    }
}

}  // namespace qv
