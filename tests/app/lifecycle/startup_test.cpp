/*
 * Starts the whole journal over prepared documents and temporary folders, then checks what
 * start-up leaves in memory, in the files and on the screen. Files, and fixture switches such as
 * withHomeScene, have to be set before start is called, because start-up acts on them. Tests that
 * go through a table start the journal once per case in the same folders, so they remove or
 * overwrite the files that one case would hand to the next. Where a test needs to see memory reach
 * the files, it sends a Suspend event, on which the journal saves, or calls saveDefaults itself.
 */
#include "app/lifecycle/startup.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "app/app_vars.h"
#include "app/journal/pin_code.h"
#include "toolkit/saveload.h"
#include "support/journal_fixture.h"

namespace {

using app::Json;
using testsupport::JournalTest;

class StartupTest : public JournalTest {};

TEST_F(StartupTest, FirstStartWithNoFilesWritesTheStarterListIdentifierAndSettings) {
    app::App& a = start("2027-03-15 10:00");
    EXPECT_EQ(documentJson("indicators_data.json"), app::starterIndicators());
    const Json settings = documentJson("Defaults.json");
    const std::string uid = settings["UID"];
    // The identifier is "FF", the seconds of the journal's clock and a number from 1 to 999. The
    // prefix is asserted before it is cut off, since substr throws when the text is shorter than
    // that.
    const std::string prefix = "FF" + std::to_string(a.QV.wall.epochSeconds());
    ASSERT_EQ(uid.rfind(prefix, 0), 0u) << uid;
    const int suffix = std::stoi(uid.substr(prefix.size()));
    EXPECT_TRUE(suffix >= 1 && suffix <= 999) << uid;
    EXPECT_EQ(settings["shortTitle"], true);
    EXPECT_EQ(settings["curMonth"], "Mar");
    EXPECT_FALSE(settings.contains("patchedJune"));  // day 15: the rescue of the first days does not run
    // The home screen opens on today in the single division "All day".
    EXPECT_EQ(a.NUMDAY, 15);
    EXPECT_EQ(a.BB.MONTH, "Mar");
    EXPECT_EQ(a.BB.DIV, "R");
    EXPECT_EQ(a.BB.TIMEDIVS, (Json{{"R", "00:00"}}));
    EXPECT_EQ(a.lobal["orderedDivs"], Json::array({"R"}));
    // The new month is stamped with its year and cleaned from today on: numeric lists end with
    // yesterday until a row is drawn, the notes reach today.
    EXPECT_EQ(a.BB.didata["Mar"]["R"]["datyear"], 2027);
    // On day 15 that makes 14 zeros here, for days 1 to 14; the yes/no list has 15 places, like
    // the notes.
    EXPECT_EQ(a.BB.didata["Mar"]["R"]["Queasy"], Json(std::vector<int>(14, 0)));
    EXPECT_EQ(a.BB.didata["Mar"]["R"]["Heartburn"], Json(std::vector<bool>(15, false)));  // false is no entry
    EXPECT_EQ(a.BB.didata["Mar"]["R"]["notes"], Json(std::vector<std::string>(15, "")));
    EXPECT_EQ(a.BACKSCENE, "indicators");
    EXPECT_EQ(homeShown, 1);
    // Not the simulator, no developer mode, no developer device: the console stays silent.
    EXPECT_FALSE(a.QV.DEBUG);
    a.QV.console("after start-up");
    EXPECT_TRUE(a.QV.consoleLog.find("after start-up") == std::string::npos);
}

TEST_F(StartupTest, WithoutAHomeSceneStartUpEndsLoggedAndTheJournalKeepsRunning) {
    // Has to be set before start, which then finds no scene to go to.
    withHomeScene = false;
    app::App& a = start();
    EXPECT_EQ(a.BACKSCENE, "indicators");
    EXPECT_TRUE(log.contains("no scene named \"indicators\""));
    // The second attempt fails like the first; getting past this line shows that a missing scene
    // does not end the program.
    engine->appEvent({engine::AppEventType::Resume, ""});  // goes to the scene again
    EXPECT_TRUE(hasDocument("Defaults.json"));
}

TEST_F(StartupTest, SettingsOfAnOlderReleaseAreBroughtUpToDate) {
    // Two colours are bare texts, the older form, while "odd" already has one colour per division.
    // Of the maxima, "Gone" belongs to no indicator in the list below.
    putDocument("Defaults.json", R"({"UID":"FF1","colors":{"background":"112233","notes":"445566",
                                     "odd":{"R":"FFFFFF","O":"000000"}},"maxes":{"Itch":7,"Gone":3}})");
    putDocument("indicators_data.json", R"([{"name":"Itch","itype":"numeric"},{"name":"Queasy","max":10}])");
    app::App& a = start();
    const Json& colors = a.lobal["colors"];
    for (const std::string& name : a.BB.colorOrder) {
        ASSERT_TRUE(colors[name].is_object()) << name;
        EXPECT_TRUE(colors[name]["R"].is_string()) << name;
    }
    // A bare text becomes the colour of division R, and "notes" is also renamed to "notesText".
    // "odd" must come through unchanged, and "graphline", absent from the file, is filled in with
    // its default.
    EXPECT_EQ(colors["background"], (Json{{"R", "112233"}}));
    EXPECT_EQ(colors["notesText"], (Json{{"R", "445566"}}));
    EXPECT_EQ(colors["odd"], (Json{{"R", "FFFFFF"}, {"O", "000000"}}));
    EXPECT_EQ(colors["graphline"], (Json{{"R", "FFFF00"}}));
    EXPECT_EQ(a.dailyIndicators[0]["max"], 7);  // the legacy maximum moves into the definition
    // This definition had a maximum of its own and no legacy one, so it keeps its 10.
    EXPECT_EQ(a.dailyIndicators[1]["max"], 10);
    EXPECT_FALSE(a.lobal.contains("maxes"));
    EXPECT_EQ(a.lobal["UID"], "FF1");  // not a first start
    // A first start sets shortTitle to true, so its absence confirms that an existing UID keeps
    // start-up from treating this as one.
    EXPECT_FALSE(a.lobal.contains("shortTitle"));
}

