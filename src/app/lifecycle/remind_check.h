#pragma once
// What `rozazed --remind` asks of the journal's files while the journal itself is closed: whether
// today still holds no entry. It only reads: nothing is written, moved or made.
#include "toolkit/toolkit_core.h"

namespace app {

struct RemindCheck {
    bool reminderOn = false;  // the user's setting
    bool todayRecorded = false;
};

// Reads the settings, the indicator list and the current month's file of the platform's
// documents folder (a missing or damaged file counts as nothing recorded).
RemindCheck checkTodayForReminder(const qv::Platform& platform);

}  // namespace app
