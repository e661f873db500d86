// The restore from the stand-in Dropbox: the walk through the months, what it replaces, and
// every failure leaving the journal's files as they were.
#include "support/network_fixture.h"

#include <chrono>
#include <filesystem>

#include "app/navigator.h"

namespace {

using qv::Json;

// The marker becomes the only note of division R and the rest of the text is fixed, so two month
// files differ only in notes[0]. That one note tells a test whether a file came from the local
// folder, from Dropbox or from an archive.
std::string monthFile(const std::string& marker) {
    return Json{{"R", {{"Queasy", {4}}, {"notes", {marker}}, {"startDiv", "00:00"}, {"timeDivName", "All day"}}}}.dump();
}

const std::string kList = R"([{"name": "Restored", "itype": "numeric", "round": 1, "max": 10, "baseVal": 0, "skipZero": false}])";

class RestoreTest : public testsupport::NetworkTest {
protected:
    // Drives a restore through the reload screen and returns the alert it ends with. No alert may
    // be open beforehand: a leftover text already meets half of the condition, and the old alert
    // could be returned as the new one. Tests that restore more than once therefore call
    // closeAlert() in between. The result of runUntil is dropped, so a restore that does not end
    // in time shows up as a text the caller does not expect.
    std::string restore() {
        journal->nav.open(app::screen::reload);
        runUntil([&] { return !journal->network->restore && !alertText().empty(); }, 60000);
        return alertText();
    }
    // Every file of the documents folder but the credentials, with its bytes.
    std::map<std::string, std::string> documents() const {
        // Keyed by file name, so two snapshots compare equal whatever order the directory iterator
        // takes, which the standard leaves open.
        std::map<std::string, std::string> out;
        for (const auto& entry : std::filesystem::directory_iterator(folders.documents()))
            if (entry.is_regular_file()) out[entry.path().filename().string()] = document(entry.path().filename().string());
        return out;
    }
};

TEST_F(RestoreTest, EveryMonthOnDropboxComesBackAndWhatItReplacedIsKept) {
    // Local files are put in place before start(), so that the journal holds them in memory as
    // well as on disk when the restore begins.
    putDocument("wendleDat_Mar.json", monthFile("local march"));
    putDocument("wendleDat_Oct.json", monthFile("local october"));  // Dropbox has none: it stays
    start("2026-03-15 10:00");
    authorize();
    putOnDropbox("/Wendle/indicators_data.json", kList);
    putOnDropbox("/Wendle/wendleDat_Mar.json", monthFile("dropbox march"));
    putOnDropbox("/Wendle/wendleDat_Sep.json", monthFile("dropbox september"));
    // The two months are March and September. October exists only locally, so it is neither
    // counted nor touched.
    EXPECT_EQ(restore(), "Dropbox\nRestored from Dropbox: the indicator list and 2 months. The files it replaced are kept beside them.");
    shot("restore-done");
    // The list is asked for first, then the current month and backwards from it: March, February,
    // January, then December down to April. That makes 13 requests, of which ten ask for a month
    // that Dropbox does not hold.
    std::vector<std::string> expected{"/Wendle/indicators_data.json"};
    for (const char* month : {"Mar", "Feb", "Jan", "Dec", "Nov", "Oct", "Sep", "Aug", "Jul", "Jun", "May", "Apr"})
        expected.push_back(std::string("/Wendle/wendleDat_") + month + ".json");
    EXPECT_EQ(paths("files/download"), expected) << "every month of the year, in order round the year";
    // The folder is listed once even though it holds no archive, as that only becomes known from
    // the listing.
    EXPECT_EQ(paths("files/list_folder"), (std::vector<std::string>{"/Wendle"})) << "months were missing: the archives are looked for";
    EXPECT_EQ(document("wendleDat_Mar.json"), monthFile("dropbox march"));
    EXPECT_EQ(document("wendleDat_Sep.json"), monthFile("dropbox september"));
    EXPECT_EQ(document("wendleDat_Oct.json"), monthFile("local october"));
    EXPECT_EQ(document("indicators_data.json"), kList);
    // The restored list and months must reach the running journal too, not only its files: there
    // is no new start between the restore and these two checks.
    EXPECT_EQ(journal->dailyIndicators.at(0)["name"], "Restored");
    EXPECT_EQ(journal->BB.didata["Mar"]["R"]["notes"][0], "dropbox march");
    // What was replaced is kept beside it.
    int kept = 0;
    // The name goes on after "replaced-" with a part this test does not fix, so only the beginning
    // is compared; rfind with position 0 matches nowhere else.
    for (const auto& [name, bytes] : documents())
        if (name.rfind("wendleDat_Mar.json.replaced-", 0) == 0) {
            ++kept;
            EXPECT_EQ(bytes, monthFile("local march"));
        }
    EXPECT_EQ(kept, 1);
}

// Backups of older releases sent only the current and the previous month as files: the other
// months come from the newest dated archive.
TEST_F(RestoreTest, MonthsMissingOnDropboxComeFromTheNewestArchive) {
    start("2026-03-15 10:00");
    authorize();
    const auto archiveOf = [&](const std::string& name, const std::map<std::string, std::string>& entries) {
        std::vector<std::string> names;
        for (const auto& [file, text] : entries) {
            testsupport::TempFolders::put(folders.temporary() / file, text);
            names.push_back(file);
        }
        // The callback writes to this local by reference, so the lambda has to wait for it before
        // it reads the zip and returns.
        bool done = false;
        services->zip->compress(names, name, [&](const engine::ZipResult& r) {
            EXPECT_TRUE(r.ok) << r.error;
            done = true;
        });
        runUntil([&] { return done; }, 5000);
        putOnDropbox("/Wendle/" + name, testsupport::TempFolders::get(folders.temporary() / name));
    };
    // Two archives: the older one holds a February that is out of date.
    archiveOf("wendleDat_Feb_27.zip", {{"wendleDat_Feb.json", monthFile("old feb")}, {"wendleDat_Dec.json", monthFile("old dec")}});
    // Each entry tests another rule: March must lose to the month's own file on Dropbox, February
    // and January must be taken, and December must be refused because its Queasy is a text and not
    // a list.
    archiveOf("wendleDat_Mar_10.zip", {{"wendleDat_Mar.json", monthFile("archived march")},
                                       {"wendleDat_Feb.json", monthFile("archived feb")},
                                       {"wendleDat_Jan.json", monthFile("archived jan")},
                                       {"wendleDat_Dec.json", R"({"R":{"Queasy":"not a list"}})"}});
    const auto now = std::filesystem::file_time_type::clock::now();
    // The two zips were made moments apart, so their ages are set by hand: 12 days for the
    // February one and 5 for the March one, which makes the latter the newest. These times count
    // from the real clock, not from the journal's date in 2026.
    std::filesystem::last_write_time(onDropbox("/Wendle/wendleDat_Feb_27.zip"), now - std::chrono::hours(24 * 12));
    std::filesystem::last_write_time(onDropbox("/Wendle/wendleDat_Mar_10.zip"), now - std::chrono::hours(24 * 5));
    putOnDropbox("/Wendle/indicators_data.json", kList);
    putOnDropbox("/Wendle/wendleDat_Mar.json", monthFile("dropbox march"));
    // Enough other files that the listing takes more than one page.
    for (int n = 0; n < 7; ++n) putOnDropbox("/Wendle/other" + std::to_string(n) + ".txt", "x");
    const std::string said = restore();
    // Three months are March from its own file plus February and January from the archive. The
    // refused December is not counted.
    EXPECT_NE(said.find("Restored from Dropbox: the indicator list and 3 months (2 of them from the backup archive "
                        "wendleDat_Mar_10.zip)."),
              std::string::npos) << said;
    // The text is matched only up to the opening bracket; the reasons that follow it are checked
    // in the test of wrong shapes.
    EXPECT_NE(said.find("Not used, as they cannot be read as the journal's files: wendleDat_Dec.json of the archive "
                        "wendleDat_Mar_10.zip ("),
              std::string::npos) << said;
    shot("restore-from-archive");
    EXPECT_EQ(document("wendleDat_Mar.json"), monthFile("dropbox march")) << "a month's own file comes before the archive";
    EXPECT_EQ(document("wendleDat_Feb.json"), monthFile("archived feb"));
    EXPECT_EQ(document("wendleDat_Jan.json"), monthFile("archived jan"));
    // The older archive holds a readable December, yet it is not used in place of the refused one:
    // only the newest archive is drawn on.
    EXPECT_FALSE(hasDocument("wendleDat_Dec.json"));
    // The folder holds 11 files here: two archives, the list, March and the seven others.
    EXPECT_GE(servers.seen("files/list_folder").size(), 3u) << "every page of the listing is read";
}

TEST_F(RestoreTest, InMarchTheMonthsComeInOrderRoundTheYear) {
    start("2026-03-15 10:00");
    authorize();
    putOnDropbox("/Wendle/indicators_data.json", kList);
    for (const char* month : {"Mar", "Feb", "Jan", "Dec", "Nov", "Oct", "Sep", "Aug", "Jul", "Jun", "May", "Apr"})
        putOnDropbox(std::string("/Wendle/wendleDat_") + month + ".json", monthFile(month));
    // The full stop right after "months" matters: had an archive been used, a bracket naming it
    // would stand there.
    EXPECT_NE(restore().find("the indicator list and 12 months."), std::string::npos) << alertText();
    std::vector<std::string> expected{"/Wendle/indicators_data.json"};
    for (const char* month : {"Mar", "Feb", "Jan", "Dec", "Nov", "Oct", "Sep", "Aug", "Jul", "Jun", "May", "Apr"})
        expected.push_back(std::string("/Wendle/wendleDat_") + month + ".json");
    EXPECT_EQ(paths("files/download"), expected);
    EXPECT_TRUE(paths("files/list_folder").empty()) << "no month was missing";
    // April is the last month of the walk, so its content shows that the restore went through to
    // the end.
    EXPECT_EQ(document("wendleDat_Apr.json"), monthFile("Apr"));
}

TEST_F(RestoreTest, AFailureStopsTheRestoreAndReplacesNothing) {
    struct Case {
        standin::Fault fault;
        int skip;              // downloads answered properly first
        std::string says;
        // Used by the ResultOtherName cases alone: the file name the faulty answer gives in place
        // of the one asked for.
        std::string name = {};
    };
    // With skip 0 the fault hits the first download, the indicator list. With skip 1 the list
    // arrives whole and March fails, which shows that a file already received is not put in place
    // before the later ones are in. The two false names differ in kind: one points out of the
    // folder, the other is a proper month name that was not asked for.
    const std::vector<Case> cases{
        {standin::Fault::Status500, 0, "Dropbox answered 500"},
        {standin::Fault::CloseMidAnswer, 1, "Dropbox could not be reached"},
        {standin::Fault::TooManyRequests, 1, "Dropbox answered 429"},
        {standin::Fault::HugeBody, 0, "Dropbox's answer was larger than any file of the journal"},
        {standin::Fault::ResultMissing, 1, "Dropbox's answer did not name the file"},
        {standin::Fault::ResultNotJson, 0, "Dropbox's answer did not name the file"},
        {standin::Fault::ResultOtherName, 1, "Dropbox's answer named another file", "../Defaults.json"},
        {standin::Fault::ResultOtherName, 0, "Dropbox's answer named another file", "wendleDat_Jan.json"},
    };
    putDocument("wendleDat_Mar.json", monthFile("local march"));
    putDocument("wendleDat_Feb.json", monthFile("local feb"));
    start("2026-03-15 10:00");
    authorize();
    putOnDropbox("/Wendle/indicators_data.json", kList);
    putOnDropbox("/Wendle/wendleDat_Mar.json", monthFile("dropbox march"));
    putOnDropbox("/Wendle/wendleDat_Feb.json", monthFile("dropbox feb"));
    // Taken after start() and authorize(), which may write files of their own, so that a
    // difference found later can only come from a restore. Every round is held against this same
    // snapshot.
    const std::map<std::string, std::string> before = documents();
    for (const Case& c : cases) {
        servers.clearFaults();
        // The 429 is given twice, so that a single repeat of the request meets it again; the other
        // faults are given once.
        servers.inject("files/download", c.fault, c.fault == standin::Fault::TooManyRequests ? 2 : 1, c.name, c.skip);
        EXPECT_NE(restore().find("The restore from Dropbox stopped: " + c.says), std::string::npos) << alertText();
        EXPECT_NE(alertText().find("No file of the journal was replaced."), std::string::npos);
        if (c.name == "../Defaults.json") shot("restore-refused-name");
        // The whole folder is compared, so a stray ".replaced-" copy or a half-written file would
        // fail this as well as a changed month.
        EXPECT_EQ(documents(), before) << c.says;
        EXPECT_EQ(journal->BB.didata["Mar"]["R"]["notes"][0], "local march");
        closeAlert();
    }
}

// Each file is checked whole before it replaces anything: one that fails is not used, the
// journal's own copy stays, the alert names it, and the other files are restored.
TEST_F(RestoreTest, AFileOfTheWrongShapeIsNotUsedAndNamed) {
    struct Case {
        std::string file, body, why;
    };
    // The text starts with day 1 and the loop adds days 2 to 32, giving 32 entries, one more than
    // the longest month has days.
    std::string tooLong = "[1";
    for (int day = 2; day <= 32; ++day) tooLong += ",1";
    tooLong += "]";
    // The order matters. In the list cases Dropbox's March is sound and is restored, so they come
    // last: the rounds before them expect "local march" in the journal's memory, and setting the
    // file back on disk does not bring that back. The first body has two faults, Queasy and notes,
    // and the alert is expected to name Queasy.
    const std::vector<Case> bad{
        {"wendleDat_Mar.json", R"({"R":{"datyear":2027,"Queasy":"not a list","notes":7}})", "the entries of Queasy are not a list"},
        {"wendleDat_Mar.json", R"({"R":{"Queasy":[1,2],"notes":7}})", "notes is not a list of texts"},
        {"wendleDat_Mar.json", R"({"R":{"Queasy":[1,"2"]}})", "the entries of Queasy are not a list"},
        {"wendleDat_Mar.json", R"({"R":{"Queasy":)" + tooLong + "}}", "the entries of Queasy are not a list of at most 31"},
        {"wendleDat_Mar.json", R"({"R":{"Queasy":[1],"timeDivName":5}})", "timeDivName is not a text"},
        {"wendleDat_Mar.json", R"({"R":{"Queasy":[1],"recordedDays":[1,40]}})", "recordedDays is not a list of day numbers"},
        {"wendleDat_Mar.json", R"({"R":{"Queasy":[1]},"O":[1]})", "its division O is not a record"},
        {"wendleDat_Mar.json", R"({"notes":["x"]})", "it holds no division of a day"},
        {"wendleDat_Mar.json", R"([1, 2, 3])", "it is not a month record"},
        {"wendleDat_Mar.json", "<html><body>Something went wrong</body></html>", "it is not a readable data file"},
        {"indicators_data.json", R"([{"name": 5}])", "it holds an entry that is not an indicator"},
        {"indicators_data.json", R"({"name": "Queasy"})", "it is not a list of indicators"},
    };
    putDocument("wendleDat_Mar.json", monthFile("local march"));
    const std::string localList = R"([{"name": "Local", "itype": "numeric", "round": 1, "max": 10, "baseVal": 0, "skipZero": false}])";
    putDocument("indicators_data.json", localList);
    start("2026-03-15 10:00");
    authorize();
    for (const Case& c : bad) {
        putOnDropbox("/Wendle/indicators_data.json", c.file == "indicators_data.json" ? c.body : kList);
        putOnDropbox("/Wendle/wendleDat_Mar.json", c.file == "wendleDat_Mar.json" ? c.body : monthFile("dropbox march"));
        putOnDropbox("/Wendle/wendleDat_Feb.json", monthFile("dropbox feb"));
        // The round before may have replaced one of these: with a bad March the list is restored,
        // and with a bad list March is. Both are set back so that the checks below compare with
        // the local copies again.
        putDocument("wendleDat_Mar.json", monthFile("local march"));
        putDocument("indicators_data.json", localList);
        const std::string said = restore();
        EXPECT_NE(said.find("Not used, as they cannot be read as the journal's files: " + c.file + " ("), std::string::npos) << said;
        // Some reasons are only the beginning of what is told: "are not a list" also matches the
        // longer "are not a list of at most 31".
        EXPECT_NE(said.find(c.why), std::string::npos) << c.body << ": " << said;
        EXPECT_NE(said.find("the journal's own copies stay as they were."), std::string::npos) << said;
        if (c.file == "wendleDat_Mar.json") {
            EXPECT_EQ(document("wendleDat_Mar.json"), monthFile("local march")) << c.body;
            EXPECT_EQ(journal->BB.didata["Mar"]["R"]["notes"][0], "local march");
        } else {
            EXPECT_EQ(document("indicators_data.json"), localList) << c.body;
        }
        EXPECT_EQ(document("wendleDat_Feb.json"), monthFile("dropbox feb")) << "the sound files are restored";
        closeAlert();
    }
    // The stand-in's own fault plan: a month of the wrong shape in place of Dropbox's file.
    putOnDropbox("/Wendle/wendleDat_Mar.json", monthFile("dropbox march"));
    putDocument("wendleDat_Mar.json", monthFile("local march"));
    // The one download let through is the list, so the fault falls on March. Dropbox's own March
    // is sound here, which leaves the fault as the only cause of the refusal.
    servers.inject("files/download", standin::Fault::WrongShape, 1, {}, 1);
    EXPECT_NE(restore().find("wendleDat_Mar.json (in division R, the entries of Queasy are not a list"), std::string::npos)
        << alertText();
    shot("restore-wrong-shape");
    EXPECT_EQ(document("wendleDat_Mar.json"), monthFile("local march"));
}

// What the journal and older releases wrote passes the check: day lists with nulls or keyed by
// day, yes/no values, a year as a text, the lock's and the developer's keys.
TEST_F(RestoreTest, EveryFormTheJournalWritesIsRestored) {
    // The counterpart of the refused bodies above: true, null and 1.5 pass as entries where the
    // text "2" does not, and division O shows that empty lists pass too.
    const std::string month =
        R"({"R":{"datyear":"2026","Queasy":[3,null,true,false,1.5],"Nap":{"1":true,"12":false},"notes":["",null,"walked"],)"
        R"("startDiv":"00:00","timeDivName":"All day","sound":true,"recordedDays":[1,3,5]},)"
        R"("O":{"Queasy":[],"notes":{"2":"noon"},"startDiv":"12:00","recordedDays":[]}})";
    // This entry has no "round" and no "skipZero", unlike kList, so a missing one of these must
    // not make the list unreadable.
    const std::string list = R"([{"name": "Queasy", "itype": "numeric", "max": 10, "baseVal": 0, "addedOn": "2026-02-01"}])";
    start("2026-03-15 10:00");
    authorize();
    putOnDropbox("/Wendle/wendleDat_Mar.json", month);
    putOnDropbox("/Wendle/indicators_data.json", list);
    EXPECT_NE(restore().find("Restored from Dropbox: the indicator list and 1 month."), std::string::npos) << alertText();
    // Compared as text and not as parsed values: the file must hold what Dropbox sent, with its
    // spacing and key order.
    EXPECT_EQ(document("wendleDat_Mar.json"), month);
    EXPECT_EQ(document("indicators_data.json"), list);
}

TEST_F(RestoreTest, ARevokedTokenStopsTheRestoreAndTurnsDropboxOff) {
    putDocument("wendleDat_Mar.json", monthFile("local march"));
    start("2026-03-15 10:00");
    authorize();
    putOnDropbox("/Wendle/wendleDat_Mar.json", monthFile("dropbox march"));
    // Revoked only after authorize(), so the journal still holds a token and learns from the
    // answer to its first download that it is no longer accepted.
    servers.revokeTokens();
    EXPECT_NE(restore().find("Turn \"Use Dropbox:\" on again"), std::string::npos) << alertText();
    EXPECT_FALSE(qv::isSet(journal->lobal, "useDropBox"));
    EXPECT_FALSE(services->credentials->get("access_token"));
    EXPECT_EQ(document("wendleDat_Mar.json"), monthFile("local march"));
    // One request in all: the refusal ends the walk at the indicator list, without a repeat and
    // without asking for the months.
    EXPECT_EQ(paths("files/download").size(), 1u);
}

TEST_F(RestoreTest, NoNetworkAndNoDropboxEachTellTheUser) {
    start("2026-03-15 10:00");
    // Opened directly and not through restore(), as Dropbox is not turned on yet and the only
    // thing expected is the alert.
    journal->nav.open(app::screen::reload);
    wait(200);
    EXPECT_EQ(alertText(), "Dropbox needed\nYou need to enable dropbox first.");
    closeAlert();
    authorize();
    // The servers stop only after authorize() is through, so the restore is the first to find
    // Dropbox gone.
    servers.stop();
    EXPECT_NE(restore().find("Dropbox could not be reached"), std::string::npos) << alertText();
}

}  // namespace