TEST_F(StartupTest, RowsPerPageFollowTheLetterboxBand) {
    // At a width of 1080 the thirteenth row appears between heights 2000 and 2040, that is between
    // about 1.85 and 1.89 times the width. The squarer 1440 x 1920 stays at 12.
    const struct {
        int width, height, rows;
    } cases[] = {{1080, 1920, 12}, {1080, 2000, 12}, {1080, 2040, 13}, {1080, 2340, 13}, {1440, 1920, 12}};
    for (const auto& c : cases) {
        Setup setup;
        setup.screen.widthPx = c.width;
        setup.screen.heightPx = c.height;
        EXPECT_EQ(start(setup).QPERPAGE, c.rows) << c.width << "x" << c.height;
    }
}

TEST_F(StartupTest, DebugStaysOnOnlyInTheSimulatorDeveloperModeAndOnDeveloperDevices) {
    // "dev-2" stands in the list and is also the second developer's device; the second alias must
    // win for it, while "dev-1" gets the general one.
    const nlohmann::json build = {{"developerDeviceIds", {"dev-1", "dev-2"}},
                                  {"developerAlias", "maker"},
                                  {"secondDeveloperDeviceId", "dev-2"},
                                  {"secondDeveloperAlias", "maker-two"}};
    // Debug and alias are decided apart: the simulator and a realuser setting turn debug on but
    // leave the alias "anonymous", because only a listed device earns a name.
    const struct {
        const char* environment;
        const char* deviceId;
        bool realuser;
        bool debug;
        const char* alias;
    } cases[] = {{"device", "other", false, false, "anonymous"}, {"simulator", "", false, true, "anonymous"},
                 {"device", "", true, true, "anonymous"},        {"device", "dev-1", false, true, "maker"},
                 {"device", "dev-2", false, true, "maker-two"}};
    for (const auto& c : cases) {
        if (c.realuser) putDocument("Defaults.json", R"({"UID":"FF1","realuser":"yes"})");
        Setup setup;
        setup.environment = c.environment;
        setup.deviceId = c.deviceId;
        setup.build = build;
        app::App& a = start(setup);
        EXPECT_EQ(a.QV.DEBUG, c.debug) << c.environment << " " << c.deviceId;
        EXPECT_EQ(a.lobal["KOValias"], c.alias) << c.environment << " " << c.deviceId;
        // Start-up writes a settings file, so without this the realuser of the third case would
        // keep debug on in the cases after it.
        std::filesystem::remove(folders.documents() / "Defaults.json");
    }
}

