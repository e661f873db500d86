/*
 * Saves a whole journal to files in a test folder and records, through a hook in the file layer,
 * the swap steps each file goes through. It then deletes those files, writes them again with the
 * single saves and compares the bytes. The hook has to be set before the whole save and is cleared
 * after it, so the second round of writes is not recorded.
 */
#include "app/journal/journal_save.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <vector>

#include "app/journal/month_data.h"
#include "support/journal_data_fixture.h"
#include "toolkit/saveload.h"

namespace {

using app::Json;
using engine::SwapStep;

class JournalSaveTest : public testsupport::JournalDataTest {};

// The exit's writes: each file replaced once, its new content synced before the rename and the
// folder synced after it, holding what a save of that file alone writes.
TEST_F(JournalSaveTest, ExitWritesEachFileOnceDurablyWithTheBytesOfItsOwnSave) {
    app::Journal& a = at("2027-03-15 10:00");
    a.lobal["headerText"] = "Mine";
    a.dailyIndicators = Json::array({Json{{"name", "Itch"}, {"itype", "slider"}}, Json{{"name", "Nap"}, {"itype", "yesno"}}});
    a.BB.didata["Mar"] = Json{{"R", Json{{"Itch", Json::array({1, nullptr, 3})}, {"notes", Json::array({"ü"})}}}};
    a.BB.didata["Feb"] = Json{{"R", Json{{"Nap", Json::array({0, 1})}}}};
    a.BB.didata["Jan"] = Json{{"R", Json{{"Nap", Json::array({1})}}}};  // neither current nor previous

    std::mutex mutex;
    std::map<std::string, std::vector<SwapStep>> steps;
    parts->files.stopSwapsForTest([&](SwapStep step, const std::filesystem::path& path) {
        // The lock keeps the map whole if swaps report from more than one thread at once.
        std::lock_guard lock(mutex);
        steps[path.filename().string()].push_back(step);
        // False lets the swap go on, which the four steps expected of each file below depend on.
        return false;
    });
    ASSERT_TRUE(app::saveEverything(a));
    parts->files.stopSwapsForTest({});

    const std::vector<SwapStep> durable{SwapStep::Begin, SwapStep::Staged, SwapStep::Renamed, SwapStep::Synced};
    const std::map<std::string, std::vector<SwapStep>> expected{{"Defaults.json", durable},
                                                                  {"indicators_data.json", durable},
                                                                  {"wendleDat_Mar.json", durable},
                                                                  {"wendleDat_Feb.json", durable}};
    // Comparing the whole maps also catches a file too many or a second swap of the same file:
    // January is held in memory, yet no step may name it.
    EXPECT_EQ(steps, expected);

    // The bytes are read before the files are removed, and the removal makes sure the comparison
    // below sees what the single saves wrote.
    std::map<std::string, std::string> written;
    for (const auto& [name, _] : expected) written[name] = document(name);
    for (const auto& [name, _] : expected) std::filesystem::remove(parts->folders.documents() / name);
    ASSERT_TRUE(qv::saveDefaults(a.QV));
    ASSERT_TRUE(qv::saveDataFile(a.QV, "indicators", a.dailyIndicators));
    for (const char* month : {"Mar", "Feb"})
        ASSERT_TRUE(qv::saveDataFile(a.QV, app::monthBaseName(month), a.BB.didata[month], qv::Folder::Documents, true));
    for (const auto& [name, bytes] : written) EXPECT_EQ(bytes, document(name)) << name;
    EXPECT_FALSE(hasDocument("wendleDat_Jan.json"));
}

}  // namespace
