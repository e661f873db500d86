// What the journal does so that nothing recorded is lost: leftovers of killed writes go at the
// next start, files it cannot read are never taken for missing ones, failed saves are told and
// tried again, and the year check keeps a copy of every month it empties.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "app/journal/lock_file.h"
#include "app/journal/month_data.h"
#include "app/lifecycle/save_on_exit.h"
#include "engine/services/files/files.h"
#include "toolkit/saveload.h"
#include "support/journal_fixture.h"

namespace {

using app::Json;
using testsupport::JournalTest;
using testsupport::TempFolders;
namespace fs = std::filesystem;

std::vector<std::string> leftovers(const fs::path& folder) {
    std::vector<std::string> found;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (engine::isLeftoverTemporaryName(e.path().filename().string())) found.push_back(e.path().filename().string());
    return found;
}

class DataSafetyTest : public JournalTest {
protected:
    std::string documentsPath() const { return folders.documents().string(); }
};

TEST(LeftoverNames, OnlyTheAtomicWritersOwnPattern) {
    const std::pair<const char*, bool> cases[] = {
        {".wendleDat_Dec.json.tmp128831195", true}, {".Defaults.json.tmp7", true}, {".a.tmp0", true},
        {"wendleDat_Dec.json.tmp12", false}, {".notes.tmp", false}, {".x.tmp12a", false}, {".tmp12", false},
        {"wendleDat_Dec.json", false}, {".wendleDat_Dec.json.tmp", false},
    };
    for (auto [name, leftover] : cases) EXPECT_EQ(engine::isLeftoverTemporaryName(name), leftover) << name;
}

// Writes killed between making their temporary file and renaming it leave that file; the next
// start removes every one of them, and only them, before it writes anything.
TEST_F(DataSafetyTest, KilledWritesLeaveNothingAfterTheNextStart) {
    const fs::path month = folders.documents() / "wendleDat_Mar.json";
    const std::string payload = "{\"R\":{\"notes\":[\"" + std::string(400000, 'n') + "\"]}}";
    int kills = 0;
    for (int round = 0; round < 400 && leftovers(folders.documents()).size() < 3; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (;;) engine::atomicWriteFile(month, payload);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500 + 97 * (round % 40)));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        ++kills;
    }
    ASSERT_FALSE(leftovers(folders.documents()).empty()) << "no kill hit a write in " << kills << " tries";
    putTemporary(".wendleDat_Mar.json.tmp42", "half");
    fs::create_directories(folders.documents() / app::kArchiveFolder);
    TempFolders::put(folders.documents() / app::kArchiveFolder / ".wendleDat_Mar.2026.json.tmp9", "half");
    // The tokens a killed write of the credentials left under its temporary name go too.
    const fs::path credentials = folders.documents() / ".credentials";
    fs::create_directories(credentials);
    TempFolders::put(credentials / ".secrets.json.tmp77", R"({"access_token":"sl.secret","refresh_token":"r"})");
    // Names that only look alike stay, and so does a folder.
    putDocument(".notes.tmp", "mine");
    putDocument("wendleDat_Mar.json.tmp5", "mine");
    fs::create_directories(folders.documents() / ".photos.tmp12");

    start("2027-03-15 10:00");
    EXPECT_TRUE(leftovers(folders.documents()).size() == 1 && fs::is_directory(folders.documents() / ".photos.tmp12"));
    EXPECT_TRUE(leftovers(folders.temporary()).empty());
    EXPECT_TRUE(leftovers(folders.documents() / app::kArchiveFolder).empty());
    EXPECT_TRUE(leftovers(credentials).empty());
    EXPECT_TRUE(hasDocument(".notes.tmp"));
    EXPECT_TRUE(hasDocument("wendleDat_Mar.json.tmp5"));
    if (hasDocument("wendleDat_Mar.json")) {
        EXPECT_NO_THROW(documentJson("wendleDat_Mar.json")) << "the month file is always whole";
    }
}

