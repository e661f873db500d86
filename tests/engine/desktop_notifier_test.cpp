// The desktop notifier against a private session bus and a stand-in notification service.
#include <gtest/gtest.h>

#include "engine/services/notifications/notifier.h"
#include "service_loop.h"
#include "support/session_bus.h"

namespace {

// The key and the label differ, so a mix-up of the two on the way to the service would show.
const engine::Notification kReminder{"Orvane Rozazed", "Nothing recorded today yet", {{"record", "Record now"}}};

TEST(DesktopNotifierTest, SendsTheRequestAndReportsThePickedActionOnTheLoop) {
    testsupport::SessionBus bus;
    if (!bus.running()) GTEST_SKIP() << "dbus-daemon is not installed";
    testsupport::NotificationStandIn service(bus.address());
    ASSERT_TRUE(service.ok());
    engine::Log log;
    log.setEcho(false);
    ServiceLoop loop;
    auto notifier = engine::makeDesktopNotifier(log, loop.poster());
    std::vector<std::string> picked;
    notifier->notify(kReminder, [&](const std::string& key) { picked.push_back(key); });
    ASSERT_TRUE(service.waitFor(1));
    notifier->settle(5000);
    const auto received = service.received();
    EXPECT_EQ(received[0].title, "Orvane Rozazed");
    EXPECT_EQ(received[0].body, "Nothing recorded today yet");
    ASSERT_EQ(received[0].actions.size(), 1u);
    EXPECT_EQ(received[0].actions[0].key, "record");
    EXPECT_EQ(received[0].actions[0].label, "Record now");

    service.invoke(7, "record");  // another program's notification: not ours
    service.invoke(1, "record");
    // The callback arrives through the loop's poster, so picked stays empty until the loop is run.
    EXPECT_TRUE(loop.runUntil([&] { return !picked.empty(); }, std::chrono::seconds(10)));
    EXPECT_EQ(picked, std::vector<std::string>{"record"});
    EXPECT_EQ(notifier->sent().size(), 1u);
}

TEST(DesktopNotifierTest, AMissingOrRefusingServiceIsALogLine) {
    testsupport::SessionBus bus;
    if (!bus.running()) GTEST_SKIP() << "dbus-daemon is not installed";
    engine::Log log;
    log.setEcho(false);
    ServiceLoop loop;
    {
        auto notifier = engine::makeDesktopNotifier(log, loop.poster());
        notifier->notify(kReminder, nullptr);
        notifier->settle(10000);
        EXPECT_TRUE(log.contains("notifications: the desktop's notification service did not take it"));
    }
    testsupport::NotificationStandIn refusing(bus.address(), /*answerWithError=*/true);
    ASSERT_TRUE(refusing.ok());
    auto notifier = engine::makeDesktopNotifier(log, loop.poster());
    notifier->notify(kReminder, nullptr);
    notifier->settle(10000);
    // The request did arrive and was answered with an error, which sets this case apart from the
    // absent service above.
    EXPECT_TRUE(refusing.waitFor(1));
    EXPECT_TRUE(log.contains("refused"));
}

TEST(DesktopNotifierTest, NoSessionBusIsALogLine) {
    const char* before = ::getenv("DBUS_SESSION_BUS_ADDRESS");
    // Copied at once, because setenv may invalidate the pointer getenv returned. Afterwards the
    // pointer serves only to tell an unset variable from an empty one, so the environment is put
    // back exactly for later tests.
    const std::string saved = before ? before : "";
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/rozazed-test-bus", 1);
    engine::Log log;
    log.setEcho(false);
    ServiceLoop loop;
    // Made after the address was changed, so it can only find a socket path where no bus listens.
    auto notifier = engine::makeDesktopNotifier(log, loop.poster());
    notifier->notify(kReminder, nullptr);
    notifier->settle(10000);
    EXPECT_TRUE(log.contains("notifications: cannot reach the session bus"));
    if (before) ::setenv("DBUS_SESSION_BUS_ADDRESS", saved.c_str(), 1);
    else ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

}  // namespace
