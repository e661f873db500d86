#pragma once
// The notification of the daily reminder, the same from the running journal and from
// `rozazed --remind`.
#include "engine/services/notifications/notifier.h"

namespace app {

inline constexpr const char* kRecordNowAction = "record-now";

// withAction: the "Record now" button, for a journal that stays to answer it.
inline engine::Notification reminderNotification(bool withAction) {
    engine::Notification notification{"Orvane Rozazed", "Nothing recorded today yet", {}};
    if (withAction) notification.actions.push_back({kRecordNowAction, "Record now"});
    return notification;
}

}  // namespace app
