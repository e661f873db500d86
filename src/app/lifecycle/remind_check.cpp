/*
 * Fills a temporary App from the stored files, just far enough for the reminder rules to answer.
 */
#include "app/lifecycle/remind_check.h"

#include "app/app.h"
#include "app/journal/month_data.h"
#include "app/journal/reminder_rules.h"
#include "toolkit/saveload.h"

namespace app {

RemindCheck checkTodayForReminder(const qv::Platform& platform) {
    App app(platform, BuildSettings{});
    app.processEnds();
    qv::loadDefaults(app.QV);
    // Content that is not an array is ignored, as is a month record below that is not an object,
    // so damaged files leave the App's initial data.
    if (std::optional<Json> stored = qv::loadDataFile(app.QV, "indicators"); stored && stored->is_array())
        app.dailyIndicators = std::move(*stored);
    const std::string month = app.currentMonth();
    if (std::optional<Json> record = checkPrevMonths(app, month); record && record->is_object())
        app.BB.didata[month] = std::move(*record);
    return {reminderOn(app.lobal), todayHasEntry(app)};
}

}  // namespace app
