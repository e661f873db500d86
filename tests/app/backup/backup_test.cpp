// The backup to the stand-in Dropbox: the upload chain, its outcome, its failures and the
// month-end check.
#include "support/network_fixture.h"

#include "app/backup/dropbox_backup.h"
#include "app/navigator.h"

#include <zip.h>

#include <algorithm>

namespace {

using qv::Json;

// A month record with one value on day 1 of the first starter indicator.
std::string monthFile(const std::string& marker) {
    // The marker becomes the note of day 1, so a test can tell from an uploaded file whose content
    // arrived.
    return Json{{"R", {{"Queasy", {3}}, {"notes", {marker}}, {"startDiv", "00:00"}, {"timeDivName", "All day"}}}}.dump();
}

// Adds to the network fixture what these tests share: running one backup to its outcome, and
// noting which files the archive step receives. The tests call start() first, since both helpers
// work on the running journal.
class BackupTest : public testsupport::NetworkTest {
protected:
    // Runs a backup from the home menu's seam until its outcome alert is up.
    std::string backUp() {
        journal->nav.open(app::screen::backup);
        // Waits for both the end of the backup object and an alert that begins with "Dropbox". The
        // result of the wait is not checked: after a timeout the text then on screen is returned,
        // and the caller's comparison fails. An outcome alert left open from an earlier backup
        // would already meet the second condition, so callers close it first.
        runUntil([&] { return !journal->network->backup && alertText().find("Dropbox") == 0; }, 60000);
        return alertText();
    }
    std::vector<std::string> archived;  // the files the last archive was given
    void recordArchives() {
        // The replacement still makes a real zip and passes its outcome to done, so the backup
        // goes on to its uploads as usual.
        journal->hooks.archiveDataSet = [this](const std::vector<std::string>& files, const std::string& base,
                                               std::function<void(bool, const std::string&)> done) {
            archived = files;
            services->zip->compress(files, base + ".zip", [done](const engine::ZipResult& r) { done(r.ok, r.error); });
        };
    }
};

TEST_F(BackupTest, ABackupUploadsTheListTheArchiveAndEveryMonthWithEntriesThenSaysSo) {
    putDocument("wendleDat_Mar.json", monthFile("march"));
    putDocument("wendleDat_Sep.json", monthFile("september"));  // after a gap: not in memory, still sent
    // Zeros and empty notes do not count as entries, so January is absent from the uploads
    // expected below.
    putDocument("wendleDat_Jan.json", Json{{"R", {{"Queasy", {0, 0}}, {"notes", {"", ""}}}}}.dump());  // nothing recorded
    start("2026-04-12 10:00");
    journal->store.putDayValue("Apr", "R", "Queasy", 2, 5);
    authorize();
    EXPECT_EQ(backUp(), "Dropbox\nData sent to dropbox.");
    shot("backup-done");
    // The order matters: first the indicator list, then the archive, named after the month and day
    // of the start moment (April 12 gives Apr_12), then the months, going back from April past the
    // gap to September.
    EXPECT_EQ(paths("files/upload"),
              (std::vector<std::string>{"/Wendle/indicators_data.json", "/Wendle/wendleDat_Apr_12.zip", "/Wendle/wendleDat_Apr.json",
                                        "/Wendle/wendleDat_Mar.json", "/Wendle/wendleDat_Sep.json"}));
    EXPECT_EQ(Json::parse(testsupport::TempFolders::get(onDropbox("/Wendle/wendleDat_Sep.json")))["R"]["notes"][0], "september");
    EXPECT_TRUE(qv::isSet(journal->lobal, "saved30"));
    EXPECT_TRUE(qv::isSet(journal->lobal, "DBsetup"));
    // Both sides are parsed before they are compared, so only the content has to agree, not the
    // spacing of the text.
    EXPECT_EQ(Json::parse(testsupport::TempFolders::get(onDropbox("/Wendle/indicators_data.json"))),
              Json::parse(document("indicators_data.json")));
    EXPECT_EQ(Json::parse(testsupport::TempFolders::get(onDropbox("/Wendle/wendleDat_Mar.json")))["R"]["notes"][0], "march");
    // The archive holds the month files and a picture of every graph page.
    int error = 0;
    zip_t* archive = zip_open(onDropbox("/Wendle/wendleDat_Apr_12.zip").c_str(), ZIP_RDONLY, &error);
    // Stops the test here, because the calls below would be handed a null archive.
    ASSERT_NE(archive, nullptr);
    std::vector<std::string> entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) entries.push_back(zip_get_name(archive, i, 0));
    zip_close(archive);
    // A count of exactly 1 also shows that no month file was packed twice.
    EXPECT_EQ(std::count(entries.begin(), entries.end(), "wendleDat_Apr.json"), 1);
    EXPECT_EQ(std::count(entries.begin(), entries.end(), "wendleDat_Mar.json"), 1);
    // The size check comes first: for a name shorter than four characters, size() - 4 would wrap
    // round and substr would throw.
    EXPECT_GE(std::count_if(entries.begin(), entries.end(),
                            [](const std::string& e) { return e.size() > 4 && e.substr(e.size() - 4) == ".png"; }),
              1);

