// The restore from the stand-in Dropbox: the walk through the months, what it replaces, and
// every failure leaving the journal's files as they were.
#include "support/network_fixture.h"

#include <filesystem>

#include "app/navigator.h"

namespace {

using qv::Json;

std::string monthFile(const std::string& marker) {
    return Json{{"R", {{"Queasy", {4}}, {"notes", {marker}}, {"startDiv", "00:00"}, {"timeDivName", "All day"}}}}.dump();
}

const std::string kList = R"([{"name": "Restored", "itype": "numeric", "round": 1, "max": 10, "baseVal": 0, "skipZero": false}])";

class RestoreTest : public testsupport::NetworkTest {
protected:
    std::string restore() {
        journal->nav.open(app::screen::reload);
        runUntil([&] { return !journal->network->restore && !alertText().empty(); }, 60000);
        return alertText();
    }
    // Every file of the documents folder but the credentials, with its bytes.
    std::map<std::string, std::string> documents() const {
        std::map<std::string, std::string> out;
        for (const auto& entry : std::filesystem::directory_iterator(folders.documents()))
            if (entry.is_regular_file()) out[entry.path().filename().string()] = document(entry.path().filename().string());
        return out;
    }
};

TEST_F(RestoreTest, TheListAndOneMonthThenFourMissesEndTheWalk) {
    putDocument("wendleDat_Mar.json", monthFile("local march"));
    start("2026-03-15 10:00");
    authorize();
    putOnDropbox("/Wendle/indicators_data.json", kList);
    putOnDropbox("/Wendle/wendleDat_Mar.json", monthFile("dropbox march"));
    putOnDropbox("/Wendle/wendleDat_Sep.json", monthFile("too far back"));
    EXPECT_EQ(restore(), "Dropbox\nRestored from Dropbox: the indicator list and 1 month. The files it replaced are kept beside them.");
    shot("restore-done");
    EXPECT_EQ(paths("files/download"),
              (std::vector<std::string>{"/Wendle/indicators_data.json", "/Wendle/wendleDat_Mar.json", "/Wendle/wendleDat_Feb.json",
                                        "/Wendle/wendleDat_Jan.json", "/Wendle/wendleDat_Dec.json", "/Wendle/wendleDat_Nov.json"}));
    EXPECT_EQ(document("wendleDat_Mar.json"), monthFile("dropbox march"));
    EXPECT_EQ(document("indicators_data.json"), kList);
    EXPECT_FALSE(hasDocument("wendleDat_Sep.json"));
    EXPECT_EQ(journal->dailyIndicators.at(0)["name"], "Restored");
    EXPECT_EQ(journal->BB.didata["Mar"]["R"]["notes"][0], "dropbox march");
    // What was replaced is kept beside it.
    int kept = 0;
    for (const auto& [name, bytes] : documents())
        if (name.rfind("wendleDat_Mar.json.replaced-", 0) == 0) {
            ++kept;
            EXPECT_EQ(bytes, monthFile("local march"));
        }
    EXPECT_EQ(kept, 1);
}

TEST_F(RestoreTest, InMarchTheMonthsComeInOrderRoundTheYear) {
    start("2026-03-15 10:00");
    authorize();
    putOnDropbox("/Wendle/indicators_data.json", kList);
    for (const char* month : {"Mar", "Feb", "Jan", "Dec", "Nov", "Oct", "Sep", "Aug", "Jul", "Jun", "May", "Apr"})
        putOnDropbox(std::string("/Wendle/wendleDat_") + month + ".json", monthFile(month));
    EXPECT_NE(restore().find("the indicator list and 11 months"), std::string::npos) << alertText();
    std::vector<std::string> expected{"/Wendle/indicators_data.json"};
    for (const char* month : {"Mar", "Feb", "Jan", "Dec", "Nov", "Oct", "Sep", "Aug", "Jul", "Jun", "May"})
        expected.push_back(std::string("/Wendle/wendleDat_") + month + ".json");
    EXPECT_EQ(paths("files/download"), expected);
    EXPECT_FALSE(hasDocument("wendleDat_Apr.json")) << "eleven months at most";
}

TEST_F(RestoreTest, AFailureStopsTheRestoreAndReplacesNothing) {
    struct Case {
        standin::Fault fault;
        int skip;              // downloads answered properly first
        std::string says;
        std::string name = {};
    };
    const std::vector<Case> cases{
        {standin::Fault::Status500, 0, "Dropbox answered 500"},
        {standin::Fault::CloseMidAnswer, 1, "Dropbox could not be reached"},
        {standin::Fault::TooManyRequests, 1, "Dropbox answered 429"},
        {standin::Fault::BodyNotJson, 1, "wendleDat_Mar.json on Dropbox is not a readable data file"},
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
    const std::map<std::string, std::string> before = documents();
    for (const Case& c : cases) {
        servers.clearFaults();
        servers.inject("files/download", c.fault, c.fault == standin::Fault::TooManyRequests ? 2 : 1, c.name, c.skip);
        EXPECT_NE(restore().find("The restore from Dropbox stopped: " + c.says), std::string::npos) << alertText();
        EXPECT_NE(alertText().find("No file of the journal was replaced."), std::string::npos);
        if (c.name == "../Defaults.json") shot("restore-refused-name");
        EXPECT_EQ(documents(), before) << c.says;
        EXPECT_EQ(journal->BB.didata["Mar"]["R"]["notes"][0], "local march");
        closeAlert();
    }
}

TEST_F(RestoreTest, AMonthOfAShapeTheJournalCannotReadReplacesNothing) {
    putDocument("wendleDat_Mar.json", monthFile("local march"));
    start("2026-03-15 10:00");
    authorize();
    for (const std::string& bad : {std::string(R"([1, 2, 3])"), std::string(R"({"notes": ["x"]})"), std::string(R"({"R": 5})")}) {
        putOnDropbox("/Wendle/indicators_data.json", kList);
        putOnDropbox("/Wendle/wendleDat_Mar.json", bad);
        const std::map<std::string, std::string> before = documents();
        EXPECT_NE(restore().find("wendleDat_Mar.json on Dropbox cannot be used"), std::string::npos) << bad << alertText();
        EXPECT_EQ(documents(), before) << bad;
        closeAlert();
    }
}

TEST_F(RestoreTest, ARevokedTokenStopsTheRestoreAndTurnsDropboxOff) {
    putDocument("wendleDat_Mar.json", monthFile("local march"));
    start("2026-03-15 10:00");
    authorize();
    putOnDropbox("/Wendle/wendleDat_Mar.json", monthFile("dropbox march"));
    servers.revokeTokens();
    EXPECT_NE(restore().find("Turn \"Use Dropbox:\" on again"), std::string::npos) << alertText();
    EXPECT_FALSE(qv::isSet(journal->lobal, "useDropBox"));
    EXPECT_FALSE(services->credentials->get("access_token"));
    EXPECT_EQ(document("wendleDat_Mar.json"), monthFile("local march"));
    EXPECT_EQ(paths("files/download").size(), 1u);
}

TEST_F(RestoreTest, NoNetworkAndNoDropboxEachTellTheUser) {
    start("2026-03-15 10:00");
    journal->nav.open(app::screen::reload);
    wait(200);
    EXPECT_EQ(alertText(), "Dropbox needed\nYou need to enable dropbox first.");
    closeAlert();
    authorize();
    servers.stop();
    EXPECT_NE(restore().find("Dropbox could not be reached"), std::string::npos) << alertText();
}

}  // namespace
