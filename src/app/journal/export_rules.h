#pragma once
// The names and texts of the mail export and the backup archive: the scratch files' names, the
// month as a spreadsheet (CSV), and the mail's subject and body. Nothing here touches a file.
#include <string>
#include <vector>

#include "app/journal/recorded_days.h"
#include "engine/scene/clock.h"
#include "toolkit/json.h"

namespace app {

using qv::Json;

// "wendleDat_" + Mon + ".json": the month record in the temporary folder.
std::string exportJsonName(const std::string& month);
// "wendleDat_" + Mon + ".csv": the month as a spreadsheet.
std::string exportCsvName(const std::string& month);
// One indicator's column of the spreadsheet.
struct CsvColumn {
    std::string name;
    bool yesno = false;
};
using CsvColumns = std::vector<CsvColumn>;

// "wendleDat_" + Mon + DD (two digits): the archive's name before zipDataSet adds ".zip".
std::string exportArchiveBase(const std::string& month, int day);
// What zipDataSet makes of a name: blanks turned into "_", ".zip" appended.
std::string archiveFileName(const std::string& name);

// A division's name as it may stand in a file name: every punctuation, control, format and
// white-space character (ASCII or not, and any byte that is not valid UTF-8) becomes "_", so no
// path separator or control character can reach a file name. The key stands in for an empty
// name; the result is cut (between characters) to at most 100 bytes.
std::string fileSafeDivisionName(const std::string& timeDivName, const std::string& key);
// The page's mark in a picture name: "a" for page 1 up to "o" for page 15; later pages give "_"
// and their number ("_16"), which no lettered page can end like.
std::string pageMark(int page);
// "wendleDat_" + Mon + DD + "_" + division name + page mark + ".png".
std::string pictureName(const std::string& month, int day, const std::string& divisionName, int page);
// The file-safe names of the divisions in order; a name an earlier division already gave gets
// "_" + its key, so two divisions never write the same pictures.
std::vector<std::string> pictureDivisionNames(const std::vector<std::string>& keys, const Json& monthRecord);

// A recorded entry as the export writes it: yes/no as yes or no, numbers as recorded ("5",
// "36.5"), nothing recorded as an empty text.
std::string csvValue(const Json* entry, bool yesno);

// "wendleDat_history.csv": every month the journal holds as one spreadsheet.
std::string historyCsvName();

// The month as CSV (RFC 4180: CRLF line ends, fields with commas, quotes or line breaks quoted,
// quotes doubled; UTF-8 after a byte-order mark, which spreadsheets need to read it as UTF-8).
// Header: Date, Division, one column per indicator, Note. One row per day 1..lastDay and
// division (in `divisions` order): numbers as recorded, yes/no as yes or no, an empty field where
// the day is not recorded for the indicator (`recorded` tells), the day's note last. A text cell
// beginning with = + - @, a tab or a carriage return gets an apostrophe first, so that no
// spreadsheet runs it as a formula.
std::string monthCsv(const Json& monthRecord, const Json& indicators, const std::vector<std::string>& divisions,
                     int year, int monthNumber, int lastDay, const RecordedDays& recorded);
// Every month didata holds, oldest first (of the twelve up to today's), under one header with
// the same columns; the current month up to today. Each month's rows take the divisions in
// `divisions` order, then any other division that month still holds.
std::string historyCsv(const Json& didata, const Json& indicators, const std::vector<std::string>& divisions,
                       const engine::LocalDateTime& today, const RecordedDays& recorded);

// "Health journal " + Mon + DD.
std::string mailSubject(const std::string& month, int day);
// "These data were sent on " + the date in the locale's short form + ".". localeName "" is the
// user's locale; a locale that cannot be had gives the standard one (MM/DD/YY).
std::string mailBody(const engine::LocalDateTime& date, const std::string& localeName = "");

}  // namespace app
