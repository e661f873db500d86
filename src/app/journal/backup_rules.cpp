/*
 * Holds the rules for backups in Dropbox: how the folder and archives are named, which months a
 * restore asks for, and what a downloaded file must look like. newestBackupArchive considers only
 * listed files whose names have the form that backupArchiveBase builds, with ".zip" added.
 * resultHeaderProblem and fileProblem return a reason as text, or nothing when the check passes.
 * fileProblem hands the decoded data to shapeProblem, which checks a month record division by
 * division through divisionProblem.
 */
#include "app/journal/backup_rules.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <tuple>

#include "app/journal/blackboard.h"
#include "app/journal/day_lists.h"
#include "app/journal/recorded_days.h"
#include "app/journal/time_slots.h"
#include "toolkit/json_codec.h"
#include "app/journal/month_data.h"

namespace app {

std::string dropboxFolder(const std::string& gameApp) { return "/" + gameApp + "/"; }

// Month "Mar" and day 7 give "wendleDat_Mar_07"; the day is padded to two digits because
// isArchiveName expects exactly two.
std::string backupArchiveBase(const std::string& month, int day) {
    char dd[8];
    std::snprintf(dd, sizeof dd, "%02d", day);
    return "wendleDat_" + month + "_" + dd;
}

std::vector<std::string> restoreMonths(const std::string& current) {
    std::vector<std::string> months{current};
    // The list starts with the current month and grows backwards until it holds twelve, so the
    // most recent data is asked for first.
    for (std::string month = getPrevMonth(current); months.size() < 12; month = getPrevMonth(month)) months.push_back(month);
    return months;
}

namespace {

bool isArchiveName(const std::string& name) {
    static const std::string months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::string prefix = "wendleDat_";
    // The length must be 10 + 3 + 1 + 2 + 4 = 20, as in "wendleDat_Mar_07.zip". Checking it first
    // also keeps the fixed positions read below inside the text. The day is tested for digits, not
    // for its range.
    if (name.size() != prefix.size() + 3 + 1 + 2 + 4 || name.rfind(prefix, 0) != 0) return false;
    const std::string month = name.substr(prefix.size(), 3);
    if (std::find(std::begin(months), std::end(months), month) == std::end(months)) return false;
    const std::string rest = name.substr(prefix.size() + 3);
    return rest[0] == '_' && std::isdigit(static_cast<unsigned char>(rest[1])) &&
           std::isdigit(static_cast<unsigned char>(rest[2])) && rest.substr(3) == ".zip";
}

// A missing member and one that is not a text both give an empty text, so an entry without a time
// sorts before those that have one.
std::string textMember(const Json& entry, const char* key) {
    const Json* value = qv::member(entry, key);
    return value && value->is_string() ? value->get<std::string>() : std::string();
}

}  // namespace

std::optional<std::string> newestBackupArchive(const std::vector<Json>& entries) {
    std::optional<std::string> newest;
    std::tuple<std::string, std::string, std::string> newestKey;
    for (const Json& entry : entries) {
        if (!entry.is_object() || textMember(entry, ".tag") != "file") continue;
        const std::string name = textMember(entry, "name");
        if (!isArchiveName(name)) continue;
        // Both times are ISO 8601 texts in UTC, so they compare as texts.
        auto key = std::make_tuple(textMember(entry, "client_modified"), textMember(entry, "server_modified"), name);
        // The keys compare by client time, then server time, then name; the name decides between
        // equal times, so the choice does not depend on the order of the listing.
        if (!newest || key > newestKey) {
            newest = name;
            newestKey = std::move(key);
        }
    }
    return newest;
}

// A month that monthMax does not know gives false for every day.
bool isLastDayOfMonth(const Blackboard& BB, const std::string& month, int day) {
    const auto it = BB.monthMax.find(month);
    return it != BB.monthMax.end() && day == it->second;
}

namespace {

bool isText(const Json& value) { return value.is_string(); }
bool isTextOrNull(const Json& value) { return value.is_string() || value.is_null(); }
bool isDayValue(const Json& value) { return value.is_number() || value.is_boolean() || value.is_null(); }
bool isYearStamp(const Json& value) { return value.is_number() || value.is_string(); }
bool isAnything(const Json&) { return true; }
// A day written as a fraction, such as 7.0, is refused, because only integer values pass.
bool isDayNumber(const Json& value) {
    return value.is_number_integer() && value.get<int64_t>() >= 1 && value.get<int64_t>() <= kMaxDay;
}

// A list indexed by day (at most 31 entries), or the older form of an object keyed "1".."31".
bool isDayIndexed(const Json& value, bool (*entryFits)(const Json&)) {
    // An empty list or object passes, while null or a single value does not. In the object form,
    // one key that dayOfKey turns into 0 refuses the whole record.
    if (value.is_array()) return value.size() <= 31 && std::all_of(value.begin(), value.end(), entryFits);
    if (!value.is_object()) return false;
    for (auto it = value.begin(); it != value.end(); ++it)
        if (dayOfKey(it.key()) == 0 || !entryFits(it.value())) return false;
    return true;
}

// The members of a division record that are not an indicator's day list, with the shape each
// must have. Keys reserved for indicator names that a division record does not use (the lock's
// and the developer's) are taken as they are: older files kept them there.
struct ReservedMember {
    const char* key;
    bool (*fits)(const Json&);
    const char* shape;
};
// A member missing from this table is checked as an indicator's day list. A new non-indicator
// member of a division record therefore needs a row here, or files that hold it may be refused.
// The isAnything rows need no shape text because they cannot fail.
const ReservedMember kReservedMembers[] = {
    {"notes", [](const Json& v) { return isDayIndexed(v, isTextOrNull); }, "a list of texts"},
    {"timeDivName", isText, "a text"},
    {"startDiv", isText, "a text"},
    {"datyear", isYearStamp, "a year"},
    {kRecordedDaysKey, [](const Json& v) { return v.is_array() && v.size() <= 31 && std::all_of(v.begin(), v.end(), isDayNumber); },
     "a list of day numbers"},
    {"KOValias", isAnything, ""},
    {"realuser", isAnything, ""},
    {"uselock", isAnything, ""},
    {"unlPIN", isAnything, ""},
    {"sound", isAnything, ""},
};

std::optional<std::string> divisionProblem(const std::string& division, const Json& record) {
    if (!record.is_object()) return "its division " + division + " is not a record";
    for (auto it = record.begin(); it != record.end(); ++it) {
        const auto reserved = std::find_if(std::begin(kReservedMembers), std::end(kReservedMembers),
                                           [&](const ReservedMember& m) { return it.key() == m.key; });
        if (reserved != std::end(kReservedMembers)) {
            // The reserved rule replaces the day list check: a text under "startDiv" passes here,
            // while the same text under an indicator's name would be refused.
            if (!reserved->fits(it.value()))
                return "in division " + division + ", " + it.key() + " is not " + reserved->shape;
        } else if (!isDayIndexed(it.value(), isDayValue)) {
            return "in division " + division + ", the entries of " + it.key() +
                   " are not a list of at most 31 numbers, yes/no values or nulls";
        }
    }
    return std::nullopt;
}

std::optional<std::string> shapeProblem(const Json& value, DownloadKind kind) {
    if (kind == DownloadKind::IndicatorList) {
        // An empty list is refused as well, so a restore cannot replace the indicators with none.
        if (!value.is_array() || value.empty()) return "it is not a list of indicators";
        for (const Json& item : value) {
            const Json* name = item.is_object() ? qv::member(item, "name") : nullptr;
            if (!name || !name->is_string() || name->get<std::string>().empty()) return "it holds an entry that is not an indicator";
        }
        return std::nullopt;
    }
    if (!value.is_object()) return "it is not a month record";
    bool division = false;
    for (auto it = value.begin(); it != value.end(); ++it) {
        // Other members of a month record are passed over unchecked, but at least one division has
        // to be there: an empty object is refused below.
        if (!isDivisionKey(it.key())) continue;
        if (std::optional<std::string> problem = divisionProblem(it.key(), it.value())) return problem;
        division = true;
    }
    if (!division) return "it holds no division of a day";
    return std::nullopt;
}

}  // namespace

std::optional<std::string> resultHeaderProblem(const std::string& fileName, const std::optional<std::string>& resultHeader) {
    if (!resultHeader) return "Dropbox's answer did not name the file";
    // The header holds a JSON object; one that cannot be decoded is treated like one without a
    // name.
    const std::optional<Json> result = qv::decodeJson(*resultHeader);
    const Json* name = result ? qv::member(*result, "name") : nullptr;
    if (!name || !name->is_string()) return "Dropbox's answer did not name the file";
    const std::string given = name->get<std::string>();
    // The match is exact, upper and lower case included. A name with a slash, a backslash or ".."
    // is refused even if it equals fileName.
    if (given.find_first_of("/\\") != std::string::npos || given.find("..") != std::string::npos || given != fileName)
        return "Dropbox's answer named another file than " + fileName;
    return std::nullopt;
}

std::optional<std::string> fileProblem(const std::string& bytes, DownloadKind kind, Json* decoded) {
    // The shape is judged on the text as written; the journal then reads it by its own rules.
    const std::optional<Json> asWritten = qv::decodeJson(bytes);
    if (!asWritten) return "it is not a readable data file";
    if (std::optional<std::string> problem = shapeProblem(*asWritten, kind)) return problem;
    // Decoded a second time from the same bytes, because ZeroBeforeComma can change what nulls
    // become; the shape check above has to see them unchanged.
    std::optional<Json> value = qv::decodeJson(bytes, qv::NullRule::ZeroBeforeComma);
    if (!value) return "it is not a readable data file";
    // decoded may be null when only the verdict is wanted. It is written on success alone, so
    // after a problem the caller's value is as it was.
    if (decoded) *decoded = std::move(*value);
    return std::nullopt;
}

}  // namespace app