// The device identifier's salt that cannot be read is told like any other such file.
TEST_F(DataSafetyTest, AnUnreadableDeviceSaltIsTold) {
    Setup setup;
    setup.saltUnreadable = "Permission denied";
    start(setup);
    const std::string told = alertText();
    EXPECT_NE(told.find("\".device_salt\" in the folder \"" + documentsPath() + "\": Permission denied."), std::string::npos) << told;
    EXPECT_NE(told.find("another identifier"), std::string::npos) << told;
    // Entries still reach their files: the alert must not say they are kept in memory only.
    EXPECT_NE(told.find("leaves it as it is"), std::string::npos) << told;
    EXPECT_EQ(told.find("in memory only"), std::string::npos) << told;
}

// A damaged month is told at start-up, with where the file as it was is kept.
TEST_F(DataSafetyTest, ADamagedMonthIsToldWithWhereItIsKept) {
    putDocument("Defaults.json", R"({"UID":"FF1","interactiveHelp":true})");
    putDocument("wendleDat_Mar.json", R"({"R":{"Itch":[1,2)");
    start("2027-03-15 10:00");
    const std::string told = alertText();
    EXPECT_NE(told.find("Damaged data"), std::string::npos) << told;
    EXPECT_NE(told.find("\"wendleDat_Mar.json\" in the folder \"" + documentsPath() + "\""), std::string::npos) << told;
    EXPECT_NE(told.find("kept as \"wendleDat_Mar.json.damaged-20270315T100000\""), std::string::npos) << told;
    EXPECT_EQ(document("wendleDat_Mar.json.damaged-20270315T100000"), R"({"R":{"Itch":[1,2)");
}

