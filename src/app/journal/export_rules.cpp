/*
 * Builds the file names, CSV text and mail text of the journal's exports, without writing a file
 * itself. Division names pass through a UTF-8 check and a character filter before they become part
 * of a picture's name. Both CSV exports share one header and one row builder: the month record
 * decides which divisions get rows, while the values and notes in them come from RecordedDays.
 * Each cell goes through the quoting helpers, which also keep typed text from being read as a
 * formula.
 */
#include "app/journal/export_rules.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <iomanip>
#include <locale>
#include <set>
#include <sstream>

#include "app/journal/blackboard.h"
#include "app/journal/calendar_days.h"
#include "app/journal/day_lists.h"
#include "app/journal/journal_store.h"

namespace app {
namespace {

// Counted in bytes, not characters, and before pictureDivisionNames adds a key to a repeated name.
constexpr size_t kMaxNameBytes = 100;

std::string twoDigits(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

// Decodes one UTF-8 character at text[i]; gives its code point and length, or length 0 when the
// bytes there are not valid UTF-8.
std::pair<char32_t, size_t> decodeUtf8(const std::string& text, size_t i) {
    // Plain char may be signed, in which case bytes from 0x80 up would compare as negative
    // numbers.
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) return {lead, 1};
    // The lead byte tells the length. Continuation bytes (0x80 to 0xBF) and the leads 0xC0, 0xC1
    // and above 0xF4 cannot start a valid character and give 0.
    size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 0;
    if (length == 0 || i + length > text.size()) return {0, 0};
    // The mask strips the length bits, then each following byte adds six bits. For C3 A9, 0xC3 &
    // 0x1F is 3, and (3 << 6) | 0x29 gives 0xE9.
    char32_t cp = lead & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return {0, 0};
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // Two-byte overlong forms need no test here, since the lead bytes that would start them are
    // already refused.
    const bool overlong = (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000);
    if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {0, 0};
    return {cp, length};
}

// Characters kept in a file name: ASCII letters and digits, and characters beyond ASCII that
// are no control, format, space or punctuation mark of the common blocks.
bool keptInFileName(char32_t cp) {
    // Of ASCII only letters and digits pass, so path separators, dots and spaces are all turned
    // down.
    if (cp < 0x80) return (cp >= '0' && cp <= '9') || (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z');
    if (cp < 0xC0) return false;                      // C1 controls, Latin-1 marks and signs
    if (cp == 0xD7 || cp == 0xF7) return false;       // multiplication and division signs
    if (cp >= 0x2000 && cp <= 0x206F) return false;   // spaces, dashes, quotes, direction marks
    if (cp >= 0x2E00 && cp <= 0x2E7F) return false;   // supplemental punctuation
    if (cp >= 0x3000 && cp <= 0x303F) return false;   // CJK spaces and punctuation
    if (cp >= 0xFE10 && cp <= 0xFE6F) return false;   // vertical and small forms
    if (cp >= 0xFF00 && cp <= 0xFF0F) return false;   // full-width punctuation
    if (cp == 0xFEFF || (cp >= 0xFFF0 && cp <= 0xFFFF)) return false;
    if (cp >= 0xE0000 && cp <= 0xE007F) return false;  // tags
    if (cp == 0x061B || cp == 0x061F || cp == 0x060C || cp == 0x06D4) return false;  // Arabic punctuation
    if (cp == 0x0589 || cp == 0x05BE || cp == 0x05C0 || cp == 0x05C3 || cp == 0x05F3 || cp == 0x05F4) return false;
    return true;
}

std::string csvField(const std::string& text) {
    // Only a field holding a comma, quote or line break is quoted, with inner quotes doubled: a"b
    // becomes "a""b".
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

// A text the user typed (a name, a note, a damaged entry): one that a spreadsheet would take for
// a formula gets an apostrophe first, which the spreadsheet shows as text.
std::string csvTextField(const std::string& text) {
    const bool formulaLike = !text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos;
    // The apostrophe goes on before quoting so that it ends up inside the quotes: =A1,B1 becomes
    // "'=A1,B1".
    return csvField(formulaLike ? "'" + text : text);
}

// The entry's cell: numbers the journal wrote stay plain, so that a spreadsheet reads -5 as -5.
std::string csvEntryField(const Json* entry, bool yesno) {
    const std::string text = csvValue(entry, yesno);
    // The test is on the kind of the stored entry, not on its text: a number -5 stays -5, but the
    // string "-5" gets the apostrophe.
    return entry && entry->is_number() ? csvField(text) : csvTextField(text);
}

// Spreadsheets use these three bytes to recognise the file as UTF-8; they must be the very first
// bytes of it.
const std::string kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

std::string exportJsonName(const std::string& month) { return "wendleDat_" + month + ".json"; }
std::string exportCsvName(const std::string& month) { return "wendleDat_" + month + ".csv"; }
std::string historyCsvName() { return "wendleDat_history.csv"; }
// The day is padded to two digits, so month "Mar" and day 5 give wendleDat_Mar05.
std::string exportArchiveBase(const std::string& month, int day) { return "wendleDat_" + month + twoDigits(day); }

std::string archiveFileName(const std::string& name) {
    std::string out = name;
    for (char& c : out)
        if (c == ' ') c = '_';
    return out + ".zip";
}

std::string fileSafeDivisionName(const std::string& timeDivName, const std::string& key) {
    const std::string& source = timeDivName.empty() ? key : timeDivName;
    std::string out;
    for (size_t i = 0; i < source.size();) {
        // An undecodable byte becomes "_" and the loop moves on by that one byte, so a valid
        // character after it is still read correctly.
        const auto [cp, length] = decodeUtf8(source, i);
        const std::string piece = length > 0 && keptInFileName(cp) ? source.substr(i, length) : "_";
        // Checked before appending a whole piece, so the limit cannot cut a multi-byte character
        // in half.
        if (out.size() + piece.size() > kMaxNameBytes) break;
        out += piece;
        i += length > 0 ? length : 1;
    }
    // Empty only when both the name and the key are empty, as the first piece always fits.
    return out.empty() ? "_" : out;
}

std::string pageMark(int page) {
    // Pages 1 to 15 become "a" to "o"; any other number is written out, so page 16 gives "_16".
    if (page >= 1 && page <= 15) return std::string(1, static_cast<char>('a' + page - 1));
    return "_" + std::to_string(page);
}

std::string pictureName(const std::string& month, int day, const std::string& divisionName, int page) {
    // divisionName goes in as given and must already be file-safe. Month "Mar", day 5, "Noon" and
    // page 2 give wendleDat_Mar05_Noonb.png.
    return exportArchiveBase(month, day) + "_" + divisionName + pageMark(page) + ".png";
}

std::vector<std::string> pictureDivisionNames(const std::vector<std::string>& keys, const Json& monthRecord) {
    std::vector<std::string> names;
    std::set<std::string> used;
    for (const std::string& key : keys) {
        const Json* division = qv::member(monthRecord, key);
        const std::string shown = division ? qv::textOr(qv::member(*division, "timeDivName"), "") : "";
        std::string name = fileSafeDivisionName(shown, key);
        // Different names can become equal once filtered: "A/B" and "A B" both turn into "A_B".
        // The second then takes its key, as in "A_B_G", so that its pictures do not share file
        // names with the first.
        if (used.count(name)) name += "_" + key;
        used.insert(name);
        names.push_back(name);
    }
    return names;
}

std::string csvValue(const Json* entry, bool yesno) {
    if (yesno) {
        // A missing answer stays blank, which keeps it apart from a recorded "no".
        if (!entry || entry->is_null()) return "";
        return isYes(entry) ? "yes" : "no";
    }
    // In a number column true becomes "1" and false is left blank like a missing entry.
    if (!entry || entry->is_null() || entry->is_boolean()) return entry && entry->is_boolean() && entry->get<bool>() ? "1" : "";
    if (entry->is_number()) return JournalStore::valueText(entry->get<double>());
    if (entry->is_string()) return entry->get<std::string>();
    return "";
}

namespace {

CsvColumns csvColumns(const Json& indicators) {
    CsvColumns columns;
    // Copied because forEachDefinition takes a non-const tree, while this one may not be changed.
    Json definitions = indicators;
    forEachDefinition(definitions, [&](Json& definition, const std::string& name) {
        columns.push_back({name, itypeOf(definition) == "yesno"});
    });
    return columns;
}

std::string csvHeader(const CsvColumns& columns) {
    std::string out = kByteOrderMark + "Date,Division";
    for (const CsvColumn& c : columns) out += "," + csvTextField(c.name);
    return out + ",Note\r\n";
}

std::string monthCsvRows(const Json& monthRecord, const CsvColumns& columns, const std::vector<std::string>& divisions,
                         int year, int monthNumber, int lastDay, const RecordedDays& recorded) {
    const std::string month = monthAbbreviation(monthNumber);
    std::string out;
    for (int day = 1; day <= lastDay; ++day) {
        const std::string date = std::to_string(year) + "-" + twoDigits(monthNumber) + "-" + twoDigits(day);
        for (const std::string& key : divisions) {
            const Json* division = qv::member(monthRecord, key);
            // A division without a record in this month gets no rows at all; one with a record
            // gets a row for each day, even when all its cells are blank.
            if (!division || !division->is_object()) continue;
            out += date + "," + csvTextField(qv::textOr(qv::member(*division, "timeDivName"), key == "R" ? "All day" : key));
            for (const CsvColumn& c : columns) {
                const std::optional<Json> value = recorded.recordedValue(month, key, c.name, day);
                // The comma is written even without a value, so later cells stay under their own
                // headings.
                out += "," + (value ? csvEntryField(&*value, c.yesno) : std::string());
            }
            out += "," + csvTextField(recorded.recordedNote(month, key, day).value_or("")) + "\r\n";
        }
    }
    return out;
}

}  // namespace

std::string monthCsv(const Json& monthRecord, const Json& indicators, const std::vector<std::string>& divisions,
                     int year, int monthNumber, int lastDay, const RecordedDays& recorded) {
    const CsvColumns columns = csvColumns(indicators);
    return csvHeader(columns) + monthCsvRows(monthRecord, columns, divisions, year, monthNumber, lastDay, recorded);
}

std::string historyCsv(const Json& didata, const Json& indicators, const std::vector<std::string>& divisions,
                       const engine::LocalDateTime& today, const RecordedDays& recorded) {
    const CsvColumns columns = csvColumns(indicators);
    std::string out = csvHeader(columns);
    for (int back = 11; back >= 0; --back) {
        // Counting months from year 0 makes stepping over New Year plain subtraction. In February
        // 2024 the index is 24289; 11 back is 24278, which gives year 2023 and month 3.
        const int index = today.year * 12 + (today.month - 1) - back;
        const int year = index / 12, month = index % 12 + 1;
        // Month records are keyed by abbreviation without a year. Twelve consecutive months use
        // each abbreviation once, so going further back would read the same record twice.
        const Json* record = qv::member(didata, monthAbbreviation(month));
        if (!record || !record->is_object()) continue;
        // Divisions of the day first, then any other division the month still holds.
        std::vector<std::string> keys = divisions;
        for (const char* key : {"R", "O", "Y", "G", "B", "V"})
            if (qv::member(*record, key) && std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
        // The current month ends at today, so no rows are written for days still to come.
        const int lastDay = back == 0 ? today.day : daysInMonth(year, month);
        out += monthCsvRows(*record, columns, keys, year, month, lastDay, recorded);
    }
    return out;
}

std::string mailSubject(const std::string& month, int day) { return "Health journal " + month + twoDigits(day); }

std::string mailBody(const engine::LocalDateTime& date, const std::string& localeName) {
    std::tm tm{};
    tm.tm_year = date.year - 1900;
    tm.tm_mon = date.month - 1;
    tm.tm_mday = date.day;
    tm.tm_hour = date.hour;
    tm.tm_min = date.minute;
    // put_time prints the fields as they stand and works nothing out, so the weekday is filled in
    // for locales whose date format shows it.
    tm.tm_wday = date.weekday();
    std::ostringstream text;
    try {
        // std::locale throws when the system does not know the name; the classic locale then
        // writes the date as month/day/year, such as 03/05/24.
        text.imbue(std::locale(localeName.c_str()));
    } catch (const std::exception&) {
        text.imbue(std::locale::classic());
    }
    text << std::put_time(&tm, "%x");
    return "These data were sent on " + text.str() + ".";
}

}  // namespace app
