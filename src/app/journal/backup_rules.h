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
// earlier month round the year, eleven of them.
std::vector<std::string> restoreMonths(const std::string& current);

// The newest dated backup archive ("wendleDat_" + Mon + "_" + DD + ".zip") among the entries of
// a Dropbox folder listing: the latest client_modified (the journal's own time at the upload),
// then server_modified. Nothing when the folder holds none.
std::optional<std::string> newestBackupArchive(const std::vector<Json>& entries);

// True on the last day of the month (February has 29 days in years divisible by 4).
bool isLastDayOfMonth(const Blackboard& BB, const std::string& month, int day);

enum class DownloadKind { IndicatorList, Month };

// Why Dropbox's result header of a download does not let its body stand for the journal's file
// fileName, or nothing: it must be JSON naming exactly fileName (no path separator, no "..").
std::optional<std::string> resultHeaderProblem(const std::string& fileName, const std::optional<std::string>& resultHeader);

// The whole-file check of a file that is to replace one of the journal's: why bytes cannot, or
// nothing. An indicator list is a list of definitions with a text name. A month is a record with
// at least one division record; in each, every day list holds at most 31 numbers, yes/no values
// or nulls, notes are texts, names and start times texts. When it passes, decoded (if given)
// gets the value as the journal reads it.
std::optional<std::string> fileProblem(const std::string& bytes, DownloadKind kind, Json* decoded = nullptr);

}  // namespace app