// A file that is there but cannot be read is not a missing one: the alert names it, its folder
// and the reason, nothing writes over it in this run, and the journal keeps working in memory.
TEST_F(DataSafetyTest, AFileThatCannotBeReadIsToldAndNeverWrittenOver) {
    const struct {
        const char* file;
        const char* content;
    } cases[] = {
        {"wendleDat_Mar.json", R"({"R":{"Itch":[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15],"notes":["a"],"datyear":2027}})"},
        {"indicators_data.json", R"([{"name":"My own","itype":"numeric","max":10,"baseVal":0}])"},
        {"Defaults.json", R"({"UID":"FF1234","interactiveHelp":true})"},
        {"lock.json", R"({"uselock":false,"wrongCodes":3,"restEnds":0})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        for (const auto& e : fs::directory_iterator(folders.documents())) fs::remove_all(e.path());
        if (std::string(c.file) != "Defaults.json") putDocument("Defaults.json", R"({"UID":"FF1"})");
        putDocument(c.file, c.content);
        files.refuseReadsForTest(c.file);
        homeShown = 0;
        app::App& a = start("2027-03-15 10:00");
        const std::string told = alertText();
        EXPECT_NE(told.find(c.file), std::string::npos) << told;
        EXPECT_NE(told.find(documentsPath()), std::string::npos) << told;
        EXPECT_NE(told.find("Permission denied"), std::string::npos) << told;
        EXPECT_NE(told.find("in memory only"), std::string::npos) << told;
        EXPECT_GE(homeShown, 1) << "the journal keeps working";
        if (std::string(c.file) == app::kLockFileName) EXPECT_TRUE(qv::saveDefaults(a.QV)) << "the settings are saved";
        // Every way the journal writes leaves the file as it was.
        a.lobal["something"] = 1;
        engine->appEvent({engine::AppEventType::Suspend, ""});
        engine->appEvent({engine::AppEventType::Resume, ""});
        engine->appEvent({engine::AppEventType::Exit, ""});
        files.refuseReadsForTest("");
        EXPECT_EQ(document(c.file), c.content);
        EXPECT_TRUE(a.QV.anySaveFailed());
    }
    // The same with a real file of mode 000, where the test is not run by the superuser.
    if (::geteuid() != 0) {
        for (const auto& e : fs::directory_iterator(folders.documents())) fs::remove_all(e.path());
        putDocument("Defaults.json", R"({"UID":"FF1"})");
        putDocument("indicators_data.json", cases[1].content);
        fs::permissions(folders.documents() / "indicators_data.json", fs::perms::none);
        start("2027-03-15 10:00");
        EXPECT_NE(alertText().find("indicators_data.json"), std::string::npos);
        engine->appEvent({engine::AppEventType::Suspend, ""});
        fs::permissions(folders.documents() / "indicators_data.json", fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(document("indicators_data.json"), cases[1].content);
    }
}

// A folder that refuses writes: the first failure is told with the folder and the reason, the
// entries stay in memory, and the files follow once the folder takes them again.
TEST_F(DataSafetyTest, FailedSavesAreToldOnceAndTriedAgain) {
    putDocument("Defaults.json", R"({"UID":"FF1"})");
    app::App& a = start("2027-03-15 10:00");
    files.failWritesForTest(ENOSPC);
    a.store.storeDayValue("Itch", 7);
    advance(10);
    const std::string told = alertText();
    EXPECT_NE(told.find("Cannot save"), std::string::npos) << told;
    EXPECT_NE(told.find(documentsPath()), std::string::npos) << told;
    EXPECT_NE(told.find("No space left on device"), std::string::npos) << told;
    EXPECT_EQ(a.BB.didata["Mar"]["R"]["Itch"][14], 7) << "the entry is kept";
    qv::OverlaySlots::close(a.QV.overlays.alertGroup);
    a.store.storeDayValue("Itch", 8);
    engine->appEvent({engine::AppEventType::Suspend, ""});  // settings and list fail too
    engine->appEvent({engine::AppEventType::Resume, ""});
    advance(10);
    EXPECT_TRUE(alertText().empty()) << "told once, not at every failure";
    EXPECT_TRUE(a.QV.savesWaiting());

    // The folder takes files again: the next change writes its month and what waited.
    files.failWritesForTest(0);
    a.lobal["marker"] = 1;
    a.store.storeDayValue("Itch", 9);
    EXPECT_FALSE(a.QV.savesWaiting());
    EXPECT_EQ(documentJson("wendleDat_Mar.json")["R"]["Itch"][14], 9);
    EXPECT_EQ(documentJson("Defaults.json")["marker"], 1);
    EXPECT_TRUE(hasDocument("indicators_data.json"));
    EXPECT_TRUE(a.QV.anySaveFailed());

    // A new failure after everything was saved is told again; a suspend is the next try.
    files.failWritesForTest(EROFS);
    a.store.storeDayValue("Itch", 3);
    advance(10);
    EXPECT_NE(alertText().find("Read-only file system"), std::string::npos);
    files.failWritesForTest(0);
    engine->appEvent({engine::AppEventType::Suspend, ""});
    EXPECT_EQ(documentJson("wendleDat_Mar.json")["R"]["Itch"][14], 3);
}

// Whichever writer's file failed, the next save that works writes it again from memory, not
// only at suspend.
TEST_F(DataSafetyTest, EachFailedFileIsWrittenAgainAtTheNextSaveThatWorks) {
    const struct {
        const char* file;
        std::function<void(app::App&)> changeAndSave;
        std::function<Json(const Json&)> changed;  // the changed value, from the file's record
    } cases[] = {
        {"lock.json",
         [](app::App& a) {
             a.lockFile.wrongCodes = 2;
             app::saveLockFile(a.QV, a.lockFile);
         },
         [](const Json& record) { return record["wrongCodes"]; }},
        {"Defaults.json",
         [](app::App& a) {
             a.lobal["marker"] = 2;
             qv::saveDefaults(a.QV);
         },
         [](const Json& record) { return record["marker"]; }},
        {"indicators_data.json",
         [](app::App& a) {
             a.dailyIndicators[0]["max"] = 2;
             qv::saveDataFile(a.QV, "indicators", a.dailyIndicators);
         },
         [](const Json& record) { return record[0]["max"]; }},
        {"wendleDat_Feb.json",
         [](app::App& a) {
             a.BB.didata["Feb"]["R"]["Itch"] = Json::array({2});
             qv::saveDataFile(a.QV, "wendleDat_Feb", a.BB.didata["Feb"], qv::Folder::Documents, true);
         },
         [](const Json& record) { return record["R"]["Itch"][0]; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        for (const auto& e : fs::directory_iterator(folders.documents())) fs::remove_all(e.path());
        putDocument("Defaults.json", R"({"UID":"FF1"})");
        putDocument("wendleDat_Feb.json", R"({"R":{"Itch":[1]}})");
        app::App& a = start("2027-03-15 10:00");
        files.failWritesForTest(ENOSPC);
        c.changeAndSave(a);
        ASSERT_TRUE(a.QV.savesWaiting());
        files.failWritesForTest(0);
        a.store.storeDayValue("Itch", 9);  // another file's save, which works
        EXPECT_FALSE(a.QV.savesWaiting());
        ASSERT_TRUE(hasDocument(c.file));
        EXPECT_EQ(c.changed(documentJson(c.file)), 2);
    }
}

// A save whose failure its caller tells (the divisions, the order, developer mode) gives the
// caller the file, the folder and the reason, so its own words say them too.
TEST_F(DataSafetyTest, ACallerThatTellsAFailedSaveGetsItsFileFolderAndReason) {
    putDocument("Defaults.json", R"({"UID":"FF1"})");
    app::App& a = start("2027-03-15 10:00");
    files.failWritesForTest(ENOSPC);
    const auto saveList = [&a] { return qv::saveDataFile(a.QV, "indicators", a.dailyIndicators); };
    EXPECT_FALSE(a.QV.saveToldByCaller(saveList));
    EXPECT_EQ(a.QV.saveFailureSentence(), "Writing \"indicators_data.json\" in the folder \"" + documentsPath() +
                                              "\" failed: No space left on device.");
    advance(10);
    EXPECT_EQ(alertText(), "") << "the caller's alert is the one told";
    files.failWritesForTest(0);
    EXPECT_TRUE(a.QV.saveToldByCaller(saveList));
    EXPECT_EQ(a.QV.saveFailureSentence(), "");
}

// Files written together (the divisions screen writes the list and every month at once) follow
// the same rule: told once, counted for the exit status, written again at the next save that
// works or at suspend.
TEST_F(DataSafetyTest, FilesWrittenTogetherFollowTheSameRule) {
    putDocument("Defaults.json", R"({"UID":"FF1"})");
    putDocument("wendleDat_Feb.json", R"({"R":{"Itch":[1]}})");
    app::App& a = start("2027-03-15 10:00");
    ASSERT_TRUE(a.BB.didata.contains("Feb"));
    files.failWritesForTest(ENOSPC);
    a.BB.didata["Feb"]["R"]["Itch"] = Json::array({5});
    const auto written = qv::saveDataFiles(a.QV, {{"indicators", &a.dailyIndicators, false}, {"wendleDat_Feb", &a.BB.didata["Feb"], true}});
    EXPECT_EQ(written, (std::vector<bool>{false, false}));
    advance(10);
    EXPECT_NE(alertText().find("No space left on device"), std::string::npos) << alertText();
    EXPECT_TRUE(a.QV.savesWaiting());
    EXPECT_TRUE(a.QV.anySaveFailed()) << "a headless run ends with status 3";
    qv::OverlaySlots::close(a.QV.overlays.alertGroup);
    qv::saveDataFiles(a.QV, {{"wendleDat_Feb", &a.BB.didata["Feb"], true}});
    advance(10);
    EXPECT_EQ(alertText(), "") << "told once";

    files.failWritesForTest(0);
    engine->appEvent({engine::AppEventType::Suspend, ""});
    EXPECT_FALSE(a.QV.savesWaiting());
    EXPECT_EQ(documentJson("wendleDat_Feb.json")["R"]["Itch"][0], 5);
}

struct YearCase {
    const char* label;
    const char* fileMoment;  // the start that finds the month on disk
    const char* checkMoment; // when the month becomes current
    const char* event;       // "start", "resume" or "midnight"
};

// Last year's month never shows as this year's: the year check runs whenever the month becomes
// current, cleans values and notes from today on, and keeps the month as it was in the archive.
TEST_F(DataSafetyTest, TheYearCheckRunsWheneverAMonthBecomesCurrentAndKeepsACopy) {
    const std::string lastYear =
        R"({"R":{"datyear":2026,"Itch":[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20],)"
        R"("notes":["n1","n2","n3","n4","n5","n6","n7","n8","n9","n10","n11","n12","n13","n14","n15","n16"]}})";
    const YearCase cases[] = {
        {"cold start on day 15", "2027-03-15 10:00", "2027-03-15 10:00", "start"},
        {"resume on day 15", "2027-02-20 10:00", "2027-03-15 10:00", "resume"},
        {"past midnight into the month", "2027-02-28 23:58", "2027-03-01 00:01", "midnight"},
    };
    for (const YearCase& c : cases) {
        SCOPED_TRACE(c.label);
        for (const auto& e : fs::directory_iterator(folders.documents())) fs::remove_all(e.path());
        putDocument("Defaults.json", R"({"UID":"FF1"})");
        putDocument("wendleDat_Mar.json", lastYear);
        app::App& a = start(c.fileMoment);
        if (std::string(c.event) == "resume") {
            engine->appEvent({engine::AppEventType::Suspend, ""});
            setClock(c.checkMoment);
            engine->appEvent({engine::AppEventType::Resume, ""});
        } else if (std::string(c.event) == "midnight") {
            EXPECT_FALSE(a.BB.didata.contains("Mar"));
            setClock(c.checkMoment);
            app::checkMonthTurn(a);  // what the home screen does before it shows
        }
        const int today = a.today();
        const Json& march = a.BB.didata["Mar"]["R"];
        EXPECT_EQ(march["datyear"], 2027);
        // Last year's month holds only last year's days: none of them stays as this year's.
        const Json& itch = march.contains("Itch") ? march["Itch"] : Json::array();
        EXPECT_EQ(itch.size(), 0u) << itch.dump();
        const Json& notes = march["notes"];
        for (size_t day = 1; day <= notes.size(); ++day)
            EXPECT_EQ(notes[day - 1], "") << "no note of last year on this year's day " << day;
        EXPECT_FALSE(a.store.recorded().dayRecorded("Mar", "R", 1));
        const fs::path archived = folders.documents() / app::kArchiveFolder / "wendleDat_Mar.2026.json";
        ASSERT_TRUE(fs::exists(archived));
        EXPECT_EQ(TempFolders::get(archived), lastYear);
        engine->appEvent({engine::AppEventType::Suspend, ""});
        EXPECT_EQ(documentJson("wendleDat_Mar.json")["R"]["datyear"], 2027);
    }
}

// The clock set back a year empties the newer month as before, but a copy is kept first; copies
// never replace earlier ones, and a month with nothing recorded needs none.
TEST_F(DataSafetyTest, TheArchiveKeepsEveryEmptiedMonthUnderItsOwnName) {
    const std::string thisDecember = R"({"R":{"datyear":2027,"Itch":[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15]}})";
    const std::string unstamped = R"({"R":{"Itch":[4,4]}})";
    const std::string empty = R"({"R":{"datyear":2025,"Itch":[],"notes":["",""],"startDiv":"00:00"}})";
    // What a fresh journal writes before its first check: the days so far filled with zeros.
    const std::string unrecorded =
        R"({"R":{"Itch":[0,0,0],"Heartburn":[false,false],"Blood glucose":[70,70,70],"notes":["","",""]}})";
    const fs::path archive = folders.documents() / app::kArchiveFolder;
    struct Case {
        std::string content, archivedAs;
    } cases[] = {{thisDecember, "wendleDat_Dec.2027.json"}, {thisDecember, "wendleDat_Dec.2027-2.json"},
                 {unstamped, "wendleDat_Dec.unstamped.json"}, {empty, ""}, {unrecorded, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.archivedAs);
        putDocument("Defaults.json", R"({"UID":"FF1"})");
        putDocument("wendleDat_Dec.json", c.content);
        const size_t before = fs::exists(archive) ? TempFolders::names(archive).size() : 0;
        app::App& a = start("2026-12-10 10:00");
        EXPECT_EQ(a.BB.didata["Dec"]["R"]["datyear"], 2026);
        const size_t after = fs::exists(archive) ? TempFolders::names(archive).size() : 0;
        if (c.archivedAs.empty()) {
            EXPECT_EQ(after, before);
            continue;
        }
        EXPECT_EQ(after, before + 1);
        ASSERT_TRUE(fs::exists(archive / c.archivedAs));
        EXPECT_EQ(TempFolders::get(archive / c.archivedAs), c.content);
    }
    EXPECT_EQ(TempFolders::get(archive / "wendleDat_Dec.2027.json"), thisDecember) << "never replaced";
}

}  // namespace
