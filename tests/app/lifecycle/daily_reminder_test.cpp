// The daily reminder in the running journal, on the engine's virtual clock, with the recording
// notifier in place of the desktop's service.
#include <gtest/gtest.h>

#include "app/journal/reminder_rules.h"
#include "app/lifecycle/daily_reminder.h"
#include "engine/services/native_services.h"
#include "engine/services/user_timers/user_timers.h"
#include "support/home_fixture.h"
#include "toolkit/display_ops.h"

namespace {

constexpr int64_t kMinute = 60 * 1000;

// A test starts the journal through startAt and then moves time in two ways: wait steps the
// engine's clock, while setClock moves the wall clock alone and needs a wait after it before the
// reminder can notice.
class DailyReminderTest : public testsupport::HomeTest {
protected:
    // The journal goes before the services it was given.
    ~DailyReminderTest() override { app.reset(); }
    // The switch and the time are written into lobal by the callback given to start, so they are
    // in place before startDailyReminder runs. The recorder replaces the notifier of services,
    // which also ends the life of any earlier one.
    app::App& startAt(const std::string& moment, bool on = true, const std::string& time = "20:00") {
        services.notifier = std::make_unique<engine::RecordingNotifier>(log);
        notifier = static_cast<engine::RecordingNotifier*>(services.notifier.get());
        app::App& a = start(moment, nullptr, [&, on, time](app::App& a) {
            a.services = &services;
            a.lobal[app::kRemindKey] = on;
            a.lobal[app::kRemindTimeKey] = time;
        });
        app::startDailyReminder(a);
        return a;
    }
    size_t sent() const { return notifier->sent().size(); }
    // The wall clock jumps (a day passes without the engine stepping through it frame by frame).
    void setClock(const std::string& moment) { wall->set(*engine::LocalDateTime::parse(moment)); }

