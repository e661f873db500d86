/*
 * Builds the names and month lists of the backup and restore, and decides whether a downloaded
 * body may be used. The functions keep no state: results depend on the arguments and the calendar
 * helpers. downloadProblem checks the answer's header first, then decodes the body and passes it
 * to shapeProblem.
 */
#include "app/journal/backup_rules.h"

#include <cstdio>

#include "app/journal/blackboard.h"
#include "app/journal/time_slots.h"
#include "toolkit/json_codec.h"
#include "app/journal/month_data.h"

namespace app {

std::string dropboxFolder(const std::string& gameApp) { return "/" + gameApp + "/"; }

// The day is padded to two digits, so day 5 of Mar gives "wendleDat_Mar_05".
std::string backupArchiveBase(const std::string& month, int day) {
    char dd[8];
    std::snprintf(dd, sizeof dd, "%02d", day);
    return "wendleDat_" + month + "_" + dd;
}

// From Mar the list runs Mar, Feb, Jan, Dec and so on back to May. Stopping at eleven leaves out
// Apr, and no month appears twice.
std::vector<std::string> restoreMonths(const std::string& current) {
    std::vector<std::string> months{current};
    for (std::string month = getPrevMonth(current); months.size() < 11; month = getPrevMonth(month)) months.push_back(month);
    return months;
}

// A month missing from monthMax gives false.
bool isLastDayOfMonth(const Blackboard& BB, const std::string& month, int day) {
    const auto it = BB.monthMax.find(month);
    return it != BB.monthMax.end() && day == it->second;
}

namespace {

// The returned text completes the sentence "... cannot be used: " in downloadProblem, so it starts
// in lower case and has no full stop.
std::optional<std::string> shapeProblem(const Json& value, DownloadKind kind) {
    if (kind == DownloadKind::IndicatorList) {
        // An empty list is refused too, so it cannot replace a filled one.
        if (!value.is_array() || value.empty()) return "it is not a list of indicators";
        for (const Json& item : value) {
            const Json* name = qv::member(item, "name");
            if (!name || !name->is_string() || name->get<std::string>().empty()) return "it holds an entry that is not an indicator";
        }
        return std::nullopt;
    }
    if (!value.is_object()) return "it is not a month record";
    bool division = false;
    for (auto it = value.begin(); it != value.end(); ++it) {
        // Keys that are not division keys are skipped and cannot make the record fail.
        if (!isDivisionKey(it.key())) continue;
        if (!it.value().is_object()) return "its division " + it.key() + " is not a record";
        division = true;
    }
    if (!division) return "it holds no division of a day";
    return std::nullopt;
}

}  // namespace

std::optional<std::string> downloadProblem(const std::string& fileName, const std::optional<std::string>& resultHeader,
                                           const std::string& body, DownloadKind kind, Json* decoded) {
    if (!resultHeader) return "Dropbox's answer did not name the file";
    const std::optional<Json> result = qv::decodeJson(*resultHeader);
    const Json* name = result ? qv::member(*result, "name") : nullptr;
    if (!name || !name->is_string()) return "Dropbox's answer did not name the file";
    const std::string given = name->get<std::string>();
    if (given.find_first_of("/\\") != std::string::npos || given.find("..") != std::string::npos || given != fileName)
        return "Dropbox's answer named another file than " + fileName;
    std::optional<Json> value = qv::decodeJson(body, qv::NullRule::ZeroBeforeComma);
    if (!value) return fileName + " on Dropbox is not a readable data file";
    if (std::optional<std::string> problem = shapeProblem(*value, kind)) return fileName + " on Dropbox cannot be used: " + *problem;
    // Written only after every check has passed; on a problem the caller's value stays untouched.
    if (decoded) *decoded = std::move(*value);
    return std::nullopt;
}

}  // namespace app
