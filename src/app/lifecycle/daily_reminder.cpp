/*
 * Reminds the user once a day to record something, by two routes that share the settings in
 * app.lobal. While the journal runs, startDailyReminder checks at once and then once a minute, and
 * a notification's action leads to today's page. For the time it is closed, reminderSwitched has
 * the user's service manager install or remove a timer that starts the program with --remind, and
 * timerDone receives the outcome.
 */
#include "app/lifecycle/daily_reminder.h"

#include <filesystem>
#include <optional>

#include "app/app.h"
#include "app/journal/reminder_rules.h"
#include "app/lifecycle/reminder_notification.h"
#include "engine/engine.h"
#include "engine/services/native_services.h"
#include "toolkit/dialogs.h"
#include "toolkit/saveload.h"

namespace app {
namespace {

constexpr int64_t kCheckEveryMs = 60 * 1000;
constexpr const char* kTimerUnit = "rozazed-reminder";
// The settings record remembers that the user was told the timer cannot be set up here.
constexpr const char* kNoTimerToldKey = "remindNoTimerTold";

// The timer of the user's service manager that runs `rozazed --remind` on this journal's folders
// while the journal is closed.
std::optional<engine::DailyTimer> closedJournalTimer(App& app) {
    std::error_code code;
    // The link names the running binary wherever it was started from. When it cannot be read there
    // is no timer to build, and the caller logs that instead.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", code);
    if (code) return std::nullopt;
    const engine::Files& files = app.engine().files();
    // Minutes since midnight: 21:45 is 1305, which the last line splits into 1305 / 60 = 21 and
    // 1305 % 60 = 45. A time that cannot be parsed counts as 1200, that is 20:00.
    const int minutes = parseTimeOfDay(reminderTime(app.lobal)).value_or(20 * 60);
    return engine::DailyTimer{kTimerUnit, "Orvane Rozazed daily reminder to record",
                              {program.string(), "--remind", "--documents", files.folder(engine::Folder::Documents).string(),
                               "--temp", files.folder(engine::Folder::Temporary).string()},
                              minutes / 60, minutes % 60};
}

void timerDone(App& app, const engine::TimerResult& result) {
    if (result.ok || !result.noServiceManager || qv::isSet(app.lobal, kNoTimerToldKey)) return;
    app.lobal[kNoTimerToldKey] = true;
    qv::saveDefaults(app.QV);
    qv::alert(app.QV, "Reminder",
              "This computer has no systemd user instance, so the journal cannot remind you while it is closed. "
              "It reminds you while it is open.");
}

// On: the timer installed (again, for a new time); off: removed.
void updateClosedJournalTimer(App& app) {
    engine::UserTimers* timers = app.services ? app.services->userTimers.get() : nullptr;
    if (!timers || !app.hasEngine()) return;
    const auto done = [&app](const engine::TimerResult& result) { timerDone(app, result); };
    if (!reminderOn(app.lobal)) return timers->remove(kTimerUnit, done);
    if (const std::optional<engine::DailyTimer> timer = closedJournalTimer(app)) return timers->install(*timer, done);
    app.QV.log.line("reminder: the program's own path is unknown; it reminds only while open");
}

// The action of the notification: the journal comes forward on today's page.
void recordNow(App& app) {
    if (app.services && app.services->bringForward) app.services->bringForward();
    app.NUMDAY = app.today();
    // Under the lock curtain the scene stays as it is; only NUMDAY has moved to today.
    if (!qv::OverlaySlots::holds(app.QV.overlays.curtain)) app.nav.goHome();
}

// Each run arms the next one, so a single call keeps the checks going. A second call would start a
// second chain beside the first.
void checkEveryMinute(App& app) {
    app.after(kCheckEveryMs, [&app] {
        checkDailyReminder(app);
        checkEveryMinute(app);
    });
}

}  // namespace

bool checkDailyReminder(App& app) {
    if (!app.services || !app.services->notifier) return false;
    const engine::LocalDateTime now = app.now();
    if (!reminderDueNow(app.lobal, now)) return false;
    // This test stands before markReminded: marking first would use up the day's reminder while
    // the lock hides it.
    if (qv::OverlaySlots::holds(app.QV.overlays.curtain)) return false;  // asked again after the lock
    // Marked before the entry is looked for, so a day that already has an entry is settled as
    // well.
    markReminded(app.lobal, now);
    if (!qv::saveDefaults(app.QV)) app.QV.log.line("reminder: the day of the last reminder could not be kept");
    if (todayHasEntry(app)) return false;
    app.services->notifier->notify(reminderNotification(true), [&app](const std::string&) { recordNow(app); });
    return true;
}

void reminderSwitched(App& app) {
    const engine::LocalDateTime now = app.now();
    // Switched on at 14:00 with the time 09:00, the reminder would be due at the next minute
    // check; the mark prevents that and has to be set before the save below.
    if (reminderDueNow(app.lobal, now)) markReminded(app.lobal, now);
    if (!qv::saveDefaults(app.QV))
        qv::alert(app.QV, "Not saved", "The reminder could not be saved: the settings file cannot be written.");
    updateClosedJournalTimer(app);
}

void startDailyReminder(App& app) {
    if (!app.hasEngine()) return;
    checkDailyReminder(app);
    checkEveryMinute(app);
}

}  // namespace app
