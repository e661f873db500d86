/*
 * Makes one pass of the daily reminder and ends. It settles on the folders, asks the app's check
 * about today, and shows a notification only when the reminder is on and today holds no entry. The
 * other ways out log why nothing was shown, and all of them return kExitOk.
 */
#include "desktop/remind.h"

#include <iostream>

#include "app/lifecycle/remind_check.h"
#include "app/lifecycle/reminder_notification.h"
#include "engine/services/files/files.h"
#include "engine/services/notifications/notifier.h"

namespace desktop {
namespace {

constexpr int64_t kNotifyWaitMs = 10000;

}  // namespace

int runRemind(const Options& options) {
    engine::Log log;
    const std::filesystem::path documents = options.documents.value_or(engine::Files::defaultDocuments());
    // With an error_code, a failed lookup gives false instead of throwing, so a path that cannot
    // be examined ends like a missing folder.
    std::error_code code;
    if (!std::filesystem::is_directory(documents, code)) {
        log.line("remind: no journal in " + documents.string() + "; nothing to remind of");
        return kExitOk;
    }
    // The folders are only read: a missing temporary folder is not made for this.
    std::filesystem::path temporary = options.temporary.value_or(engine::Files::defaultTemporary());
    if (!std::filesystem::is_directory(temporary, code)) temporary = documents;
    engine::Files files(documents, temporary);
    const engine::SystemWallClock wall;
    const app::RemindCheck check = app::checkTodayForReminder(qv::Platform{files, log, wall, {}, {}});
    if (!check.reminderOn) {
        log.line("remind: the reminder is off");
        return kExitOk;
    }
    if (check.todayRecorded) {
        log.line("remind: today holds an entry");
        return kExitOk;
    }
    // Nothing stays to answer a button: the notification comes without one.
    auto notifier = engine::makeDesktopNotifier(log, [](std::function<void()>) {});
    notifier->notify(app::reminderNotification(false), nullptr);
    // Comes before the return because the notifier is local and is destroyed when this function
    // ends.
    notifier->settle(kNotifyWaitMs);
    return kExitOk;
}

}  // namespace desktop