    // The next backup sends the list and the archive, and of the months only one that changed.
    closeAlert();
    // Empties the servers' record of requests, so the next comparison sees the uploads of the
    // second backup alone.
    servers.forget();
    EXPECT_EQ(backUp(), "Dropbox\nData sent to dropbox.");
    EXPECT_EQ(paths("files/upload"), (std::vector<std::string>{"/Wendle/indicators_data.json", "/Wendle/wendleDat_Apr_12.zip"}));
    closeAlert();
    servers.forget();
    // Changing one day of March is enough to have the whole month file sent again, while April and
    // September stay out.
    journal->store.putDayValue("Mar", "R", "Queasy", 3, 7);
    EXPECT_EQ(backUp(), "Dropbox\nData sent to dropbox.");
    EXPECT_EQ(paths("files/upload"), (std::vector<std::string>{"/Wendle/indicators_data.json", "/Wendle/wendleDat_Apr_12.zip",
                                                               "/Wendle/wendleDat_Mar.json"}));
    // Days count from 1 and the array from 0, so day 3 is element 2. The file began with one value
    // for this indicator, so the write also had to lengthen the list.
    EXPECT_EQ(Json::parse(testsupport::TempFolders::get(onDropbox("/Wendle/wendleDat_Mar.json")))["R"]["Queasy"][2], 7);
}

TEST_F(BackupTest, WhatWasSentIsRememberedOnlyWhenEveryUploadSucceeded) {
    putDocument("wendleDat_Mar.json", monthFile("march"));
    start("2026-04-12 10:00");
    journal->store.putDayValue("Apr", "R", "Queasy", 2, 5);
    authorize();
    // The 500 hits March, the last upload: April was sent, yet nothing counts as sent.
    servers.inject("files/upload", standin::Fault::Status500, 1, {}, 3);
    // The injected fault lets three uploads through (list, archive, April) and hits the fourth.
    EXPECT_NE(backUp().find("The backup to Dropbox failed: Dropbox answered 500"), std::string::npos) << alertText();
    EXPECT_NE(alertText().find("It will be tried again"), std::string::npos) << alertText();
    // The failed request counts as seen too: three that went through and the one answered with
    // 500.
    EXPECT_EQ(paths("files/upload").size(), 4u);
    closeAlert();
    servers.forget();
    EXPECT_EQ(backUp(), "Dropbox\nData sent to dropbox.");
    // April is sent a second time although it had arrived, because the failed backup recorded
    // nothing as sent.
    EXPECT_EQ(paths("files/upload"), (std::vector<std::string>{"/Wendle/indicators_data.json", "/Wendle/wendleDat_Apr_12.zip",
                                                               "/Wendle/wendleDat_Apr.json", "/Wendle/wendleDat_Mar.json"}));
}