TEST_F(StartupTest, LastMonthIsRescuedFromTheTemporaryFolderOnceInTheFirstThreeDays) {
    // The older layout has the day lists at the top level; the current one keeps them under a
    // division such as "R". The rescue may replace a file of the current layout but leaves one of
    // the older layout alone.
    const std::string oldLayout = R"({"Itch":[1,2,3,4,5]})";
    const std::string current = R"({"R":{"Itch":[1,2]}})";
    // On days 1 to 3 the rescue marks itself done with patchedJune, even when it finds nothing to
    // copy (second case). Day 5 is too late and leaves no mark, and an existing mark stops a
    // second run. The fifth case, with the older layout in the documents folder, neither copies
    // nor marks, so a later start could still try.
    const struct {
        const char* moment;
        const char* settings;      // nullptr: no settings file (a first start)
        const char* documentsFeb;  // nullptr: none
        const char* temporaryFeb;  // nullptr: none
        bool copied, patched;
    } cases[] = {
        {"2027-03-02 10:00", nullptr, nullptr, R"({"R":{"Itch":[9]}})", true, true},
        {"2027-03-02 10:00", nullptr, nullptr, nullptr, false, true},
        {"2027-03-05 10:00", nullptr, nullptr, R"({"R":{"Itch":[9]}})", false, false},
        {"2027-03-01 10:00", R"({"UID":"FF1","patchedJune":true})", nullptr, R"({"R":{"Itch":[9]}})", false, true},
        {"2027-03-03 10:00", R"({"UID":"FF1"})", oldLayout.c_str(), R"({"R":{"Itch":[9]}})", false, false},
        {"2027-03-03 10:00", R"({"UID":"FF1"})", current.c_str(), R"({"R":{"Itch":[9]}})", true, true},
    };
    for (const auto& c : cases) {
        // Both folders are emptied, since a patchedJune or a February file left by the previous
        // case would decide this one.
        for (const auto& folder : {folders.documents(), folders.temporary()})
            for (const auto& e : std::filesystem::directory_iterator(folder)) std::filesystem::remove_all(e.path());
        if (c.settings) putDocument("Defaults.json", c.settings);
        if (c.documentsFeb) putDocument("wendleDat_Feb.json", c.documentsFeb);
        if (c.temporaryFeb) putTemporary("wendleDat_Feb.json", c.temporaryFeb);
        Setup setup;
        setup.moment = c.moment;
        setup.environment = "simulator";  // the rescue's console lines show what it did
        app::App& a = start(setup);
        const std::string label = std::string(c.moment) + " " + (c.settings ? c.settings : "-");
        EXPECT_EQ(a.lobal.value("patchedJune", false), c.patched) << label;
        // The console line tells whether this rescue wrote the file. A false here does not mean
        // that February is absent from the documents folder: a month found only in the temporary
        // folder is also brought over by another step, which has its own test below.
        EXPECT_EQ(a.QV.consoleLog.find("saving data: ") != std::string::npos, c.copied) << label;
        if (c.copied) {
            EXPECT_EQ(documentJson("wendleDat_Feb.json"), Json::parse(c.temporaryFeb)) << label;
        }
        // Only the last case both copies and has a February file to replace, so the moment in the
        // name can be fixed: 3 March, 10:00:00.
        if (c.copied && c.documentsFeb) {
            // The file the rescue replaced is kept aside, unchanged.
            const std::string aside = "wendleDat_Feb.json.replaced-20270303T100000";
            ASSERT_TRUE(hasDocument(aside)) << label;
            EXPECT_EQ(document(aside), c.documentsFeb);
        }
    }
}

