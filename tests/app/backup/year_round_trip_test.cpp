// End to end: a year of month-end backups to the stand-in, a new machine (the documents folder
// gone), a restore, and every file compared.
#include "support/network_fixture.h"

#include <filesystem>

#include "app/navigator.h"

namespace {

using qv::Json;

const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const int kLastDay[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

std::string monthFile(int month) {
    Json queasy = Json::array();
    for (int day = 1; day <= kLastDay[month]; ++day) queasy.push_back((day * (month + 3)) % 10);
    return Json{{"R", {{"Queasy", queasy}, {"notes", Json::array({"month " + std::to_string(month + 1) + " & more"})},
                       {"startDiv", "00:00"}, {"timeDivName", "All day"}, {"datyear", 2026}}}}
        .dump();
}

using testsupport::NetworkTest;

TEST_F(NetworkTest, AYearBackedUpComesBackWhole) {
    for (int month = 0; month < 12; ++month) {
        putDocument(std::string("wendleDat_") + kMonths[month] + ".json", monthFile(month));
        char moment[32];
        std::snprintf(moment, sizeof moment, "2026-%02d-%02d 21:00", month + 1, kLastDay[month]);
        if (month > 0) {
            // The journal was opened on some other day of the month, which re-arms the month-end save.
            Json defaults = Json::parse(document("Defaults.json"));
            defaults["saved30"] = false;
            putDocument("Defaults.json", defaults.dump());
        }
        start(moment);
        if (month == 0) {
            authorize();
            journal->BB.isSaving = false;
            journal->nav.goHome();
        }
        // The month-end backup runs by itself.
        ASSERT_TRUE(runUntil([&] { return alertText() == "Dropbox\nData sent to dropbox."; }, 60000)) << moment << alertText();
        engine->appEvent({engine::AppEventType::Exit, {}});
    }
    std::map<std::string, Json> kept;
    for (const auto& entry : std::filesystem::directory_iterator(folders.documents()))
        if (entry.is_regular_file() && entry.path().extension() == ".json" && entry.path().filename() != "Defaults.json" &&
            entry.path().filename() != "lock.json")
            kept[entry.path().filename().string()] = Json::parse(document(entry.path().filename().string()));
    ASSERT_EQ(kept.size(), 13u);

    // A new machine: nothing of the journal is left, not even its tokens.
    shutDown();
    std::filesystem::remove_all(folders.documents());
    std::filesystem::create_directories(folders.documents());
    start("2026-12-31 22:00");
    authorize();
    EXPECT_EQ(alertText(), "");
    journal->nav.open(app::screen::reload);
    ASSERT_TRUE(runUntil([&] { return !journal->network->restore && !alertText().empty(); }, 60000));
    EXPECT_EQ(alertText(), "Dropbox\nRestored from Dropbox: the indicator list and 12 months. The files it replaced are kept beside them.");
    for (const auto& [name, value] : kept) {
        ASSERT_TRUE(hasDocument(name)) << name;
        EXPECT_EQ(Json::parse(document(name)), value) << name;
    }
    EXPECT_EQ(journal->BB.didata["Mar"]["R"]["notes"][0], "month 3 & more");
}

}  // namespace