    engine::NativeServices services;
    // Not owned: it points into services.notifier and is valid only as long as that recorder is.
    engine::RecordingNotifier* notifier = nullptr;
};

TEST_F(DailyReminderTest, FiresAtTheTimeOnceADayWithTheRecordNowAction) {
    startAt("2027-03-10 19:58");
    // From 19:58 one minute leads to 19:59, still too early; the second minute reaches 20:00.
    wait(kMinute);
    EXPECT_EQ(sent(), 0u);
    wait(kMinute);
    ASSERT_EQ(sent(), 1u);
    const engine::Notification shown = notifier->sent()[0];
    EXPECT_EQ(shown.title, "Orvane Rozazed");
    EXPECT_EQ(shown.body, "Nothing recorded today yet");
    ASSERT_EQ(shown.actions.size(), 1u);
    EXPECT_EQ(shown.actions[0].label, "Record now");
    EXPECT_EQ(app->lobal[app::kRemindedOnKey], "2027-03-10");
    // The date is still the one stored under kRemindedOnKey, so being past 20:00 again sends
    // nothing.
    setClock("2027-03-10 23:30");
    wait(2 * kMinute);
    EXPECT_EQ(sent(), 1u) << "once a day";
    setClock("2027-03-11 19:58");
    wait(kMinute);
    EXPECT_EQ(sent(), 1u);
    wait(2 * kMinute);
    EXPECT_EQ(sent(), 2u) << "the next day again";
}

TEST_F(DailyReminderTest, NotWhenOffNorWhenTodayHoldsAnEntry) {
    startAt("2027-03-10 19:58", /*on=*/false);
    wait(5 * kMinute);
    EXPECT_EQ(sent(), 0u);
    // The clock stands at 20:03 here, past the set time. The switch is set directly and the day's
    // mark erased, so the entry made below is the one thing left to hold the reminder back.
    app->lobal[app::kRemindKey] = true;
    app->lobal.erase(app::kRemindedOnKey);
    ASSERT_TRUE(app->store.markShownDay());
    wait(5 * kMinute);
    EXPECT_EQ(sent(), 0u) << "today holds an entry";
}

TEST_F(DailyReminderTest, WaitsWhileTheLockIsShown) {
    app::App& a = startAt("2027-03-10 19:59");
    // An empty group in the curtain slot is enough to count as a shown lock. The clock passes
    // 20:00 and reaches 20:02 behind it, and the reminder comes in the minute after closing: it is
    // put off, not dropped.
    a.QV.overlays.curtain = qv::defaultParent(a.QV).newGroup();
    wait(3 * kMinute);
    EXPECT_EQ(sent(), 0u);
    app::Navigator::close(a.QV.overlays.curtain);
    wait(kMinute);
    EXPECT_EQ(sent(), 1u);
}

TEST_F(DailyReminderTest, RecordNowShowsTodayOnTheHomeScreen) {
    app::App& a = startAt("2027-03-10 19:59");
    bool forward = false;
    services.bringForward = [&] { forward = true; };
    // Moves the home screen off today, so that the 10 found later can only come from the action.
    a.NUMDAY = 7;
    wait(kMinute);
    ASSERT_EQ(sent(), 1u);
    ASSERT_TRUE(notifier->invoke(notifier->sent()[0].actions[0].key));
    wait(500);
    EXPECT_TRUE(forward);
    EXPECT_EQ(a.NUMDAY, 10);
    EXPECT_EQ(engine->scenes().currentName(), "indicators");
}

TEST_F(DailyReminderTest, SwitchingOnAfterTheTimeWaitsForTomorrow) {
    app::App& a = startAt("2027-03-10 21:00", /*on=*/false);
    a.lobal[app::kRemindKey] = true;
    // At 21:00 today's 20:00 has passed, and switching on must not send a late reminder at once.
    app::reminderSwitched(a);
    wait(2 * kMinute);
    EXPECT_EQ(sent(), 0u);
    setClock("2027-03-11 20:00");
    wait(kMinute);
    EXPECT_EQ(sent(), 1u);
}

// Answers every request at once, as a computer without a systemd user instance would.
class NoManagerTimers final : public engine::UserTimers {
public:
    // Calls done before returning, so the caller's callback runs while its own call to install is
    // still under way. The request is recorded first and can be counted although it failed.
    void install(const engine::DailyTimer& timer, Done done) override {
        installed.push_back(timer);
        done({false, true, "no manager"});
    }
    void remove(const std::string& unitName, Done done) override {
        removed.push_back(unitName);
        done({false, true, "no manager"});
    }
    std::vector<engine::DailyTimer> installed;
    std::vector<std::string> removed;
};

TEST_F(DailyReminderTest, SwitchingInstallsTheTimerAndNoServiceManagerIsToldOnce) {
    app::App& a = startAt("2027-03-10 12:00", /*on=*/false, "07:30");
    auto timers = std::make_unique<NoManagerTimers>();
    // Taken before the ownership moves into services; the object itself stays where it is, so the
    // reference remains valid.
    NoManagerTimers& seen = *timers;
    services.userTimers = std::move(timers);
    const std::string told = "Reminder\nThis computer has no systemd user instance, so the journal cannot remind you while it "
                             "is closed. It reminds you while it is open.";
    a.lobal[app::kRemindKey] = true;
    app::reminderSwitched(a);
    wait(100);
    ASSERT_EQ(seen.installed.size(), 1u);
    const engine::DailyTimer& timer = seen.installed[0];
    EXPECT_EQ(timer.unitName, "rozazed-reminder");
    EXPECT_EQ(timer.hour, 7);
    EXPECT_EQ(timer.minute, 30);
    // Guards the indexing below, which would otherwise read past the end of a shorter command.
    ASSERT_GE(timer.command.size(), 6u);
    EXPECT_TRUE(std::filesystem::path(timer.command[0]).is_absolute());
    EXPECT_EQ(timer.command[1], "--remind");
    EXPECT_EQ(timer.command[3], files->folder(engine::Folder::Documents).string());
    EXPECT_EQ(countShownTexts(told), 1);
    // Off and on again gives one removal and a second installation, which fails in the same way,
    // yet the count of the message stays at 1.
    a.lobal[app::kRemindKey] = false;
    app::reminderSwitched(a);
    a.lobal[app::kRemindKey] = true;
    app::reminderSwitched(a);
    wait(100);
    EXPECT_EQ(seen.removed, std::vector<std::string>{"rozazed-reminder"});
    EXPECT_EQ(seen.installed.size(), 2u);
    EXPECT_EQ(countShownTexts(told), 1) << "said once";
    // The in-window reminder stays.
    setClock("2027-03-11 07:29");
    // From 07:29 two minutes lead past 07:30. This is the first notification of the test, because
    // the switch was turned on at 12:00, after that day's time.
    wait(2 * kMinute);
    EXPECT_EQ(sent(), 1u);
}

TEST(ReminderRulesTest, TimesOfDay) {
    // The result is minutes since midnight: "8:05" gives 8 * 60 + 5 = 485 and "23:59" gives 1439.
    // The hour may have one or two digits, the minutes need exactly two, and no value means that
    // the text is refused.
    const struct { const char* text; std::optional<int> minutes; } cases[] = {
        {"20:00", 1200}, {"8:05", 485}, {"00:00", 0}, {"23:59", 1439}, {"24:00", {}}, {"12:60", {}},
        {"1200", {}}, {"12:5", {}}, {"ab:cd", {}}, {"", {}}, {":30", {}}, {"123:00", {}}};
    for (const auto& c : cases) EXPECT_EQ(app::parseTimeOfDay(c.text), c.minutes) << c.text;
    // A readable time comes back with a two-digit hour; a setting of another type, or none, falls
    // back to 20:00.
    EXPECT_EQ(app::reminderTime(qv::Json{{"remindTime", "8:05"}}), "08:05");
    EXPECT_EQ(app::reminderTime(qv::Json{{"remindTime", 5}}), "20:00");
    EXPECT_EQ(app::reminderTime(qv::Json::object()), "20:00");
}

}  // namespace
