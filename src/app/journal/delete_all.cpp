#include "app/journal/delete_all.h"

#include <filesystem>
#include <optional>
#include <set>

#include "app/journal/journal_state.h"
#include "app/journal/month_data.h"
#include "app/journal/report_rules.h"
#include "app/journal/time_slots.h"
#include "engine/services/files/kept_copies.h"
#include "engine/services/mail/outgoing_mail_name.h"
#include "toolkit/saveload.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// ---- The names of the copies ---------------------------------------------------------------
// Every name a copy of the user's entries can have, in one place.

bool startsWith(const std::string& name, const std::string& prefix) { return name.rfind(prefix, 0) == 0; }

std::string monthFileName(const std::string& month) { return qv::dataFileName(monthBaseName(month), true); }

// In the documents folder: the copies of the month files and of the settings file (the graph
// header, the lock's digest) kept aside when they were damaged or replaced. The indicator list's
// copies stay with it.
std::set<std::string> keptCopiesOfEntries(const JournalState& app, const fs::path& documents) {
    std::vector<std::string> originals{app.QV.prefsFile};
    for (const std::string& month : app.BB.months) originals.push_back(monthFileName(month));
    std::set<std::string> copies;
    for (const std::string& original : originals)
        for (const char* label : {engine::kDamagedLabel, engine::kReplacedLabel})
            for (std::string& copy : engine::keptCopiesOf(documents, original, label)) copies.insert(std::move(copy));
    return copies;
}

// In the year check's archive folder: the months it kept before emptying them.
bool isArchivedMonth(const std::string& name) {
    return startsWith(name, monthBaseName("")) || engine::isLeftoverTemporaryName(name);
}

// In the temporary folder: month copies, pictures, archives and spreadsheets (all named from
// the month file), the reports, the mail message, and any write of them cut short.
bool isExportLeftover(const std::string& name) {
    return startsWith(name, monthBaseName("")) || startsWith(name, kReportNamePrefix) ||
           name == engine::kOutgoingMailName || engine::isLeftoverTemporaryName(name);
}

// ---- Removing --------------------------------------------------------------------------------

std::string named(const fs::path& folder, const std::string& name) {
    return "\"" + name + "\" in the folder \"" + folder.string() + "\"";
}

bool removePath(const fs::path& path) {
    std::error_code error;
    fs::remove(path, error);
    return !fs::exists(fs::symlink_status(path, error));
}

// Removes the files of folder that match; the ones that stay are added to notDeleted.
template <typename Matches>
void removeMatching(JournalState& app, const fs::path& folder, Matches matches, DeleteAllResult& result) {
    std::error_code error;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (matches(entry.path().filename().string())) names.push_back(entry.path().filename().string());
    for (const std::string& name : names) {
        if (removePath(folder / name)) continue;
        app.QV.log.line("delete all: could not remove " + (folder / name).string());
        result.notDeleted.push_back(named(folder, name));
    }
}

// ---- Months ----------------------------------------------------------------------------------

// What a division record keeps when its data go: when it starts, its name and the year stamp.
bool isDivisionFrame(const std::string& key) { return key == "startDiv" || key == "timeDivName" || key == "datyear"; }

Json emptiedMonth(const Json& month) {
    Json out = Json::object();
    for (auto it = month.begin(); it != month.end(); ++it) {
        if (!isDivisionKey(it.key()) || !it.value().is_object()) {
            // Neither a division nor a record: nothing of it can be shown again, so it goes.
            continue;
        }
        Json division = Json::object();
        for (auto m = it.value().begin(); m != it.value().end(); ++m)
            if (isDivisionFrame(m.key())) division[m.key()] = m.value();
        out[it.key()] = std::move(division);
    }
    return out;
}

// The month emptied in its file; a file that cannot be emptied goes whole. Memory follows disk.
void deleteMonth(JournalState& app, const std::string& month, DeleteAllResult& result) {
    const std::string file = monthFileName(month);
    const bool onDisk = app.QV.files.exists(qv::Folder::Documents, file);
    const Json* held = qv::member(app.BB.didata, month);
    std::optional<Json> record;
    if (held) record = *held;
    else if (onDisk) record = checkPrevMonths(app, month);
    if (!record && !onDisk) return;
    std::optional<Json> emptied;
    if (record) emptied = emptiedMonth(*record);
    if (emptied && qv::saveDataFile(app.QV, monthBaseName(month), *emptied, qv::Folder::Documents, true)) {
        if (held) app.BB.didata[month] = std::move(*emptied);
        return;
    }
    if (!app.QV.files.remove(qv::Folder::Documents, file)) {
        app.QV.log.line("delete all: " + file + " can be neither emptied nor removed");
        result.notDeleted.push_back(named(app.QV.files.folder(qv::Folder::Documents), file));
        return;
    }
    app.QV.log.line("delete all: " + file + " could not be emptied and is removed");
    if (held) app.BB.didata[month] = emptied ? *emptied : Json::object();
}

}  // namespace

DeleteAllResult deleteAllData(JournalState& app) {
    DeleteAllResult result;
    for (const std::string& month : app.BB.months) deleteMonth(app, month, result);

    const bool hadHeader = !qv::textOr(qv::member(app.lobal, "headerText"), "").empty();
    app.lobal["headerText"] = "";
    result.settingsSaved = qv::saveDefaults(app.QV);
    if (!result.settingsSaved && hadHeader)
        result.notDeleted.push_back(named(app.QV.files.folder(qv::Folder::Documents), app.QV.prefsFile) +
                                    " (the graph header)");

    // After the writes above, which may themselves have kept a damaged file aside.
    const fs::path documents = app.QV.files.folder(qv::Folder::Documents);
    const std::set<std::string> keptCopies = keptCopiesOfEntries(app, documents);
    removeMatching(app, documents, [&keptCopies](const std::string& name) { return keptCopies.count(name) > 0; }, result);
    const fs::path archive = documents / kArchiveFolder;
    removeMatching(app, archive, isArchivedMonth, result);
    std::error_code error;
    if (fs::is_directory(archive, error) && fs::is_empty(archive, error)) fs::remove(archive, error);
    removeMatching(app, app.QV.files.folder(qv::Folder::Temporary), isExportLeftover, result);

    // Nothing is left for the analysis to read.
    app.BB.correlationReady = findOldestNonZero(app, app.dailyIndicators) > 9;
    return result;
}

}  // namespace app
