// `rozazed --remind` as the systemd timer runs it: on a private session bus with a stand-in
// notification service, on documents with and without an entry today, and without a service.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <ctime>
#include <fstream>
#include <map>

#include "support/isolated_xdg.h"
#include "support/session_bus.h"
#include "support/temp_folders.h"

namespace {

namespace fs = std::filesystem;

// The status stays -1, which no real exit status can be, unless the command ended normally.
struct RemindRun {
    int status = -1;
    std::string output;
};

RemindRun runRemind(const fs::path& documents, const fs::path& temporary) {
    // SetUp skips the test when the variable is unset, so it is not null here.
    const char* binary = std::getenv("ROZAZED_BINARY");
    // The output goes beside the temp folder and outside the documents, so it cannot disturb the
    // comparison of their contents.
    const fs::path out = temporary.parent_path() / "remind.out";
    const std::string command = std::string("'") + binary + "' --remind --documents '" + documents.string() +
                                "' --temp '" + temporary.string() + "' >'" + out.string() + "' 2>&1";
    RemindRun run;
    const int raw = std::system(command.c_str());
    // std::system returns a wait status, not the exit status: on Linux an exit with 2 arrives as
    // 512, so the macros have to unpack it.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(out);
    run.output.assign(std::istreambuf_iterator<char>(in), {});
    return run;
}

// Opening the stream empties an existing file, so a second write replaces the first, as the test
// that turns the reminder off needs.
void write(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }

// Every file of the folder with its bytes: what --remind must leave as it found.
std::map<std::string, std::string> contentsOf(const fs::path& folder) {
    // Keyed by path, the result does not depend on the order of the directory walk, and an added,
    // removed or changed file makes two snapshots differ.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        files[entry.path().string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
}

class RemindTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip returns from SetUp at once and the test body is not run, so the tests may rely on
        // the binary, the bus and the folders.
        if (!std::getenv("ROZAZED_BINARY")) GTEST_SKIP() << "ROZAZED_BINARY is not set";
        if (!bus.running()) GTEST_SKIP() << "dbus-daemon is not installed";
        root = xdg.root() / "journal";
        documents = root / "documents";
        temporary = root / "temp";
        fs::create_directories(documents);
        fs::create_directories(temporary);
        write(documents / "Defaults.json", R"({"remind": true, "remindTime": "20:00"})");
    }
    // The current month's file, with today recorded in division R when recorded.
    void writeToday(bool recorded) {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        const int day = local.tm_mday;
        // Without an entry for today the file still names yesterday where it can: on the 15th it
        // holds [14], with an entry [15], and on the 1st an empty list. An entry on another day
        // must not count as today's.
        const std::string days = recorded ? std::to_string(day) : (day > 1 ? std::to_string(day - 1) : "");
        write(documents / (std::string("wendleDat_") + kMonths[local.tm_mon] + ".json"),
              R"({"R": {"timeDivName": "Early AM", "recordedDays": [)" + days + "]}}");
    }

    // Members are built in this order before SetUp runs and destroyed in reverse, so xdg exists
    // for the whole life of the bus.
    testsupport::IsolatedXdg xdg;
    testsupport::SessionBus bus;
    fs::path root, documents, temporary;
};

TEST_F(RemindTest, NotifiesWithoutAnEntryTodayAndWritesNothing) {
    testsupport::NotificationStandIn service(bus.address());
    ASSERT_TRUE(service.ok());
    writeToday(false);
    // The snapshot comes after writeToday, which itself changes the folder.
    const auto before = contentsOf(documents);
    const RemindRun run = runRemind(documents, temporary);
    EXPECT_EQ(run.status, 0) << run.output;
    // This must be an ASSERT, as the next line takes the first notification without checking that
    // there is one.
    ASSERT_TRUE(service.waitFor(1)) << run.output;
    const engine::Notification shown = service.received()[0];
    EXPECT_EQ(shown.title, "Orvane Rozazed");
    EXPECT_EQ(shown.body, "Nothing recorded today yet");
    EXPECT_TRUE(shown.actions.empty()) << "nothing stays to answer a button";
    EXPECT_EQ(contentsOf(documents), before);
}

TEST_F(RemindTest, StaysQuietWhenTodayHoldsAnEntryOrTheReminderIsOff) {
    testsupport::NotificationStandIn service(bus.address());
    ASSERT_TRUE(service.ok());
    writeToday(true);
    RemindRun run = runRemind(documents, temporary);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("remind: today holds an entry"), std::string::npos) << run.output;
    // Today is without an entry again, so the switched-off reminder is the only reason left to
    // stay quiet.
    writeToday(false);
    write(documents / "Defaults.json", R"({"remind": false})");
    run = runRemind(documents, temporary);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("remind: the reminder is off"), std::string::npos) << run.output;
    // Both runs used the same service, so this one check covers them both.
    EXPECT_TRUE(service.received().empty());
}

TEST_F(RemindTest, AMissingServiceIsALogLine) {
    writeToday(false);
    const RemindRun run = runRemind(documents, temporary);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("notifications: the desktop's notification service did not take it"),
              std::string::npos)
        << run.output;
}

}  // namespace