// The copies go in before the months load: memory holds them, so the first save keeps them.
TEST_F(StartupTest, MonthFilesOnlyInTheTemporaryFolderAreCopiedAndLoaded) {
    putDocument("Defaults.json", R"({"UID":"FF1"})");
    putTemporary("wendleDat_Mar.json", R"({"R":{"Itch":[4],"datyear":2027}})");
    putTemporary("wendleDat_Feb.json", R"({"R":{"Itch":[5]}})");
    putTemporary("wendleDat_Jan.json", R"({"R":{"Itch":[6]}})");
    // Day 15 lies outside the first three days, so the once-only rescue plays no part here. This
    // copying covers the current month and the one before it.
    app::App& a = start("2027-03-15 10:00");
    EXPECT_EQ(document("wendleDat_Feb.json"), R"({"R":{"Itch":[5]}})");
    // January is two months back and stays in the temporary folder.
    EXPECT_FALSE(hasDocument("wendleDat_Jan.json"));
    EXPECT_EQ(a.BB.didata["Mar"]["R"]["Itch"][0], 4);
    EXPECT_EQ(a.BB.didata["Feb"]["R"]["Itch"][0], 5);
    engine->appEvent({engine::AppEventType::Suspend, ""});
    EXPECT_EQ(documentJson("wendleDat_Mar.json")["R"]["Itch"][0], 4) << "the first save keeps the rescued month";
    EXPECT_EQ(documentJson("wendleDat_Feb.json")["R"]["Itch"][0], 5);
}

// Whatever the files hold, start-up finishes, keeps what it can read, and keeps a file it cannot
// read aside (unchanged) before the first write over it.
TEST_F(StartupTest, DamagedFilesNeverStopStartUpAndAreKeptAside) {
    // Well-formed JSON, but nested 100000 levels deep: code that follows it by recursion could run
    // out of stack, so it has to be turned down as damaged.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // Ten mebibytes of spaces before a single definition. It is valid, so size alone must not
    // count as damage: one indicator is loaded and no copy is made.
    const std::string big = "[" + std::string(10 << 20, ' ') + "{\"name\":\"Itch\"}]";
    // Where the indicator file cannot be used as a list, the 8 starter definitions take its place.
    // An empty list is a valid choice and stays empty. A list with some bad items keeps the one
    // definition that has a text as its name, and the file is still kept aside because items were
    // lost. In a month file, unreadable day values lead to a copy, while a wrong type in startDiv,
    // timeDivName or datyear does not.
    const struct {
        const char* file;
        std::string content;
        size_t indicators;  // definitions in memory after start-up
        bool keptAside;     // a copy under ".damaged-" exists after a suspend
    } cases[] = {
        {"indicators_data.json", "", 8, true},
        {"indicators_data.json", "[{\"name\":\"Itch\"", 8, true},
        {"indicators_data.json", "5", 8, true},
        {"indicators_data.json", "{\"name\":\"Itch\"}", 8, true},
        {"indicators_data.json", deep, 8, true},
        {"indicators_data.json", big, 1, false},
        {"indicators_data.json", R"([{"name":"Itch","max":"12x"},3,{"name":7},null])", 1, true},
        {"indicators_data.json", "[]", 0, false},
        {"Defaults.json", "{\"UID\":", 8, true},
        {"Defaults.json", "[1,2]", 8, true},
        {"Defaults.json", deep, 8, true},
        {"wendleDat_Mar.json", R"({"R":{"Itch":{"1":"x","2":[1],"40":3,"-1":2}},"O":5,"notes":7})", 8, true},
        {"wendleDat_Mar.json", R"({"R":{"startDiv":5,"timeDivName":[1],"datyear":"x","notes":{"2":"n"}}})", 8, false},
        {"wendleDat_Feb.json", R"({"R":"x"})", 8, true},
    };
    for (const auto& c : cases) {
        for (const auto& e : std::filesystem::directory_iterator(folders.documents())) std::filesystem::remove_all(e.path());
        putDocument(c.file, c.content);
        // The settings are whole unless they are what the case damages, so a copy kept aside can
        // be put down to the file under test.
        if (std::string(c.file) != "Defaults.json") putDocument("Defaults.json", R"({"UID":"FF1"})");
        if (std::string(c.file) == "wendleDat_Feb.json") putDocument("wendleDat_Mar.json", R"({"R":{}})");
        app::App& a = start("2027-03-15 10:00");
        const std::string label = std::string(c.file) + ": " + c.content.substr(0, 50);
        EXPECT_EQ(a.dailyIndicators.size(), c.indicators) << label;
        for (const Json& definition : a.dailyIndicators) EXPECT_TRUE(definition["name"].is_string()) << label;
        EXPECT_TRUE(a.BB.didata["Mar"]["R"].is_object()) << label;
        EXPECT_EQ(homeShown, 1) << label;
        // The counter belongs to the fixture and runs on over the starts, so it is cleared for the
        // next case.
        homeShown = 0;
        // The save that follows is the write over the damaged file, so the copy is looked for only
        // after it.
        engine->appEvent({engine::AppEventType::Suspend, ""});
        const std::string aside = std::string(c.file) + ".damaged-20270315T100000";
        EXPECT_EQ(hasDocument(aside), c.keptAside) << label;
        // Asks for the file again, so that a missing copy is reported once above and is not read
        // here.
        if (c.keptAside && hasDocument(aside)) {
            EXPECT_EQ(document(aside), c.content) << label;
        }
    }
}

