// libFuzzer target: the journal's files as anything at all, then the start-up's steps on the data
// with their normalisations, the home screen's per-row normalisation, the histories, a suspend's
// save and a resume's reload. It links the journal's data wing alone.
//
// Input: up to five parts separated by NUL bytes, the files "Defaults.json",
// "indicators_data.json", "wendleDat_Mar.json", "wendleDat_Feb.json" (documents) and
// "wendleDat_Feb.json" (temporary); an empty part is a missing file. The day of March comes from
// the input's length, so the first days' rescue and the year check on day 1 are reached too.
//
// Beyond crashes, hangs and sanitizer reports it checks what the journal promises: every part reads
// with the fast parser as with the JSON library's own, the records in memory keep their shapes,
// and a file that did not decode still exists, byte for byte, in the documents folder (kept
// aside) after everything has been saved.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/journal/day_lists.h"
#include "app/journal/journal.h"
#include "app/journal/journal_save.h"
#include "app/journal/journal_start.h"
#include "app/journal/month_data.h"
#include "engine/log.h"
#include "engine/scene/clock.h"
#include "engine/services/files/files.h"
#include "toolkit/json_codec.h"
#include "toolkit/saveload.h"

namespace {

namespace fs = std::filesystem;

struct Part {
    engine::Folder folder;
    const char* name;
};
constexpr Part kParts[] = {{engine::Folder::Documents, "Defaults.json"},
                           {engine::Folder::Documents, "indicators_data.json"},
                           {engine::Folder::Documents, "wendleDat_Mar.json"},
                           {engine::Folder::Documents, "wendleDat_Feb.json"},
                           {engine::Folder::Temporary, "wendleDat_Feb.json"}};

// One folder pair for the whole run, in memory where the machine has it (writes fsync).
const fs::path& root() {
    static const fs::path path = [] {
        const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        fs::path p = base / ("rozazed-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(p);
        std::atexit([] { std::error_code ec; fs::remove_all(root(), ec); });
        return p;
    }();
    return path;
}

void emptyFolder(const fs::path& folder) {
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder);
}

std::vector<std::string_view> splitParts(std::string_view data) {
    std::vector<std::string_view> parts;
    while (parts.size() + 1 < std::size(kParts)) {
        const size_t nul = data.find('\0');
        if (nul == std::string_view::npos) break;
        parts.push_back(data.substr(0, nul));
        data.remove_prefix(nul + 1);
    }
    parts.push_back(data);
    return parts;
}

[[noreturn]] void broken(const std::string& what) {
    std::fprintf(stderr, "broken promise: %s\n", what.c_str());
    std::abort();
}

bool someDocumentHolds(engine::Files& files, std::string_view bytes) {
    for (const auto& entry : fs::directory_iterator(files.folder(engine::Folder::Documents)))
        if (files.read(engine::Folder::Documents, entry.path().filename().string()) == std::string(bytes)) return true;
    return false;
}

void checkShapes(const app::Journal& a) {
    if (!a.dailyIndicators.is_array()) broken("dailyIndicators is not a list");
    for (const auto& definition : a.dailyIndicators)
        if (!definition.is_object() || !definition["name"].is_string()) broken("a definition without a text name");
    if (!a.lobal.is_object()) broken("lobal is not a record");
    if (!a.BB.didata.is_object()) broken("didata is not a record");
    if (!a.BB.TIMEDIVS.is_object() || a.BB.TIMEDIVS.empty()) broken("TIMEDIVS is empty");
    if (!a.lobal["orderedDivs"].is_array()) broken("orderedDivs is not a list");
}

// The kind and value of every node: 1, 1u and 1.0 compare equal as JSON but write back unlike.
std::string kinds(const qv::Json& value) {
    std::string out = std::to_string(static_cast<int>(value.type())) + ":";
    if (!value.is_structured())
        return out + (value.is_number_float() && std::signbit(value.get<double>()) ? "-" : "") +
               value.dump(-1, ' ', false, qv::Json::error_handler_t::replace);
    for (auto it = value.begin(); it != value.end(); ++it)
        out += (value.is_object() ? it.key() + "=" : std::string()) + kinds(it.value()) + ",";
    return out + ";";
}

// Each file reads with the fast parser exactly as with the JSON library's own.
void checkFastParser(std::string_view text) {
    for (const qv::NullRule rule : {qv::NullRule::Keep, qv::NullRule::ZeroBeforeComma}) {
        const auto fast = qv::decodeJson(text, rule), library = qv::decodeJsonByLibrary(text, rule);
        if (fast.has_value() != library.has_value() || (fast && kinds(*fast) != kinds(*library)))
            broken("the fast parser reads a text otherwise than the JSON library");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const std::string_view data(reinterpret_cast<const char*>(bytes), size);
    const fs::path documents = root() / "documents", temporary = root() / "temporary";
    emptyFolder(documents);
    emptyFolder(temporary);
    engine::Files files(documents, temporary);
    const std::vector<std::string_view> parts = splitParts(data);
    for (const std::string_view part : parts) checkFastParser(part);
    for (size_t i = 0; i < parts.size(); ++i)
        if (!parts[i].empty()) files.write(kParts[i].folder, kParts[i].name, parts[i]);

    engine::VirtualClock ticks;
    engine::LocalDateTime moment = *engine::LocalDateTime::parse("2027-03-01 10:00");
    moment.day = 1 + static_cast<int>(size % 28);
    engine::SetWallClock wall(ticks, moment);
    engine::Log log;
    log.setEcho(false);
    qv::DeviceInfo device;
    {
        app::Journal a(qv::Platform{files, log, wall, device, engine::ScreenMetrics{}});
        // The start-up's steps on the data, in its order.
        app::removeLeftoverTemporaries(a);
        qv::loadDefaults(a.QV);
        app::connectSaveRetry(a);
        app::loadIndicators(a);
        app::loadMonthData(a);
        app::fillMissingColors(a);
        a.QV.tellFileProblems();
        checkShapes(a);
        // What the home screen does for each row it draws, and what the analysis reads.
        app::forEachDefinition(a.dailyIndicators, [&](app::Json& definition, const std::string& name) {
            app::setAllValues(a, name, app::itypeOf(definition));
        });
        app::findOldestNonZero(a, a.dailyIndicators);
        app::saveEverything(a);
        app::reloadJournal(a);
        checkShapes(a);
    }
    for (size_t i = 0; i < parts.size(); ++i) {
        if (parts[i].empty() || kParts[i].folder != engine::Folder::Documents) continue;
        if (qv::decodeJson(parts[i], qv::NullRule::ZeroBeforeComma)) continue;
        if (!someDocumentHolds(files, parts[i])) broken(std::string(kParts[i].name) + " was lost");
    }
    return 0;
}