// An expired access token whose renewal fails for a passing reason keeps both tokens and the
// switch, says the backup will be tried again, and the home screen tries again a minute later;
// only a refusal of the refresh token is a revoked access.
TEST_F(BackupTest, ARenewalThatFailsForNowIsNoRevocation) {
    // Each fault is kept as a function and injected inside the loop, after the faults of the case
    // before have been cleared.
    struct Case {
        std::function<void()> fault;
        const char* what;
    };
    const std::vector<Case> cases{
        {[&] { servers.inject("oauth2/token", standin::Fault::Status500); }, "answered 500"},
        {[&] { servers.inject("oauth2/token", standin::Fault::CloseMidAnswer); }, "cut mid-answer"},
    };
    start("2026-04-12 10:00");
    journal->store.putDayValue("Apr", "R", "Queasy", 2, 5);
    authorize();
    for (const Case& c : cases) {
        servers.clearFaults();
        servers.forget();
        // With the access token expired, the first upload is refused and the backup has to ask for
        // a new token, which is where the fault waits.
        servers.expireTokens();
        c.fault();
        EXPECT_NE(backUp().find("The backup to Dropbox failed: Dropbox could not renew this journal's access just now."),
                  std::string::npos) << c.what << ": " << alertText();
        EXPECT_NE(alertText().find("It will be tried again at the next backup"), std::string::npos) << alertText();
        shot("backup-renewal-failed");
        EXPECT_TRUE(qv::isSet(journal->lobal, "useDropBox")) << c.what;
        EXPECT_TRUE(services->credentials->get("access_token")) << c.what;
        EXPECT_TRUE(services->credentials->get("refresh_token")) << c.what;
        // The one upload seen is the one refused for its expired token; after the failed renewal
        // nothing more is sent.
        EXPECT_TRUE(servers.seen("files/upload").size() == 1u) << c.what;
        closeAlert();
        // The home screen tries again once a minute has passed, and the renewal works now.
        journal->nav.goHome();
        wait(2000);
        // Two seconds after going home the count is still 1, so the retry has not begun early.
        EXPECT_EQ(servers.seen("files/upload").size(), 1u) << "not before the minute is up";
        // Together with the two seconds before, this passes the one-minute mark; the home screen
        // is then shown again.
        wait(60000);
        journal->nav.goHome();
        // Nobody opens the backup screen here, so this alert can only come from the home screen's
        // own retry. An assertion, since the next case needs this backup to be finished.
        ASSERT_TRUE(runUntil([&] { return alertText() == "Dropbox\nData sent to dropbox."; }, 60000)) << c.what << alertText();
        closeAlert();
    }
    // Dropbox refusing the refresh token is a revocation.
    servers.clearFaults();
    servers.expireTokens();
    // Unlike the two faults above, this is an answer about the refresh token itself, so the switch
    // goes off and the token is removed.
    servers.inject("oauth2/token", standin::Fault::InvalidGrant);
    EXPECT_NE(backUp().find("Turn \"Use Dropbox:\" on again"), std::string::npos) << alertText();
    EXPECT_FALSE(qv::isSet(journal->lobal, "useDropBox"));
    EXPECT_FALSE(services->credentials->get("refresh_token"));
}

// The token endpoint's host cannot be reached at all (the content host can): no revocation either.
TEST_F(BackupTest, AnUnreachableTokenEndpointIsNoRevocation) {
    // The first run exists only to obtain tokens while the token endpoint can still be reached.
    start("2026-04-12 10:00");
    authorize();
    // The next run finds its tokens stored, and the token endpoint gone.
    start("2026-04-12 11:00", Json::object(), [](nlohmann::json& settings) {
        // A free loopback port has no listener, so connecting to it fails without any answer.
        settings["dropboxApiHost"] = "http://127.0.0.1:" + std::to_string(testsupport::freeLoopbackPort());
    });
    journal->store.putDayValue("Apr", "R", "Queasy", 2, 5);
    // The switch and the connection are set directly instead of through authorize(), so this run
    // uses the tokens stored by the first.
    journal->lobal["useDropBox"] = true;
    journal->hooks.connectDropBox();
    // Makes sure the stored token was loaded; without it the backup would fail for a different
    // reason than the one tested.
    ASSERT_TRUE(journal->network->DB->hasToken());
    servers.expireTokens();
    EXPECT_NE(backUp().find("Dropbox could not renew this journal's access just now"), std::string::npos) << alertText();
    EXPECT_TRUE(qv::isSet(journal->lobal, "useDropBox"));
    EXPECT_TRUE(services->credentials->get("refresh_token"));
}