// The lock's switch and code live in a file of their own as well, so cutting the settings file
// short (which starts it anew) does not open a locked journal.
TEST_F(StartupTest, ALockInEitherFileHoldsWhenTheSettingsFileIsDamaged) {
    app::App& first = start();
    first.lobal["uselock"] = true;
    first.lobal["unlPIN"] = app::makePinRecord("2468");
    const Json code = first.lobal["unlPIN"];
    // One call writes both files: the settings and, from the same values, lock.json.
    ASSERT_TRUE(qv::saveDefaults(first.QV));
    const Json lock = documentJson("lock.json");
    EXPECT_EQ(lock["uselock"], true);
    EXPECT_EQ(lock["unlPIN"], code);
    struct stat info {};
    ASSERT_EQ(::stat((folders.documents() / "lock.json").c_str(), &info), 0);
    // The mask leaves the permission bits alone; 0600 is reading and writing for the owner and
    // nothing for others.
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "readable by the user only";

    const struct {
        const char* what;
        bool cutSettings, dropLockFile;
    } cases[] = {
        {"settings cut 40 bytes short", true, false},
        {"lock file gone, settings whole", false, true},
    };
    // Both texts are taken before the loop, because each start and suspend in it writes the files
    // again.
    const std::string whole = document("Defaults.json");
    const std::string lockText = document("lock.json");
    for (const auto& c : cases) {
        // Without its last 40 bytes the text has lost its closing brace and cannot be parsed, so
        // the lock can only come from lock.json. The other case is the reverse: only the settings
        // know of it.
        putDocument("Defaults.json", c.cutSettings ? whole.substr(0, whole.size() - 40) : whole);
        if (c.dropLockFile) std::filesystem::remove(folders.documents() / "lock.json");
        else putDocument("lock.json", lockText);
        app::App& again = start();
        EXPECT_TRUE(qv::isSet(again.lobal, "uselock")) << c.what;
        EXPECT_EQ(again.lobal["unlPIN"], code) << c.what;
        // Saving puts the lock back into whichever file had lost it, so the two agree again
        // afterwards.
        engine->appEvent({engine::AppEventType::Suspend, ""});
        EXPECT_EQ(documentJson("Defaults.json")["unlPIN"], code) << c.what << ": the new settings file holds it again";
        EXPECT_EQ(documentJson("lock.json")["uselock"], true) << c.what;
    }

    // Switched off, both files say so, and a damaged settings file opens unlocked.
    journal->lobal["uselock"] = false;
    ASSERT_TRUE(qv::saveDefaults(journal->QV));
    // The text breaks off inside the value, so it tells nothing about the lock; the "off" comes
    // from lock.json, which saveDefaults has just rewritten.
    putDocument("Defaults.json", "{\"uselock\":fal");
    EXPECT_FALSE(qv::isSet(start().lobal, "uselock"));
}

