/*
 * Checks how data files and settings travel between JSON values and the folders on disk, using
 * temporary folders and a clock the tests control. Loading gives a value or nothing; a file that
 * cannot be read in full is copied aside during the load, and the Toolkit notes it until
 * tellFileProblems() raises the alert. Saving then writes over the original name and leaves the
 * copy alone. So the order in the damage tests matters: put the bytes, load, look at the copy,
 * tell, save. Settings take the same path, with defaults filled in for members the file lacks.
 */
#include "toolkit/saveload.h"

#include <gtest/gtest.h>

#include "support/toolkit_fixture.h"
#include "toolkit/json_codec.h"
#include "toolkit/toolkit.h"

namespace {

using qv::Folder;
using qv::Json;
using testsupport::TempFolders;

// The clock stands at 2027-03-07 10:00, which is why kept copies end in "20270307T100000". Parts
// must be declared before QV, which is built from its platform.
class SaveLoadTest : public ::testing::Test {
protected:
    testsupport::PlatformParts parts{"2027-03-07 10:00"};
    qv::Toolkit QV{parts.platform()};
    std::filesystem::path docs() const { return parts.folders.documents(); }
};

// The flag says whether the name is complete: false adds "_data" before ".json", true adds only
// ".json". "  my list " is first trimmed to "my list", then becomes "my_list" and, with false,
// "my_list_data.json".
TEST(DataFileName, BlanksAroundRemovedInnerBlanksUnderscored) {
    EXPECT_EQ(qv::dataFileName("indicators", false), "indicators_data.json");
    EXPECT_EQ(qv::dataFileName("  my list ", false), "my_list_data.json");
    EXPECT_EQ(qv::dataFileName("wendleDat_Mar", true), "wendleDat_Mar.json");
    EXPECT_EQ(qv::dataFileName(" a b c ", true), "a_b_c.json");
}

// A missing file and a damaged one both load as nothing; only the note tells them apart, and a
// first start must not raise an alert.
TEST_F(SaveLoadTest, MissingFileReadsAsNothingAndIsNotDamaged) {
    EXPECT_FALSE(qv::loadDataFile(QV, "indicators"));
    EXPECT_FALSE(QV.isNotedDamaged(Folder::Documents, "indicators_data.json"));
}

// A null before a comma stands for 0 and a closing null is dropped, so [3,null,5] gives three
// values and [3,5,null] two. The note holds "null," inside a text, which a plain search and
// replace would have changed.
TEST_F(SaveLoadTest, NullRuleWorksOnTokensOfTheFile) {
    TempFolders::put(docs() / "wendleDat_Mar.json",
                     R"({"R":{"Queasy":[3,null,5],"Itch":[3,5,null],"notes":["null, said the note",""]}})");
    const auto month = qv::loadDataFile(QV, "wendleDat_Mar", Folder::Documents, true);
    ASSERT_TRUE(month);
    EXPECT_EQ((*month)["R"]["Queasy"], Json::array({3, 0, 5}));
    EXPECT_EQ((*month)["R"]["Itch"], Json::array({3, 5}));
    EXPECT_EQ((*month)["R"]["notes"][0], "null, said the note");
}

TEST_F(SaveLoadTest, SavedValueIsIndentedAndReadsBack) {
    const Json list = Json::array({Json{{"name", "Itch"}, {"itype", "numeric"}, {"max", 10}}});
    ASSERT_TRUE(qv::saveDataFile(QV, "indicators", list));
    const std::string text = TempFolders::get(docs() / "indicators_data.json");
    // Four blanks are two levels of two: the object inside the list and the member inside the
    // object.
    EXPECT_NE(text.find("\n    \"name\": \"Itch\""), std::string::npos) << text;
    EXPECT_EQ(*qv::loadDataFile(QV, "indicators"), list);
    // With the last argument true the name is used as it is, so the file is "other.json" and not
    // "other_data.json".
    ASSERT_TRUE(qv::saveDataFile(QV, "other", list, Folder::Temporary, true));
    EXPECT_TRUE(std::filesystem::exists(parts.folders.temporary() / "other.json"));
}

TEST_F(SaveLoadTest, EmptyBaseNameAlertsAndWritesNothing) {
    std::string shown;
    // Messages reach the user through this hook, so the test can catch the text without any
    // dialog.
    QV.hooks.alert = [&](const std::string& head, const std::string& message) { shown = head + "|" + message; };
    EXPECT_FALSE(qv::saveDataFile(QV, "", Json::array()));
    EXPECT_EQ(shown, "Oops|Filename missing for data file save");
    EXPECT_TRUE(TempFolders::names(docs()).empty());
}

TEST_F(SaveLoadTest, FailedWriteKeepsTheOldFile) {
    TempFolders::put(docs() / "indicators_data.json", "[1]");
    // The write breaks off before the new file is renamed over the old one, so the old content
    // must still be whole.
    parts.files.failBeforeRenameForTest(true);
    EXPECT_FALSE(qv::saveDataFile(QV, "indicators", Json::array({2})));
    EXPECT_EQ(TempFolders::get(docs() / "indicators_data.json"), "[1]");
}

TEST_F(SaveLoadTest, CopyFileCopiesBytesAndReportsAMissingSource) {
    // With no source the copy must fail without leaving an empty target behind.
    EXPECT_FALSE(qv::copyFile(QV, "wendleDat_Feb.json", Folder::Temporary, Folder::Documents));
    EXPECT_TRUE(TempFolders::names(docs()).empty());
    // The odd blanks and the tab would not survive decoding and encoding again, so equal text
    // proves a copy of the bytes.
    const std::string bytes = "{ \"R\" :\t{} }";
    TempFolders::put(parts.folders.temporary() / "wendleDat_Feb.json", bytes);
    EXPECT_TRUE(qv::copyFile(QV, "wendleDat_Feb.json", Folder::Temporary, Folder::Documents));
    EXPECT_EQ(TempFolders::get(docs() / "wendleDat_Feb.json"), bytes);
}

TEST_F(SaveLoadTest, SettingsFillMissingDefaultsOnly) {
    // The file wins where it has a value: useDropBox becomes true. Its "experience" is a null
    // before another member and so reads as 0, while uselock and KOValias are absent and come from
    // here. Members without a default, such as "extra", are kept.
    QV.globalist = Json{{"useDropBox", false}, {"uselock", false}, {"KOValias", "anonymous"}, {"experience", 0}};
    TempFolders::put(docs() / "Defaults.json", R"({"useDropBox":true,"experience":null,"extra":[1]})");
    qv::loadDefaults(QV);
    EXPECT_EQ(QV.lobal["useDropBox"], true);
    EXPECT_EQ(QV.lobal["uselock"], false);
    EXPECT_EQ(QV.lobal["KOValias"], "anonymous");
    EXPECT_EQ(QV.lobal["experience"], 0);
    EXPECT_EQ(QV.lobal["extra"], Json::array({1}));
    ASSERT_TRUE(qv::saveDefaults(QV));
    EXPECT_EQ(TempFolders::get(docs() / "Defaults.json").find('\n'), std::string::npos);  // compact
    EXPECT_EQ(Json::parse(TempFolders::get(docs() / "Defaults.json")), QV.lobal);
}

// Without a file the settings equal the defaults, and the log says why.
TEST_F(SaveLoadTest, MissingSettingsFileGivesTheDefaults) {
    QV.globalist = Json{{"sound", true}};
    qv::loadDefaults(QV);
    EXPECT_EQ(QV.lobal, QV.globalist);
    EXPECT_TRUE(parts.log.contains("defaults file not found"));
}

// A file that did not decode is kept beside it when it is read, under a name showing what and
// when, and the alert names both; an earlier kept copy is never replaced.
TEST_F(SaveLoadTest, DamagedFileIsKeptAsideAndTold) {
    // Must outlive the cases, because saveDataFiles() is given a pointer to it and not the value.
    const Json emptyRecord = Json::object();
    // Each case pairs a broken file with its own way to load and save it. The load routine returns
    // true when the damage was met as expected. A month is saved once alone and once through the
    // joint write; the last case is valid JSON, but a list where settings need an object, and
    // counts as damaged too.
    const struct {
        std::string file, content;
        std::function<bool()> load;
        std::function<bool()> save;
    } cases[] = {
        {"wendleDat_Mar.json", R"({"R":{"Queasy":[1,2)",
         [&] { return !qv::loadDataFile(QV, "wendleDat_Mar", Folder::Documents, true); },
         [&] { return qv::saveDataFile(QV, "wendleDat_Mar", Json::object(), Folder::Documents, true); }},
        {"wendleDat_Mar.json", R"({"R":{"Queasy":[1,2)",
         [&] { return !qv::loadDataFile(QV, "wendleDat_Mar", Folder::Documents, true); },
         [&] { return qv::saveDataFiles(QV, {{"wendleDat_Mar", &emptyRecord, true}}) == std::vector<bool>{true}; }},
        {"Defaults.json", R"({"uselock":tru)", [&] { qv::loadDefaults(QV); return true; },
         [&] { return qv::saveDefaults(QV); }},
        {"Defaults.json", R"([1,2,3])", [&] { qv::loadDefaults(QV); return QV.lobal.is_object(); },
         [&] { return qv::saveDefaults(QV); }},
    };
    std::string shown;
    QV.hooks.alert = [&](const std::string& head, const std::string& message) { shown = head + "|" + message; };
    for (const auto& c : cases) {
        // An empty folder for every case, so that the count of files at the end is exact.
        std::filesystem::remove_all(docs());
        std::filesystem::create_directories(docs());
        TempFolders::put(docs() / c.file, c.content);
        ASSERT_TRUE(c.load()) << c.file;
        const std::string aside = c.file + ".damaged-20270307T100000";
        EXPECT_EQ(TempFolders::get(docs() / aside), c.content) << c.file;
        EXPECT_EQ(TempFolders::get(docs() / c.file), c.content) << "the file stays until it is written over";
        QV.tellFileProblems();
        // Searching backwards from position 0 can match only at the start, so this checks how the
        // message begins.
        EXPECT_EQ(shown.rfind("Damaged data|This file is damaged:\n\"" + c.file + "\" in the folder", 0), 0u) << shown;
        EXPECT_NE(shown.find("The file as it was is kept as \"" + aside + "\"."), std::string::npos) << shown;
        ASSERT_TRUE(c.save()) << c.file;
        EXPECT_EQ(TempFolders::get(docs() / aside), c.content) << c.file;

        // Damaged again in the same second: the earlier copy stays, the new one gets "-2".
        TempFolders::put(docs() / c.file, c.content + "!");
        // The copy is made by reading, not by saving, so the file has to be loaded again. Its
        // content differs from the first copy by the "!", which makes it a new damage worth
        // keeping.
        c.load();
        ASSERT_TRUE(c.save());
        EXPECT_EQ(TempFolders::get(docs() / aside), c.content);
        EXPECT_EQ(TempFolders::get(docs() / (aside + "-2")), c.content + "!");
        // A readable file is replaced as usual, with no copy.
        c.save();
        // The three are the file itself, the first copy and the "-2" copy; the second save added
        // nothing.
        EXPECT_EQ(TempFolders::names(docs()).size(), 3u) << c.file;
        // Tells the second damage now, so that the alert of the next case speaks of its own file
        // alone.
        QV.tellFileProblems();
    }
}

// Read again at each start while nothing writes over it, a damaged file keeps one copy.
TEST_F(SaveLoadTest, ADamagedFileReadAgainKeepsItsOneCopy) {
    TempFolders::put(docs() / "wendleDat_Mar.json", "{\"R\":");
    for (int start = 0; start < 3; ++start) {
        // A new Toolkit remembers nothing of earlier starts, and the clock moves from the 7th to
        // the 8th and 9th. The existing copy must therefore be recognised from the folder, or each
        // day would add one under a new name.
        qv::Toolkit again{parts.platform()};
        EXPECT_FALSE(qv::loadDataFile(again, "wendleDat_Mar", Folder::Documents, true));
        parts.setClock(start == 0 ? "2027-03-08 10:00" : "2027-03-09 10:00");
    }
    EXPECT_EQ(TempFolders::names(docs()), (std::vector<std::string>{"wendleDat_Mar.json", "wendleDat_Mar.json.damaged-20270307T100000"}));
}

// A note with bytes that are not UTF-8 costs only those bytes: each reads as U+FFFD, the rest of
// the month reads as it was, the original is kept and the alert says so. Such bytes outside a
// text leave the file undecodable.
TEST_F(SaveLoadTest, BytesThatAreNotUtf8InATextReadAsReplacementCharacters) {
    // Also a surrogate escape without its other half: a note another program cut inside an emoji.
    const std::string original = "{\"R\":{\"Queasy\":[3,4],\"notes\":[\"caf\xE9 ok\",\"\xC0\xAF\xED\xA0\x80 x\xF4\x90\x80\x80\",\"\xC3\xA9\","
                                 "\"cut \\ud83d\",\"\\udc00\\ud83d\\ude00 \\\\ud800\"]}}";
    // The three bytes of U+FFFD in UTF-8.
    const std::string mark = "\xEF\xBF\xBD";
    TempFolders::put(docs() / "wendleDat_Mar.json", original);
    std::string shown;
    QV.hooks.alert = [&](const std::string& head, const std::string& message) { shown = head + "|" + message; };
    const auto month = qv::loadDataFile(QV, "wendleDat_Mar", Folder::Documents, true);
    ASSERT_TRUE(month);
    EXPECT_EQ((*month)["R"]["Queasy"], Json::array({3, 4}));
    EXPECT_EQ((*month)["R"]["notes"][0], "caf" + mark + " ok");
    // One mark for each bad byte, not for each sequence: C0 AF gives two and ED A0 80 three, hence
    // five before the "x", and F4 90 80 80 gives four after it.
    EXPECT_EQ((*month)["R"]["notes"][1], mark + mark + mark + mark + mark + " x" + mark + mark + mark + mark);
    EXPECT_EQ((*month)["R"]["notes"][2], "\xC3\xA9") << "well-formed text is kept";
    EXPECT_EQ((*month)["R"]["notes"][3], "cut " + mark);
    EXPECT_EQ((*month)["R"]["notes"][4], mark + "\xF0\x9F\x98\x80 \\ud800") << "a pair and an escaped backslash are kept";
    const std::string aside = "wendleDat_Mar.json.damaged-20270307T100000";
    EXPECT_EQ(TempFolders::get(docs() / aside), original);
    QV.tellFileProblems();
    EXPECT_NE(shown.find("Each byte that is not valid text was read as \"" + mark + "\""), std::string::npos) << shown;
    EXPECT_NE(shown.find(aside), std::string::npos) << shown;
    // The repaired month holds only valid text, so it reads back equal and the kept original stays
    // as it was.
    ASSERT_TRUE(qv::saveDataFile(QV, "wendleDat_Mar", *month, Folder::Documents, true));
    EXPECT_EQ(qv::loadDataFile(QV, "wendleDat_Mar", Folder::Documents, true), month);
    EXPECT_EQ(TempFolders::get(docs() / aside), original);

    // Here the bad byte stands where a number should be, so there is no text to repair and the
    // whole file reads as nothing.
    TempFolders::put(docs() / "wendleDat_Feb.json", "{\"R\":{\"Queasy\":[3,\xFF]}}");
    EXPECT_FALSE(qv::loadDataFile(QV, "wendleDat_Feb", Folder::Documents, true));
    EXPECT_TRUE(QV.isNotedDamaged(Folder::Documents, "wendleDat_Feb.json"));
}

// The results come in the order of the entries, and one failure does not stop the others. Three
// entries must fail: a name blocked by a folder, an empty name and a null value.
TEST_F(SaveLoadTest, FilesWrittenTogetherAreEachWrittenOrReportedAlone) {
    const Json list = Json::array({{{"name", "Itch"}}});
    const Json months[] = {Json{{"R", {{"Itch", {1}}}}}, Json{{"R", {{"Itch", {2}}}}}, Json{{"R", {{"Itch", {3}}}}}};
    // An older file in the way is no obstacle; its content is replaced.
    TempFolders::put(docs() / "wendleDat_Feb.json", "old");
    std::filesystem::create_directories(docs() / "wendleDat_Jan.json");  // in the way of its write
    const std::vector<bool> written = qv::saveDataFiles(
        QV, {{"indicators", &list, false}, {"wendleDat_Mar", &months[0], true}, {"wendleDat_Feb", &months[1], true},
             {"wendleDat_Jan", &months[2], true}, {"", &list, false}, {"wendleDat_Dec", nullptr, true}});
    EXPECT_EQ(written, (std::vector<bool>{true, true, true, false, false, false}));
    EXPECT_EQ(qv::decodeJson(TempFolders::get(docs() / "indicators_data.json"), qv::NullRule::Keep), list);
    EXPECT_EQ(qv::decodeJson(TempFolders::get(docs() / "wendleDat_Mar.json"), qv::NullRule::Keep), months[0]);
    EXPECT_EQ(qv::decodeJson(TempFolders::get(docs() / "wendleDat_Feb.json"), qv::NullRule::Keep), months[1]);
    EXPECT_TRUE(parts.log.contains("could not write wendleDat_Jan.json"));
    EXPECT_FALSE(std::filesystem::exists(docs() / "wendleDat_Dec.json"));
}

TEST_F(SaveLoadTest, ADamagedFileThatWasRescuedMeanwhileIsKeptOnce) {
    TempFolders::put(docs() / "wendleDat_Mar.json", "{");
    EXPECT_FALSE(qv::loadDataFile(QV, "wendleDat_Mar", Folder::Documents, true));
    // Puts a readable file in place between the load and the save, as if it had been restored
    // meanwhile.
    TempFolders::put(docs() / "wendleDat_Mar.json", "{}");
    EXPECT_TRUE(qv::loadDataFile(QV, "wendleDat_Mar", Folder::Documents, true));
    // The earlier damage was already kept when it was read. The save must not copy the file again,
    // since that would set aside the good "{}" as damaged.
    qv::saveDataFile(QV, "wendleDat_Mar", Json::object(), Folder::Documents, true);
    EXPECT_EQ(TempFolders::names(docs()), (std::vector<std::string>{"wendleDat_Mar.json", "wendleDat_Mar.json.damaged-20270307T100000"}));
    EXPECT_EQ(TempFolders::get(docs() / "wendleDat_Mar.json.damaged-20270307T100000"), "{");
}

}  // namespace
