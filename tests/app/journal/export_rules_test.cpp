/*
 * Checks the exact text the journal's export rules produce: file names, spreadsheet rows and the
 * mail's subject and body. The name tests call the rules with plain strings. The spreadsheet tests
 * build months as JSON, work out from them and a fixed date which days count as recorded, then
 * pass both to the CSV functions and compare bytes, parsed rows or row positions. One test also
 * writes its CSV to a temporary file and reads it back through Python, so that test needs python3
 * on the path.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/journal/export_rules.h"
#include "support/command_output.h"

namespace {

using app::Json;

TEST(ExportRulesTest, PictureNames) {
    // The day is padded to two digits and the page number counts from 1, so day 7, page 1 ends in
    // "07", the division and "a".
    EXPECT_EQ(app::pictureName("Mar", 7, "All_day", 1), "wendleDat_Mar07_All_daya.png");
    EXPECT_EQ(app::pictureName("Mar", 7, "All_day", 2), "wendleDat_Mar07_All_dayb.png");
    EXPECT_EQ(app::pageMark(15), "o");
    EXPECT_EQ(app::pageMark(16), "_16");  // past the fifteen letters, the number
    EXPECT_EQ(app::exportJsonName("Mar"), "wendleDat_Mar.json");
    EXPECT_EQ(app::exportCsvName("Mar"), "wendleDat_Mar.csv");
    EXPECT_EQ(app::archiveFileName(app::exportArchiveBase("Mar", 7)), "wendleDat_Mar07.zip");
    EXPECT_EQ(app::archiveFileName("my month 1"), "my_month_1.zip");
    EXPECT_EQ(app::mailSubject("Mar", 7), "Health journal Mar07");
}

// Each refused character becomes one underscore, however many bytes it takes: "../../" gives six,
// and the three-byte direction mark gives one. Bytes that are not valid UTF-8 are replaced one by
// one, so three of them give three underscores.
TEST(ExportRulesTest, DivisionNamesAreSafeInFileNames) {
    const struct {
        // The key stands in for the name when the name is empty, as in the "Y" case.
        std::string name, key, safe;
    } cases[] = {
        {"All day", "R", "All_day"},
        {"Before lunch!", "O", "Before_lunch_"},
        {"", "Y", "Y"},
        {"../../etc/passwd", "G", "______etc_passwd"},
        {"a\\b\tc\nd\x7f", "B", "a_b_c_d_"},
        {"Caf\xc3\xa9 \xf0\x9f\x98\x80", "R", "Caf\xc3\xa9_\xf0\x9f\x98\x80"},            // letters and emoji stay
        {"\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d\xe2\x80\x8f!", "R", "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d__"},  // a direction mark goes
        {"x\xe2\x80\xaey", "R", "x_y"},                                                   // so does a right-to-left override
        {"bad\xff\xc0\xafutf8", "R", "bad___utf8"},                                       // bytes that are no UTF-8
    };
    for (const auto& c : cases) EXPECT_EQ(app::fileSafeDivisionName(c.name, c.key), c.safe) << c.name;

    // A hundred emoji make at most 100 bytes, cut between characters.
    std::string emoji;
    // Four bytes each, so 400 bytes go in and 25 whole emoji come out, the last of them starting
    // at byte 96.
    for (int i = 0; i < 100; ++i) emoji += "\xf0\x9f\x98\x80";
    const std::string cut = app::fileSafeDivisionName(emoji, "R");
    EXPECT_EQ(cut.size(), 100u);
    EXPECT_EQ(cut.substr(96), "\xf0\x9f\x98\x80");
}

TEST(ExportRulesTest, TwoDivisionsNeverShareTheirPictures) {
    // "AM!" and "AM?" both turn into "AM_", so the second one gets its key added and becomes
    // "AM__O". Without that, its pictures would take the names of the first one's.
    const Json month = Json::parse(R"({"R":{"timeDivName":"AM!"},"O":{"timeDivName":"AM?"},"Y":{}})");
    EXPECT_EQ(app::pictureDivisionNames({"R", "O", "Y"}, month), (std::vector<std::string>{"AM_", "AM__O", "Y"}));
}

TEST(ExportRulesTest, MonthAsSpreadsheet) {
    // The base value matters on 3 March: 70, false and an empty note are just what R holds when
    // nothing was entered, so its row stays blank.
    const Json indicators = Json::parse(R"([{"name":"Blood glucose","itype":"numeric","baseVal":70},
        {"name":"Heart, \"burn\"","itype":"yesno"}])");
    // R is of an older file (its days read by their values), O lists its recorded days.
    const Json didata = Json::parse(R"({"Mar":{
        "R":{"timeDivName":"Early AM","Blood glucose":[95,"x",70],"Heart, \"burn\"":[true,false,false],
             "notes":["fine","two\nlines",""]},
        "O":{"Blood glucose":[101.5,0,66],"notes":[],"recordedDays":[1,3]},
        "notes":"not a division"}})");
    const app::RecordedDays recorded(didata, indicators, *engine::LocalDateTime::parse("2027-03-03 12:00"));
    // The numbers are the year, the month and the last day to write. Rows go by day first, then by
    // division in the order given.
    const std::string csv = app::monthCsv(didata["Mar"], indicators, {"R", "O"}, 2027, 3, 3, recorded);
    // Rows end in CR LF, while the line break inside a note stays a bare LF within quotes.
    EXPECT_EQ(csv,
              "\xEF\xBB\xBF"
              "Date,Division,Blood glucose,\"Heart, \"\"burn\"\"\",Note\r\n"
              "2027-03-01,Early AM,95,yes,fine\r\n"
              "2027-03-01,O,101.5,no,\r\n"
              "2027-03-02,Early AM,x,no,\"two\nlines\"\r\n"
              "2027-03-02,O,,,\r\n"
              // Nothing but what the journal fills in: not recorded. A recorded 66 under the base
              // stays 66.
              "2027-03-03,Early AM,,,\r\n"
              "2027-03-03,O,66,no,\r\n");
}

// What a spreadsheet would take for a formula is written as text; numbers stay numbers.
TEST(ExportRulesTest, SpreadsheetReadBackByPythonsCsvModule) {
    const Json indicators = Json::parse(R"([{"name":"=Pain","itype":"numeric","addedOn":"2027-01-01"},
        {"name":"Temperature \u00b0C","itype":"numeric","addedOn":"2027-01-01"},
        {"name":"\u05db\u05d0\u05d1","itype":"yesno","addedOn":"2027-01-01"}])");
    // Day 2 is recorded but has no temperature and no yes/no value, so it reads back as 0 and
    // "no", not as blanks.
    const Json didata = Json::parse(R"({"Mar":{"R":{"timeDivName":"@home","=Pain":[-5,"+1"],"Temperature \u00b0C":[36.6],
        "\u05db\u05d0\u05d1":[true],"notes":["=cmd|' /C calc'!A0","\tindented"],"recordedDays":[1,2]}}})");
    const app::RecordedDays recorded(didata, indicators, *engine::LocalDateTime::parse("2027-03-02 12:00"));
    const std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / "readback.csv";
    // Binary mode keeps the CR LF endings as written. The unnamed stream closes at the end of this
    // statement, so the file is complete before Python opens it.
    std::ofstream(file, std::ios::binary) << app::monthCsv(didata["Mar"], indicators, {"R"}, 2027, 3, 2, recorded);
    // Reading one character first takes the byte order mark off, which would otherwise stick to
    // the "Date" heading. The empty newline argument leaves line endings to the csv module.
    const std::string rows = testsupport::commandOutput(
        "python3 -c \"import csv,sys,json; f=open(sys.argv[1],encoding='utf-8',newline=''); "
        "assert f.read(1)=='\\ufeff'; print(json.dumps(list(csv.reader(f))))\" " + file.string());
    // A failed command leaves nothing to parse, so the test stops here.
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(Json::parse(rows), Json::parse(R"([
        ["Date","Division","'=Pain","Temperature \u00b0C","\u05db\u05d0\u05d1","Note"],
        ["2027-03-01","'@home","-5","36.6","yes","'=cmd|' /C calc'!A0"],
        ["2027-03-02","'@home","1","0","no","'\tindented"]])"));  // "+1" stored as text reads as its number
}

TEST(ExportRulesTest, WholeHistoryOldestMonthFirstUnderOneHeader) {
    const Json indicators = Json::parse(R"([{"name":"Pain","itype":"numeric","addedOn":"2026-01-01"}])");
    // Months carry no year: with today at 1 March 2027, December can only be that of 2026, so it
    // comes before January although it is listed after it.
    const Json didata = Json::parse(R"({"Mar":{"R":{"Pain":[3],"recordedDays":[1]}},
        "Jan":{"R":{"Pain":[1],"recordedDays":[1]},"O":{"Pain":[7],"recordedDays":[1]}},
        "Dec":{"R":{"Pain":[9],"recordedDays":[1]}},"Feb":{}})");
    const engine::LocalDateTime today = *engine::LocalDateTime::parse("2027-03-01 10:00");
    const std::string csv =
        app::historyCsv(didata, indicators, {"R"}, today, app::RecordedDays(didata, indicators, today));
    EXPECT_EQ(csv.find("\xEF\xBB\xBF"), 0u);
    // The byte order mark fills bytes 0 to 2. Searching again from byte 4 would find a second
    // header.
    EXPECT_EQ(csv.find("Date,Division"), 3u);
    EXPECT_EQ(csv.find("Date,Division", 4), std::string::npos);
    // Gives a row's byte offset, so a smaller result means an earlier row.
    const auto at = [&](const char* row) { return csv.find(row); };
    ASSERT_NE(at("2026-12-01,All day,9"), std::string::npos) << csv;
    EXPECT_LT(at("2026-12-01,All day,9"), at("2027-01-01,All day,1"));
    EXPECT_LT(at("2027-01-01,All day,1"), at("2027-01-01,O,7"));  // a division no longer in use is kept
    // January is written out to its 31st although only its first day is recorded.
    EXPECT_LT(at("2027-01-31,O,"), at("2027-03-01,All day,3"));
    EXPECT_EQ(at("2027-02-01"), std::string::npos);              // an empty month adds no rows
    EXPECT_EQ(at("2027-03-02"), std::string::npos);              // the current month up to today
}

TEST(ExportRulesTest, MailBodyUsesTheLocalesShortDate) {
    const engine::LocalDateTime date = *engine::LocalDateTime::parse("2027-03-07 14:05");
    EXPECT_EQ(app::mailBody(date, "C"), "These data were sent on 03/07/27.");
    // An unknown locale name gives the same date format as "C".
    EXPECT_EQ(app::mailBody(date, "no-such-locale"), "These data were sent on 03/07/27.");
}

}  // namespace
