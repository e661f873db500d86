/*
 * Checks the parts of the toolkit that need no scene: the console log, random numbers, generated
 * ids and the device flags. The console, random and id tests each build their own platform parts
 * and put a toolkit on them, so no log, seed or clock carries over between tests. Console output
 * is followed both in the toolkit's own buffer and in the platform's log. The flags are tested
 * without a toolkit, as a plain function from device information to booleans.
 */
#include "toolkit/toolkit.h"

#include <regex>

#include <gtest/gtest.h>

#include "support/toolkit_fixture.h"

namespace {

TEST(Console, WritesOnlyWithDebugOrInTheSimulator) {
    testsupport::PlatformParts parts;
    qv::Toolkit device(parts.platform("device"));
    device.DEBUG = false;
    device.console("hidden");
    EXPECT_EQ(device.consoleLog, "");
    EXPECT_FALSE(parts.log.contains("hidden"));
    device.DEBUG = true;
    // A number is accepted as well as text, and each entry is preceded by a line break.
    device.console(42);
    EXPECT_EQ(device.consoleLog, "\n42");
    EXPECT_TRUE(parts.log.contains("42"));

    qv::Toolkit simulator(parts.platform("simulator"));
    simulator.DEBUG = false;
    simulator.console("shown");
    EXPECT_EQ(simulator.consoleLog, "\nshown");
}

TEST(Console, KeepsExactlyTheLast5001Characters) {
    testsupport::PlatformParts parts;
    qv::Toolkit QV(parts.platform());
    // The 10000 characters written exceed the limit, so the oldest 4999 are dropped. The last
    // entry has i = 99, and 99 % 26 = 21 makes its letter 'v'.
    for (int i = 0; i < 100; ++i) QV.console(std::string(99, 'a' + i % 26));  // 100 x (1 + 99) characters
    EXPECT_EQ(QV.consoleLog.size(), 5001u);
    EXPECT_EQ(QV.consoleLog.back(), 'a' + 99 % 26);
}

TEST(Random, StaysWithinOneToMax) {
    testsupport::PlatformParts parts;
    qv::Toolkit QV(parts.platform());
    // The fixed seed makes the draws repeatable, so the check that both ends occur does not depend
    // on chance.
    QV.seedRandom(7);
    bool sawOne = false, sawMax = false;
    for (int i = 0; i < 2000; ++i) {
        const int r = QV.random(5);
        ASSERT_GE(r, 1);
        ASSERT_LE(r, 5);
        sawOne |= r == 1;
        sawMax |= r == 5;
    }
    EXPECT_TRUE(sawOne && sawMax);
    // A maximum of 0 still yields 1, the lowest value.
    EXPECT_EQ(QV.random(0), 1);
}

TEST(FetchUID, PrefixSecondsAndANumberUpTo999) {
    testsupport::PlatformParts parts("2027-03-15 10:00");
    qv::Toolkit QV(parts.platform());
    const std::string seconds = std::to_string(parts.wall.epochSeconds());
    for (int i = 0; i < 200; ++i) {
        const std::string uid = QV.fetchUID("FF");
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        ASSERT_EQ(uid.rfind("FF" + seconds, 0), 0u) << uid;
        const std::string tail = uid.substr(2 + seconds.size());
        // One to three digits without a leading zero, which means 1 to 999.
        ASSERT_TRUE(std::regex_match(tail, std::regex("[1-9][0-9]{0,2}"))) << uid;
    }
}

TEST(DeviceFlags, DecidedFromEnvironmentPlatformAndModel) {
    const struct {
        const char *environment, *platform, *model;
        // Several flags may hold at once. The android column is not tied to the platform's name:
        // the simulator on MacOS and the html5 page on Linux both expect it. MacOS sets mac but
        // not apple.
        bool html5, simulator, windows, mac, apple, iPad, android;
    } cases[] = {
        {"device", "iPhone OS", "iPhone13,2", false, false, false, false, true, false, false},
        {"device", "iPhone OS", "iPad8,1", false, false, false, false, true, true, false},
        {"device", "Android", "Pixel 4", false, false, false, false, false, false, true},
        {"simulator", "MacOS", "Desktop", false, true, false, true, false, false, true},
        {"browser", "Win", "PC", true, false, true, false, false, false, false},
        {"html5", "Linux", "Desktop", true, false, false, false, false, false, true},
    };
    for (const auto& c : cases) {
        qv::DeviceInfo info;
        info.environment = c.environment;
        info.platformName = c.platform;
        info.model = c.model;
        const qv::DeviceFlags f = qv::deviceFlagsFrom(info);
        EXPECT_EQ(f.isHTML5, c.html5) << c.model;
        EXPECT_EQ(f.isSimulator, c.simulator) << c.model;
        EXPECT_EQ(f.isWindows, c.windows) << c.model;
        EXPECT_EQ(f.isMac, c.mac) << c.model;
        EXPECT_EQ(f.isApple, c.apple) << c.model;
        EXPECT_EQ(f.is_iPad, c.iPad) << c.model;
        EXPECT_EQ(f.isAndroid, c.android) << c.model;
    }
}

}  // namespace
