// Deleting all data over a journal that has made every kind of copy of its entries: the months in
// memory and on disk only, the year check's archive, damaged and replaced copies kept aside, and
// what the exports and the report left in the temporary folder; and the files that cannot go.
#include <gtest/gtest.h>

#include "app/journal/delete_all.h"
#include "app/journal/export_rules.h"
#include "app/journal/month_data.h"
#include "app/journal/report_rules.h"
#include "engine/services/mail/outgoing_mail_name.h"
#include "support/journal_data_fixture.h"
#include "toolkit/saveload.h"

namespace {

using app::Json;
namespace fs = std::filesystem;

class DeleteAllTest : public testsupport::JournalDataTest {
protected:
    // Jan to Mar of two divisions each, with values and notes.
    void putThreeMonths() {
        for (const char* month : {"Jan", "Feb", "Mar"})
            putDocument(std::string("wendleDat_") + month + ".json", R"({
                "R": {"Itch": [1, 2, 3], "Energy": [4, 5], "notes": ["a", "b"], "startDiv": "00:00",
                      "timeDivName": "Morning", "datyear": 2027},
                "O": {"Itch": [7], "notes": ["evening"], "startDiv": "18:00", "timeDivName": "Evening"}})");
    }
    std::vector<std::string> namesIn(const fs::path& folder) const {
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(folder, error)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    fs::path documents() const { return parts->folders.documents(); }
    fs::path temporary() const { return parts->folders.temporary(); }
};

TEST_F(DeleteAllTest, EveryCopyOfTheEntriesGoesAndTheListAndTheOtherSettingsStay) {
    app::Journal& a = at("2027-03-15 10:00");
    putDocument("wendleDat_Oct.json", R"({"R": {"Itch": [9], "startDiv": "00:00"}})");  // past a gap: on disk only
    putDocument("indicators_data.json", R"([{"name": "Itch"}])");
    // A damaged settings file and a damaged month, each kept aside by the next write over it.
    putDocument("Defaults.json", R"({"headerText": "Dana Example, record 4711", )");
    qv::loadDefaults(a.QV);
    putDocument("wendleDat_Dec.json", R"({"R": {"Itch": [8], "notes": ["dam)");
    ASSERT_FALSE(qv::loadDataFile(a.QV, "wendleDat_Dec", qv::Folder::Documents, true));
    ASSERT_TRUE(qv::saveDataFile(a.QV, "wendleDat_Dec", Json{{"R", {{"Itch", {8}}}}}, qv::Folder::Documents, true));
    // Copies a restore replaced (a second one of the same second takes "-2"), and one of the list.
    const std::string replaced = "wendleDat_Feb.json.replaced-20270315T100000";
    putDocument(replaced, R"({"R": {"Itch": [5]}})");
    putDocument(replaced + "-2", R"({"R": {"Itch": [6]}})");
    const std::string listCopy = "indicators_data.json.replaced-20270315T100000";
    putDocument(listCopy, R"([{"name": "Itch"}])");
    // The year check keeps last year's March in the archive before emptying it.
    a.BB.MONTH = "Mar";
    a.BB.didata["Mar"] = Json::parse(R"({"R": {"datyear": 2026, "Itch": [4, 4], "notes": ["last year"]}})");
    a.dailyIndicators = Json::array({{{"name", "Itch"}, {"itype", "numeric"}}});
    app::checkDateCurrent(a);
    ASSERT_EQ(namesIn(documents() / app::kArchiveFolder).size(), 1u);
    a.BB.didata.erase("Mar");
    putThreeMonths();
    // What the mail export, the backup and the report leave in the temporary folder.
    const std::vector<std::string> leftovers = {
        app::exportJsonName("Mar"), app::exportCsvName("Feb"), app::archiveFileName(app::exportArchiveBase("Mar", 15)),
        "wendleDat_Mar_15.zip", app::pictureName("Mar", 15, "Morning", 1),
        app::reportFileName(app::ReportPeriod::Month, a.QV.wall.now()),
        app::reportFileName(app::ReportPeriod::Months3, a.QV.wall.now()), engine::kOutgoingMailName,
        ".wendleReport_Mar15.pdf.tmp4711"};
    for (const std::string& name : leftovers) putTemporary(name, "entries");
    putTemporary("unrelated.txt", "not the journal's");

    app::loadAllMonths(a);
    a.lobal["headerText"] = "Dana Example, record 4711";
    a.lobal["uselock"] = true;
    a.BB.correlationReady = true;
    ASSERT_FALSE(a.BB.didata.contains("Oct"));

    const app::DeleteAllResult result = app::deleteAllData(a);
    EXPECT_TRUE(result.complete());
    const Json emptyR = {{"startDiv", "00:00"}, {"timeDivName", "Morning"}, {"datyear", 2027}};
    const Json emptyO = {{"startDiv", "18:00"}, {"timeDivName", "Evening"}};
    for (const char* month : {"Jan", "Feb", "Mar"}) {
        const Json file = documentJson(std::string("wendleDat_") + month + ".json");
        EXPECT_EQ(file["R"], emptyR) << month;
        EXPECT_EQ(file["O"], emptyO) << month;
        EXPECT_EQ(a.BB.didata[month]["R"], emptyR) << month;
        EXPECT_EQ(a.BB.didata[month]["O"], emptyO) << month;
    }
    EXPECT_EQ(documentJson("wendleDat_Oct.json"), Json({{"R", {{"startDiv", "00:00"}}}}));
    EXPECT_EQ(documentJson("wendleDat_Dec.json")["R"].count("Itch"), 0u);
    EXPECT_EQ(namesIn(documents()), (std::vector<std::string>{"Defaults.json", "indicators_data.json", listCopy,
                                                             "wendleDat_Dec.json", "wendleDat_Feb.json",
                                                             "wendleDat_Jan.json", "wendleDat_Mar.json",
                                                             "wendleDat_Oct.json"}))
        << "no kept copy of a month or of the settings, no archive folder";
    EXPECT_EQ(namesIn(temporary()), std::vector<std::string>{"unrelated.txt"});
    EXPECT_EQ(documentJson("indicators_data.json"), Json::parse(R"([{"name": "Itch"}])"));
    const Json settings = documentJson("Defaults.json");
    EXPECT_EQ(settings["headerText"], "");
    EXPECT_EQ(settings["uselock"], true);
    EXPECT_FALSE(a.BB.correlationReady);
}

TEST_F(DeleteAllTest, AMonthThatCannotBeEmptiedIsRemovedAndLeavesNoKeptCopy) {
    app::Journal& a = at("2027-03-15 10:00");
    putThreeMonths();
    putDocument("wendleDat_Aug.json", "{ damaged");
    app::loadAllMonths(a);
    parts->files.failBeforeRenameForTest(true);
    const app::DeleteAllResult result = app::deleteAllData(a);
    EXPECT_TRUE(result.notDeleted.empty());
    EXPECT_FALSE(result.settingsSaved);
    EXPECT_EQ(namesIn(documents()), std::vector<std::string>{}) << "every month file went whole, none kept aside";
    for (const char* month : {"Jan", "Feb", "Mar"})
        EXPECT_FALSE(a.BB.didata[month]["R"].contains("Itch")) << "memory shows what disk holds: nothing";
}

TEST_F(DeleteAllTest, AFileThatCannotGoIsNamedAndItsMonthKeepsItsData) {
    app::Journal& a = at("2027-03-15 10:00");
    putThreeMonths();
    app::loadAllMonths(a);
    // A folder in the way of a name cannot be written over nor removed.
    const std::string report = app::reportFileName(app::ReportPeriod::Month, a.QV.wall.now());
    fs::create_directories(temporary() / report);
    putTemporary(report + "/page", "x");
    putTemporary(app::exportCsvName("Mar"), "entries");
    fs::remove(documents() / "wendleDat_Feb.json");
    fs::create_directories(documents() / "wendleDat_Feb.json");
    putDocument("wendleDat_Feb.json/inside", "x");
    a.BB.didata["Feb"] = Json::parse(R"({"R": {"Itch": [3]}})");

    const app::DeleteAllResult result = app::deleteAllData(a);
    EXPECT_FALSE(result.complete());
    EXPECT_EQ(result.notDeleted,
              (std::vector<std::string>{"\"wendleDat_Feb.json\" in the folder \"" + documents().string() + "\"",
                                        "\"" + report + "\" in the folder \"" + temporary().string() + "\""}));
    EXPECT_EQ(a.BB.didata["Feb"]["R"]["Itch"], Json::array({3})) << "not shown as deleted";
    EXPECT_FALSE(a.BB.didata["Mar"]["R"].contains("Itch"));
    EXPECT_FALSE(fs::exists(temporary() / app::exportCsvName("Mar")));
}

}  // namespace
