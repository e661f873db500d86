#pragma once
// The rules of the Dropbox backup and restore that need no screen: the folder and file names,
// the months a restore walks through, the last day of a month, and what a downloaded file must
// be before it may replace a file of the journal.
#include <optional>
#include <string>
#include <vector>

#include "toolkit/json.h"

namespace app {

using qv::Json;
struct Blackboard;

// The app's Dropbox folder: "/" + gameApp + "/".
std::string dropboxFolder(const std::string& gameApp);
// The archive of a backup made on day DD: "wendleDat_" + month + "_" + DD (".zip" added by the zip).
std::string backupArchiveBase(const std::string& month, int day);

// The month files a restore fetches after the indicator list: the current month, then each
// earlier month round the year, ten of them.
std::vector<std::string> restoreMonths(const std::string& current);

// True on the last day of the month (February has 29 days in years divisible by 4).
bool isLastDayOfMonth(const Blackboard& BB, const std::string& month, int day);

enum class DownloadKind { IndicatorList, Month };

// Why a downloaded file may not replace the journal's file fileName, or nothing when it may: the
// result header must be JSON naming exactly fileName (no path separator, no ".."), and the body
// must be JSON of the right shape: a list of indicator records with text names, or a month
// record with at least one division record. When it may, decoded (if given) gets the body's value.
std::optional<std::string> downloadProblem(const std::string& fileName, const std::optional<std::string>& resultHeader,
                                           const std::string& body, DownloadKind kind, Json* decoded = nullptr);

}  // namespace app
