#include "toolkit/saveload.h"

#include <thread>

#include "toolkit/json_codec.h"
#include "toolkit/text_utils.h"

namespace qv {
namespace {

bool writeReplacing(ToolkitCore& QV, Folder folder, const std::string& name, const std::string& bytes) {
    if (!QV.setAsideIfDamaged(folder, name)) {
        QV.noteSaveRefused();
        return false;
    }
    std::string error;
    if (!QV.files.write(folder, name, bytes, &error)) {
        QV.noteSaveFailed(folder, name, error);
        return false;
    }
    QV.noteSaved(folder, name);
    // The folder takes files again: what it refused before follows now.
    QV.retryFailedSaves();
    return true;
}

// Reads the file; one that is there but cannot be read is noted, so nothing writes over it.
std::optional<std::string> readNoting(ToolkitCore& QV, Folder folder, const std::string& name) {
    std::string error;
    std::optional<std::string> text = QV.files.read(folder, name, &error);
    if (!text && !error.empty()) QV.noteUnreadable(folder, name, error);
    return text;
}

}  // namespace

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
    std::optional<Json> value = decodeJson(*text, NullRule::ZeroBeforeComma);
    if (!value)
        QV.noteDamaged(folder, name, "not JSON the journal can decode");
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

std::vector<bool> saveDataFiles(ToolkitCore& QV, const std::vector<DataFile>& files, Folder folder) {
    // Names, damaged copies set aside and encoding stay on this thread; only the writes run beside it.
    std::vector<bool> written(files.size(), false);
    std::vector<std::string> names(files.size()), bytes(files.size());
    std::vector<char> ready(files.size(), 0), done(files.size(), 0);
    for (size_t i = 0; i < files.size(); ++i) {
        if (files[i].baseName.empty() || !files[i].value) continue;
        names[i] = dataFileName(files[i].baseName, files[i].dataOnly);
        if (!QV.setAsideIfDamaged(folder, names[i])) continue;
        bytes[i] = encodeIndented(*files[i].value);
        ready[i] = 1;
    }
    std::vector<std::thread> writers;
    for (size_t i = 0; i < files.size(); ++i)
        if (ready[i])
            writers.emplace_back([&QV, &names, &bytes, &done, folder, i] { done[i] = QV.files.write(folder, names[i], bytes[i]); });
    for (std::thread& writer : writers) writer.join();
    for (size_t i = 0; i < files.size(); ++i) {
        written[i] = done[i] != 0;
        if (ready[i] && !written[i]) QV.log.line("could not write " + names[i]);
    }
    return written;
}

bool copyFile(ToolkitCore& QV, const std::string& fileName, Folder from, Folder to) {
    const std::optional<std::string> bytes = readNoting(QV, from, fileName);
    if (!bytes) return false;
    return writeReplacing(QV, to, fileName, *bytes);
}

bool saveDefaults(ToolkitCore& QV) {
    QV.log.line("saving defaults");
    return writeReplacing(QV, Folder::Documents, QV.prefsFile, encodeCompact(QV.lobal));
}

void loadDefaults(ToolkitCore& QV) {
    QV.log.line("loading state");
    QV.lobal = Json::object();
    const std::optional<std::string> text = readNoting(QV, Folder::Documents, QV.prefsFile);
    if (!text) {
        if (!QV.isUnreadable(Folder::Documents, QV.prefsFile)) QV.log.line("defaults file not found");
    } else if (std::optional<Json> value = decodeJson(*text, NullRule::Keep); value && value->is_object()) {
        QV.lobal = std::move(*value);
    } else {
        QV.noteDamaged(Folder::Documents, QV.prefsFile, value ? "not a settings record" : "not JSON");
    }
    setDefaults(QV);
}

void setDefaults(ToolkitCore& QV) {
    if (!QV.lobal.is_object()) QV.lobal = Json::object();
    if (!QV.globalist.is_object()) return;
    for (auto it = QV.globalist.begin(); it != QV.globalist.end(); ++it) {
        const Json* present = member(QV.lobal, it.key());
        if (!present || present->is_null()) QV.lobal[it.key()] = it.value();
    }
}

}  // namespace qv
