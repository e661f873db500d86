// A restore from the stand-in Dropbox killed at each step of each file it replaces: the next
// start finds every file of the journal whole, the user's own or the restored one, never the
// starter list in place of the user's, the replaced ones kept aside, and no litter.
#include "support/network_fixture.h"

#include <atomic>
#include <filesystem>

#include "app/navigator.h"
#include "engine/services/files/files.h"

namespace {

using qv::Json;
namespace fs = std::filesystem;

std::string monthFile(const std::string& marker) {
    return Json{{"R", {{"Queasy", {4}}, {"notes", {marker}}, {"startDiv", "00:00"}, {"timeDivName", "All day"}}}}.dump();
}

std::string listOf(const std::string& name) {
    return Json::array({{{"name", name}, {"itype", "numeric"}, {"round", true}, {"max", 10}, {"baseVal", 0}}}).dump();
}

class RestoreKillTest : public testsupport::NetworkTest {
protected:
    const std::map<std::string, std::pair<std::string, std::string>> files_{
        // name: the journal's own, the one on Dropbox
        {"indicators_data.json", {listOf("Mine"), listOf("Restored")}},
        {"wendleDat_Mar.json", {monthFile("local march"), monthFile("dropbox march")}},
        {"wendleDat_Feb.json", {monthFile("local feb"), monthFile("dropbox feb")}},
    };

    // The journal's own files back, and nothing else but the settings and the credentials.
    void putJournalsOwnFiles() {
        for (const auto& entry : fs::directory_iterator(folders.documents()))
            if (entry.is_regular_file() && entry.path().filename() != "Defaults.json") fs::remove(entry.path());
        for (const auto& [name, versions] : files_) putDocument(name, versions.first);
    }

    // Runs a restore whose swaps stop for good at the killAt-th step (counted from 1; 0: never).
    // The number of steps taken.
    int restoreKilledAt(int killAt) {
        auto steps = std::make_shared<std::atomic<int>>(0);
        auto killed = std::make_shared<std::atomic<bool>>(false);
        files->stopSwapsForTest([steps, killed, killAt](engine::SwapStep, const fs::path&) {
            if (killed->load()) return true;  // a killed process does nothing more
            if (++*steps == killAt) killed->store(true);
            return killed->load();
        });
        journal->nav.open(app::screen::reload);
        EXPECT_TRUE(runUntil([&] { return !journal->network->restore && !alertText().empty(); }, 60000));
        return steps->load();
    }
};

TEST_F(RestoreKillTest, AKillAtAnyStepOfTheRestoreLeavesEveryFileWhole) {
    for (const auto& [name, versions] : files_) putOnDropbox("/Wendle/" + name, versions.second);
    putJournalsOwnFiles();
    start("2026-03-15 10:00", Json{{"UID", "FF1"}});
    authorize();
    const Json settings{{"UID", "FF1"}, {"useDropBox", true}, {"DBsetup", true}};
    const int steps = restoreKilledAt(0);
    EXPECT_NE(alertText().find("Restored from Dropbox"), std::string::npos) << alertText();
    ASSERT_GE(steps, 5 * static_cast<int>(files_.size())) << "each file replaced in five steps";

    for (int killAt = 1; killAt <= steps; ++killAt) {
        SCOPED_TRACE("killed at step " + std::to_string(killAt));
        putJournalsOwnFiles();
        start("2026-03-15 10:00", settings);
        ASSERT_TRUE(runUntil([&] { return journal->network->DB->hasToken(); }, 10000));
        closeAlert();
        restoreKilledAt(killAt);
        shutDown();

        start("2026-03-16 10:00", settings);
        EXPECT_EQ(alertText(), "") << "nothing to tell: no file is missing, damaged or unreadable";
        const std::string shown = journal->dailyIndicators.at(0).value("name", "");
        EXPECT_TRUE(shown == "Mine" || shown == "Restored") << shown;
        for (const auto& [name, versions] : files_) {
            ASSERT_TRUE(hasDocument(name)) << name;
            const std::string now = document(name);
            EXPECT_TRUE(now == versions.first || now == versions.second) << name << ": " << now;
        }
        for (const auto& entry : fs::directory_iterator(folders.documents())) {
            const std::string name = entry.path().filename().string();
            EXPECT_FALSE(engine::isLeftoverTemporaryName(name)) << name;
            const size_t mark = name.find(".replaced-");
            if (mark == std::string::npos) continue;
            const auto original = files_.find(name.substr(0, mark));
            ASSERT_NE(original, files_.end()) << name;
            EXPECT_EQ(document(name), original->second.first) << "a kept copy holds the journal's own file";
        }
    }
}

}  // namespace