TEST_F(BackupTest, AFailedUploadStopsTheChainAndIsNeverReportedAsSuccess) {
    // One fault, how many requests in a row it hits, the upload where it begins, and the words the
    // alert must contain.
    struct Case {
        standin::Fault fault;
        int count;
        size_t failingStep;  // 0-based upload that fails
        std::string says;
    };
    // The 429 needs a count of 2 because the backup repeats such an upload once before giving up;
    // the other faults end the chain at the first request.
    const std::vector<Case> cases{
        {standin::Fault::Status500, 1, 2, "Dropbox answered 500"},
        {standin::Fault::CloseMidAnswer, 1, 1, "Dropbox could not be reached"},
        {standin::Fault::TooManyRequests, 2, 0, "Dropbox answered 429"},
        {standin::Fault::NotFound, 1, 3, "Dropbox answered 409 (path/not_found"},
    };
    putDocument("wendleDat_Mar.json", monthFile("march"));
    start("2026-04-12 10:00");
    journal->store.putDayValue("Apr", "R", "Queasy", 2, 5);
    authorize();
    for (const Case& c : cases) {
        servers.clearFaults();
        servers.forget();
        // Cleared before each case, so a set flag afterwards could only come from the failed
        // backup.
        journal->lobal["saved30"] = false;
        // Since a failed backup records nothing as sent, every case faces the same four uploads:
        // list 0, archive 1, April 2, March 3. That is why the last case can still fail at step 3.
        servers.inject("files/upload", c.fault, c.count, {}, static_cast<int>(c.failingStep));
        backUp();
        EXPECT_NE(alertText().find("The backup to Dropbox failed: " + c.says), std::string::npos) << alertText();
        const bool passing = c.fault != standin::Fault::NotFound;
        // Compares two truth values, so the promise of another try must be there for the passing
        // faults and must be missing for the path error.
        EXPECT_EQ(alertText().find("It will be tried again") != std::string::npos, passing) << alertText();
        EXPECT_FALSE(qv::isSet(journal->lobal, "saved30"));
        // Uploads before the fault plus the requests it hit: 2 + 1 = 3 for the 500, 0 + 2 = 2 for
        // the 429. A larger number would mean the chain went on after the failure.
        EXPECT_EQ(servers.seen("files/upload").size(), c.failingStep + static_cast<size_t>(c.count)) << c.says;
        closeAlert();
    }
}

TEST_F(BackupTest, ARevokedTokenTurnsDropboxOffAndSaysHowToReconnect) {
    start("2026-04-12 10:00");
    authorize();
    // Connecting leaves no alert open, so the text checked below belongs to the backup.
    EXPECT_EQ(alertText(), "");
    servers.revokeTokens();
    EXPECT_NE(backUp().find("Turn \"Use Dropbox:\" on again"), std::string::npos) << alertText();
    shot("backup-token-refused");
    EXPECT_FALSE(qv::isSet(journal->lobal, "useDropBox"));
    EXPECT_FALSE(qv::isSet(journal->lobal, "DBsetup"));
    EXPECT_FALSE(services->credentials->get("access_token"));
    EXPECT_FALSE(services->credentials->get("refresh_token"));
    // The first upload is refused and the chain ends there, with no further file tried.
    EXPECT_EQ(paths("files/upload").size(), 1u);
}

TEST_F(BackupTest, NoNetworkAtAllIsAFailureTheUserSees) {
    start("2026-04-12 10:00");
    authorize();
    // Stopped only after authorize(), so the journal holds tokens and the failure comes from the
    // connection.
    servers.stop();
    EXPECT_NE(backUp().find("The backup to Dropbox failed: Dropbox could not be reached"), std::string::npos) << alertText();
    shot("backup-no-network");
    EXPECT_FALSE(qv::isSet(journal->lobal, "saved30"));
}

TEST_F(BackupTest, AnArchiveThatFailsStopsTheBackupBeforeAnyUpload) {
    start("2026-04-12 10:00");
    authorize();
    // Reports failure without making a file; the reason "no room" must turn up in the alert.
    journal->hooks.archiveDataSet = [](const std::vector<std::string>&, const std::string&,
                                       std::function<void(bool, const std::string&)> done) { done(false, "no room"); };
    EXPECT_NE(backUp().find("the archive could not be made (no room)"), std::string::npos) << alertText();
    // Not even the indicator list is sent, which shows that the archive is made before the first
    // upload.
    EXPECT_TRUE(servers.seen("files/upload").empty());
}