// Without a lock file that could be read, a settings file that could not be read leaves the
// journal unable to tell whether it was locked: the alert of the damaged file says so, and only then.
TEST_F(StartupTest, TheDamagedSettingsAlertSaysWhenNoLockFileCouldTellOfTheLock) {
    const Json code = app::makePinRecord("2468");
    const std::string locked = Json{{"uselock", true}, {"unlPIN", code}}.dump();
    const std::string unlocked = R"({"uselock":false})";
    const std::string cut = locked.substr(0, locked.size() - 40);
    // Marks a case without the file, as opposed to one whose file is there but cannot be read; the
    // alert words these two differently.
    const std::string noLockFile = "-";
    const std::string notFound = "No lock file (\"lock.json\") was found beside the settings file, so the journal "
                                 "cannot tell whether a PIN was required";
    const std::string notRead = "The lock file beside it (\"lock.json\") could not be read either, so the journal "
                                "cannot tell whether a PIN was required";
    // The doubt about the PIN is voiced only when neither file can answer. In the sixth case the
    // closing brace gives way to one more entry holding the byte FF, which is not valid UTF-8; the
    // settings are still read and the lock holds, so the alert speaks of the encoding and not of a
    // lock file.
    const struct {
        const char* what;
        std::string settings, lockFile;
        bool lockHolds;
        std::string told;  // "" for no alert; else a sentence of it
        std::string notTold;
    } cases[] = {
        {"cut short, no lock file", cut, noLockFile, false, notFound, ""},
        {"not a record, no lock file", "[1,2]", noLockFile, false, notFound, ""},
        {"cut short, lock file on", cut, locked, true, "\"Defaults.json\"", "lock file"},
        {"cut short, lock file off", cut, unlocked, false, "\"Defaults.json\"", "lock file"},
        {"cut short, lock file damaged", cut, "{\"uselo", false, notRead, notFound},
        {"broken bytes read as they were, no lock file", locked.substr(0, locked.size() - 1) + ",\"x\":\"\xff\"}",
         noLockFile, true, "not valid UTF-8", "lock file"},
        {"whole, no lock file", unlocked, noLockFile, false, "", ""},
    };
    for (const auto& c : cases) {
        // Removing the folder itself also takes away the copies kept aside by earlier cases.
        std::filesystem::remove_all(folders.documents());
        std::filesystem::create_directories(folders.documents());
        putDocument("Defaults.json", c.settings);
        if (c.lockFile != noLockFile) putDocument("lock.json", c.lockFile);
        app::App& a = start();
        EXPECT_EQ(qv::isSet(a.lobal, "uselock"), c.lockHolds) << c.what;
        if (c.lockHolds) EXPECT_EQ(a.lobal["unlPIN"], code) << c.what;
        const std::string told = alertText();
        // Whole settings answer the question by themselves, so a missing lock file alone must
        // raise no alert.
        if (c.told.empty()) {
            EXPECT_EQ(told, "") << c.what;
            continue;
        }
        EXPECT_NE(told.find("Damaged data"), std::string::npos) << c.what << ": " << told;
        EXPECT_NE(told.find(c.told), std::string::npos) << c.what << ": " << told;
        if (!c.notTold.empty()) EXPECT_EQ(told.find(c.notTold), std::string::npos) << c.what << ": " << told;
    }
}

}  // namespace
