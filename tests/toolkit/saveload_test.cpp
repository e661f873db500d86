#include "toolkit/saveload.h"

#include <gtest/gtest.h>

#include "support/toolkit_fixture.h"
#include "toolkit/json_codec.h"
#include "toolkit/toolkit.h"

namespace {

using qv::Folder;
using qv::Json;
using testsupport::TempFolders;

class SaveLoadTest : public ::testing::Test {
protected:
    testsupport::PlatformParts parts{"2027-03-07 10:00"};
    qv::Toolkit QV{parts.platform()};
    std::filesystem::path docs() const { return parts.folders.documents(); }
};

TEST(DataFileName, BlanksAroundRemovedInnerBlanksUnderscored) {
    EXPECT_EQ(qv::dataFileName("indicators", false), "indicators_data.json");
    EXPECT_EQ(qv::dataFileName("  my list ", false), "my_list_data.json");
    EXPECT_EQ(qv::dataFileName("wendleDat_Mar", true), "wendleDat_Mar.json");
    EXPECT_EQ(qv::dataFileName(" a b c ", true), "a_b_c.json");
}

TEST_F(SaveLoadTest, MissingFileReadsAsNothingAndIsNotDamaged) {
    EXPECT_FALSE(qv::loadDataFile(QV, "indicators"));
    EXPECT_FALSE(QV.isNotedDamaged(Folder::Documents, "indicators_data.json"));
}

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
    EXPECT_NE(text.find("\n    \"name\": \"Itch\""), std::string::npos) << text;
    EXPECT_EQ(*qv::loadDataFile(QV, "indicators"), list);
    ASSERT_TRUE(qv::saveDataFile(QV, "other", list, Folder::Temporary, true));
    EXPECT_TRUE(std::filesystem::exists(parts.folders.temporary() / "other.json"));
}

TEST_F(SaveLoadTest, EmptyBaseNameAlertsAndWritesNothing) {
    std::string shown;
    QV.hooks.alert = [&](const std::string& head, const std::string& message) { shown = head + "|" + message; };
    EXPECT_FALSE(qv::saveDataFile(QV, "", Json::array()));
    EXPECT_EQ(shown, "Oops|Filename missing for data file save");
    EXPECT_TRUE(TempFolders::names(docs()).empty());
}

TEST_F(SaveLoadTest, FailedWriteKeepsTheOldFile) {
    TempFolders::put(docs() / "indicators_data.json", "[1]");
    parts.files.failBeforeRenameForTest(true);
    EXPECT_FALSE(qv::saveDataFile(QV, "indicators", Json::array({2})));
    EXPECT_EQ(TempFolders::get(docs() / "indicators_data.json"), "[1]");
}

TEST_F(SaveLoadTest, CopyFileCopiesBytesAndReportsAMissingSource) {
    EXPECT_FALSE(qv::copyFile(QV, "wendleDat_Feb.json", Folder::Temporary, Folder::Documents));
    EXPECT_TRUE(TempFolders::names(docs()).empty());
    const std::string bytes = "{ \"R\" :\t{} }";
    TempFolders::put(parts.folders.temporary() / "wendleDat_Feb.json", bytes);
    EXPECT_TRUE(qv::copyFile(QV, "wendleDat_Feb.json", Folder::Temporary, Folder::Documents));
    EXPECT_EQ(TempFolders::get(docs() / "wendleDat_Feb.json"), bytes);
}

TEST_F(SaveLoadTest, SettingsFillMissingDefaultsOnly) {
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

TEST_F(SaveLoadTest, MissingSettingsFileGivesTheDefaults) {
    QV.globalist = Json{{"sound", true}};
    qv::loadDefaults(QV);
    EXPECT_EQ(QV.lobal, QV.globalist);
    EXPECT_TRUE(parts.log.contains("defaults file not found"));
}

// A file that did not decode is moved aside, under a name showing what and when, before the
// first write over it; an earlier kept copy is never replaced.
TEST_F(SaveLoadTest, DamagedFileIsKeptAsideBeforeTheFirstWriteOverIt) {
    const Json emptyRecord = Json::object();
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
    for (const auto& c : cases) {
        std::filesystem::remove_all(docs());
        std::filesystem::create_directories(docs());
        TempFolders::put(docs() / c.file, c.content);
        ASSERT_TRUE(c.load()) << c.file;
        ASSERT_TRUE(c.save()) << c.file;
        const std::string aside = c.file + ".damaged-20270307T100000";
        EXPECT_EQ(TempFolders::get(docs() / aside), c.content) << c.file;
        EXPECT_TRUE(parts.log.contains("file " + c.file + " kept as " + aside));

        // Damaged again in the same second: the earlier copy stays, the new one gets "-2".
        TempFolders::put(docs() / c.file, c.content + "!");
        c.load();
        ASSERT_TRUE(c.save());
        EXPECT_EQ(TempFolders::get(docs() / aside), c.content);
        EXPECT_EQ(TempFolders::get(docs() / (aside + "-2")), c.content + "!");
        // A readable file is replaced as usual, with no copy.
        c.save();
        EXPECT_EQ(TempFolders::names(docs()).size(), 3u) << c.file;
    }
}

TEST_F(SaveLoadTest, FilesWrittenTogetherAreEachWrittenOrReportedAlone) {
    const Json list = Json::array({{{"name", "Itch"}}});
    const Json months[] = {Json{{"R", {{"Itch", {1}}}}}, Json{{"R", {{"Itch", {2}}}}}, Json{{"R", {{"Itch", {3}}}}}};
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

TEST_F(SaveLoadTest, ADamagedFileThatWasRescuedMeanwhileIsNotMovedAside) {
    TempFolders::put(docs() / "wendleDat_Mar.json", "{");
    EXPECT_FALSE(qv::loadDataFile(QV, "wendleDat_Mar", Folder::Documents, true));
    TempFolders::put(docs() / "wendleDat_Mar.json", "{}");
    EXPECT_TRUE(qv::loadDataFile(QV, "wendleDat_Mar", Folder::Documents, true));
    qv::saveDataFile(QV, "wendleDat_Mar", Json::object(), Folder::Documents, true);
    EXPECT_EQ(TempFolders::names(docs()), std::vector<std::string>{"wendleDat_Mar.json"});
}

}  // namespace