TEST_F(BackupTest, InJanuaryTheArchiveWalksBackRoundTheYearToTheFirstMissingMonth) {
    putDocument("wendleDat_Dec.json", monthFile("dec"));
    putDocument("wendleDat_Nov.json", monthFile("nov"));
    putDocument("wendleDat_Sep.json", monthFile("sep"));  // after the gap: not archived
    start("2026-01-20 10:00");
    authorize();
    recordArchives();
    EXPECT_EQ(backUp(), "Dropbox\nData sent to dropbox.");
    // January is included as the current month, then December and November follow; October has no
    // file and ends the walk before September.
    EXPECT_EQ(archived, (std::vector<std::string>{"wendleDat_Jan.json", "wendleDat_Dec.json", "wendleDat_Nov.json"}));
    // The uploads follow another rule than the archive: January is left out because nothing is
    // recorded in it, while September is sent in spite of the gap.
    EXPECT_EQ(paths("files/upload"), (std::vector<std::string>{"/Wendle/indicators_data.json", "/Wendle/wendleDat_Jan_20.zip",
                                                               "/Wendle/wendleDat_Dec.json", "/Wendle/wendleDat_Nov.json",
                                                               "/Wendle/wendleDat_Sep.json"}));
}

TEST_F(BackupTest, WithoutDropboxTheBackupAsksForItAndSendsNothing) {
    start("2026-04-12 10:00");
    // Opened directly instead of through backUp(), whose wait looks for an alert beginning with
    // "Dropbox"; this one begins with "Need".
    journal->nav.open(app::screen::backup);
    wait(1000);
    EXPECT_EQ(alertText(), "Need Dropbox\nYou have to enable Dropbox before you can upload files to it.");
    EXPECT_TRUE(servers.seen().size() <= 1u) << "only the developer message may have been fetched";
    EXPECT_TRUE(servers.seen("post").empty());
}

TEST_F(BackupTest, TheMonthEndCheck) {
    struct Case {
        std::string moment;
        bool saves;
    };
    // March 30 is the counterexample, as March has 31 days. The two February cases check that the
    // last day follows the leap year: the 29th in 2028, the 28th in 2027.
    for (const Case& c : {Case{"2026-04-30 20:00", true}, Case{"2026-03-30 20:00", false}, Case{"2028-02-29 20:00", true},
                          Case{"2027-02-28 20:00", true}}) {
        servers.forget();
        // saved30 starts out set, so no automatic backup begins while the test is still
        // connecting. The March case leaves it set, to show that the home screen clears it.
        start(c.moment, Json{{"saved30", true}});
        journal->store.putDayValue(journal->currentMonth(), "R", "Queasy", 1, 3);  // something to back up
        authorize();
        if (c.saves) journal->lobal["saved30"] = false;  // the last day arms it only while clear
        journal->BB.isSaving = false;
        journal->nav.goHome();
        wait(400);
        if (c.saves) {
            // rfind with position 0 matches only at the very start, so this tests how the alert
            // begins.
            EXPECT_EQ(alertText().rfind("Saving data\n\nSaving data to dropbox, automatic at the end of the month.", 0), 0u)
                << c.moment << ": " << alertText();
            EXPECT_NE(alertText().find("Another alert will tell you when the save is finished."), std::string::npos);
            shot("month-end-saving");
            ASSERT_TRUE(runUntil([&] { return alertText() == "Dropbox\nData sent to dropbox."; }, 60000))
                << c.moment << ": " << alertText();
            EXPECT_TRUE(qv::isSet(journal->lobal, "saved30"));
            EXPECT_FALSE(journal->BB.isSaving);
            // A backup has been made today: showing the home screen again saves nothing more.
            closeAlert();
            servers.forget();
            // The finished backup has set saved30, and that keeps the home screen from starting
            // another one on the same day.
            journal->nav.goHome();
            wait(2000);
            EXPECT_TRUE(servers.seen("files/upload").empty()) << c.moment;
        } else {
            EXPECT_EQ(alertText(), "") << c.moment;
            // The alert was checked after 400 ms; the longer wait gives a backup started by
            // mistake time to reach the servers.
            wait(2000);
            EXPECT_TRUE(servers.seen("files/upload").empty()) << c.moment;
            EXPECT_FALSE(qv::isSet(journal->lobal, "saved30")) << "a day that is not the last clears it";
        }
    }
}

