/*
 * Checks the facts that describe an installation and the small services of the desktop device.
 * Facts are read several times over the same or different folders, which shows that the identifier
 * hangs on the salt kept in the documents folder. The device tests seed and draw random numbers,
 * count calls of the exit callback and look for log lines.
 */
#include "engine/services/device_facts.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "temp_folder.h"

namespace {

std::string machineId() {
    std::ifstream in("/etc/machine-id");
    std::string id;
    std::getline(in, id);
    return id;
}

TEST(DeviceFacts, IdentifierIsStableForAnInstallationAndNeverTheMachineId) {
    TempFolder folder;
    engine::Log log;
    log.setEcho(false);
    engine::Files files{folder / "documents", folder / "temp"};
    // Two sets of folders on one machine stand for two installations, so a differing identifier
    // cannot come from the hardware.
    engine::Files otherInstall{folder / "other", folder / "temp2"};
    const engine::ScreenSpec screen{720, 1560};

    const auto facts = engine::readDeviceFacts(files, log, "simulator", screen);
    EXPECT_EQ(engine::readDeviceFacts(files, log, "simulator", screen).deviceId, facts.deviceId);
    EXPECT_NE(engine::readDeviceFacts(otherInstall, log, "simulator", screen).deviceId, facts.deviceId);
    EXPECT_EQ(facts.deviceId.size(), 64u);
    // npos means no character fell outside the set: all 64 are lowercase hexadecimal digits.
    EXPECT_EQ(facts.deviceId.find_first_not_of("0123456789abcdef"), std::string::npos);
    const std::string raw = machineId();
    // The guard matters on a system without the file: searching for an empty string succeeds at
    // position 0, and the check would fail for no reason.
    if (!raw.empty()) {
        EXPECT_EQ(facts.deviceId.find(raw), std::string::npos);
    }

    EXPECT_EQ(facts.environment, "simulator");
    EXPECT_EQ(facts.platformName, "Linux");
    EXPECT_FALSE(facts.architecture.empty());
    EXPECT_FALSE(facts.model.empty());
    EXPECT_EQ(facts.pixelWidth, 720);
    EXPECT_EQ(facts.pixelHeight, 1560);
    EXPECT_EQ(facts.appName, "Orvane Rozazed");
    EXPECT_EQ(facts.appVersion, "2.21");
}

// A salt file that is there but cannot be read is never replaced: the reason goes with the facts
// (the journal tells it), and only this run has an identifier of its own.
TEST(DeviceFacts, AnUnreadableSaltIsToldAndNeverReplaced) {
    TempFolder folder;
    engine::Log log;
    log.setEcho(false);
    engine::Files files{folder / "documents", folder / "temp"};
    // This first read also creates the salt file, which is fetched below to compare with later.
    const auto first = engine::readDeviceFacts(files, log, "device", {});
    EXPECT_EQ(first.saltUnreadable, "");
    const auto salt = files.read(engine::Folder::Documents, ".device_salt");
    ASSERT_TRUE(salt);
    files.refuseReadsForTest(".device_salt");
    // The run still gets an identifier, but a different one, and the system's reason is passed on
    // as text.
    const auto refused = engine::readDeviceFacts(files, log, "device", {});
    EXPECT_EQ(refused.saltUnreadable, "Permission denied");
    EXPECT_NE(refused.deviceId, first.deviceId);
    files.refuseReadsForTest("");
    EXPECT_EQ(files.read(engine::Folder::Documents, ".device_salt"), salt) << "the salt file is as it was";
    // The first identifier returns once the salt can be read, so the one used meanwhile was not
    // stored.
    EXPECT_EQ(engine::readDeviceFacts(files, log, "device", {}).deviceId, first.deviceId);
}

TEST(Device, RandomNumbersRepeatFromASeedAndCoverTheirRange) {
    engine::Log log;
    log.setEcho(false);
    auto device = engine::makeDesktopDevice({}, log, {});
    device->seedRandom(17);
    std::vector<int64_t> first;
    for (int i = 0; i < 20; ++i) first.push_back(device->randomInt(1, 999));
    // The same seed must restart the sequence from its beginning, whatever was drawn since.
    device->seedRandom(17);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(device->randomInt(1, 999), first[static_cast<size_t>(i)]);

    std::set<int64_t> seen;
    for (int i = 0; i < 2000; ++i) {
        // Both ends are included: with the bounds asserted, six distinct values can only be 1 to
        // 6. Over 2000 draws, a fair generator missing one is practically impossible.
        const int64_t n = device->randomInt(1, 6);
        ASSERT_GE(n, 1);
        ASSERT_LE(n, 6);
        seen.insert(n);
        // The fraction may be 0 but not 1, so scaling it by a count and rounding down gives a
        // valid index.
        const double f = device->randomFraction();
        ASSERT_GE(f, 0.0);
        ASSERT_LT(f, 1.0);
    }
    EXPECT_EQ(seen.size(), 6u);
}

TEST(Device, SmallRequests) {
    engine::Log log;
    log.setEcho(false);
    int exits = 0;
    auto device = engine::makeDesktopDevice({}, log, [&] { ++exits; });
    device->requestExit();
    EXPECT_EQ(exits, 1);
    device->hideStatusBar();
    device->hideHomeIndicator();
    EXPECT_TRUE(log.contains("device: hide the status bar"));
    EXPECT_TRUE(log.contains("device: hide the home indicator"));
    const int64_t before = device->processorTimeMs();
    // Volatile stops the compiler from removing the loop, so processor time is really spent. The
    // check below still allows equality, as a millisecond count may not have moved.
    volatile double sink = 0;
    for (int i = 0; i < 3000000; ++i) sink = sink + i * 0.5;
    EXPECT_GE(before, 0);
    EXPECT_GE(device->processorTimeMs(), before);
}

}  // namespace
