#include "app/journal/settings_rules.h"

#include <filesystem>
#include <optional>

#include "app/journal/journal_state.h"
#include "app/journal/month_data.h"
#include "app/journal/time_slots.h"
#include "toolkit/saveload.h"

namespace app {
namespace {

constexpr int kTapsToToggle = 5;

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

// The journal's scratch copies of month data in the temporary folder: month files, graph
// pictures and archives all carry the month file's base name.
void removeTemporaryCopies(JournalState& app) {
    std::error_code error;
    const std::filesystem::path folder = app.QV.files.folder(qv::Folder::Temporary);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().filename().string().rfind("wendleDat_", 0) == 0) names.push_back(entry.path().filename().string());
    for (const std::string& name : names)
        if (!app.QV.files.remove(qv::Folder::Temporary, name)) app.QV.log.line("delete all: could not remove " + name);
}

}  // namespace

Midline midlineChoice(const Json& lobal) {
    if (qv::isSet(lobal, "noMidPt")) return Midline::None;
    return qv::isSet(lobal, "verticalMidpt") ? Midline::Vertical : Midline::Horizontal;
}

void chooseMidline(Json& lobal, Midline choice) {
    lobal["noMidPt"] = choice == Midline::None;
    if (choice != Midline::None) lobal["verticalMidpt"] = choice == Midline::Vertical;
}

bool DevTapSeries::tap(int64_t nowMs, int64_t intervalMs) {
    count = nowMs - lastTapMs < intervalMs ? count + 1 : 1;
    lastTapMs = nowMs;
    if (count < kTapsToToggle) return false;
    count = 0;
    return true;
}

int64_t devTapInterval(bool windows) { return windows ? 300 : 120; }

bool toggleDeveloperMode(Json& lobal, const std::string& alias) {
    if (qv::member(lobal, "realuser")) {
        lobal.erase("realuser");
        return false;
    }
    lobal["realuser"] = alias;
    return true;
}

DeleteAllResult deleteAllData(JournalState& app) {
    DeleteAllResult result;
    for (const std::string& month : app.BB.months) {
        const std::string file = qv::dataFileName(monthBaseName(month), true);
        const bool onDisk = app.QV.files.exists(qv::Folder::Documents, file);
        const Json* held = qv::member(app.BB.didata, month);
        std::optional<Json> record;
        if (held) record = *held;
        else if (onDisk) record = checkPrevMonths(app, month);
        if (!record) {
            if (onDisk) {
                result.notRead.push_back(month);
                app.QV.log.line("delete all: " + file + " cannot be read and is left as it is");
            }
            continue;
        }
        Json emptied = emptiedMonth(*record);
        if (!qv::saveDataFile(app.QV, monthBaseName(month), emptied, qv::Folder::Documents, true)) {
            result.notWritten.push_back(month);
            continue;
        }
        if (held) app.BB.didata[month] = std::move(emptied);
    }
    removeTemporaryCopies(app);
    // Nothing is left for the analysis to read.
    app.BB.correlationReady = findOldestNonZero(app, app.dailyIndicators) > 9;
    result.settingsSaved = qv::saveDefaults(app.QV);
    return result;
}

}  // namespace app