// A new machine on the last day, Dropbox on before the restore: nothing empty goes over the copy
// on Dropbox, and the backup comes once something is recorded.
TEST_F(BackupTest, TheMonthEndBackupWaitsWhileNothingIsRecorded) {
    start("2026-04-30 20:00");
    authorize();
    // Arms the automatic backup, so the only thing left to hold it back is the empty record.
    journal->lobal["saved30"] = false;
    journal->BB.isSaving = false;
    journal->nav.goHome();
    wait(2000);
    EXPECT_EQ(alertText(), "");
    EXPECT_TRUE(servers.seen("files/upload").empty());
    // The flag has to stay clear, or the backup would not start after the first entry below.
    EXPECT_FALSE(qv::isSet(journal->lobal, "saved30"));

    journal->store.putDayValue("Apr", "R", "Queasy", 30, 4);
    journal->nav.goHome();
    wait(400);
    EXPECT_EQ(alertText().rfind("Saving data", 0), 0u) << alertText();
    ASSERT_TRUE(runUntil([&] { return alertText() == "Dropbox\nData sent to dropbox."; }, 60000)) << alertText();
    // Day 30 is element 29; the uploaded file holds the value entered after the first visit to the
    // home screen.
    EXPECT_EQ(Json::parse(testsupport::TempFolders::get(onDropbox("/Wendle/wendleDat_Apr.json")))["R"]["Queasy"][29], 4);
}

TEST_F(BackupTest, AManualBackupOnTheLastDayStandsForTheAutomaticOne) {
    start("2026-04-30 09:00");
    authorize();
    // Clear before the manual backup, so the quiet home screen afterwards is due to that backup
    // and not to an older flag.
    journal->lobal["saved30"] = false;
    EXPECT_EQ(backUp(), "Dropbox\nData sent to dropbox.");
    closeAlert();
    servers.forget();
    journal->nav.goHome();
    wait(2000);
    EXPECT_EQ(alertText(), "");
    EXPECT_TRUE(servers.seen("files/upload").empty());
}

TEST_F(BackupTest, MonthDataGoToTheMakersServerOnlyInDeveloperMode) {
    // The semicolon in the note is there for the check on the posted text, where it must appear as
    // "--".
    putDocument("wendleDat_Mar.json", monthFile("a;b"));
    start("2026-04-12 10:00");
    authorize();
    EXPECT_EQ(backUp(), "Dropbox\nData sent to dropbox.");
    // The first backup runs without the developer setting and posts nothing, although Dropbox
    // receives its files.
    EXPECT_TRUE(servers.seen("post").empty());

    closeAlert();
    journal->lobal["realuser"] = "dev";
    backUp();
    // The posts are waited for on their own, since backUp() watches only the Dropbox outcome. Two
    // are expected: the current month and the one before it.
    ASSERT_TRUE(runUntil([&] { return servers.seen("post").size() == 2; }, 5000));
    // The two posts travel side by side: find each by its month.
    std::map<std::string, standin::Seen> byMonth;
    for (const standin::Seen& post : servers.seen("post")) byMonth[post.form.at("month")] = post;
    // Both months must be there before the lookups below, because operator[] would quietly add an
    // empty entry for a missing one.
    ASSERT_TRUE(byMonth.count("Apr") && byMonth.count("Mar"));
    EXPECT_EQ(byMonth["Apr"].path, "/cgi-bin/wendleDat.py");
    EXPECT_NE(byMonth["Mar"].form.at("data").find("a--b"), std::string::npos) << byMonth["Mar"].form.at("data");
    EXPECT_EQ(byMonth["Apr"].form.at("game"), "Wendle");
    EXPECT_EQ(byMonth["Apr"].form.at("app"), "ZizeroVevozad");
    // The posted April data must parse to the same record that the journal holds in memory.
    EXPECT_EQ(Json::parse(byMonth["Apr"].form.at("data")), journal->BB.didata["Apr"]);
    // The previous month goes once a month.
    closeAlert();
    backUp();
    // The second developer backup adds only April, so the total goes from 2 to 3.
    runUntil([&] { return servers.seen("post").size() >= 3; }, 5000);
    // Leaves time for an unwanted fourth post to arrive before the exact count is checked.
    wait(500);
    EXPECT_EQ(servers.seen("post").size(), 3u);
}

}  // namespace
