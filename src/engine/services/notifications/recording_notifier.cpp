/*
 * Stands in for a real notifier in headless runs: each notification is stored and logged as text,
 * and invoke() plays the user pressing a button of the latest one, whose handler is the only one
 * kept.
 */
#include "engine/services/notifications/notifier.h"

#include <algorithm>

namespace engine {

std::string describeNotification(const Notification& notification) {
    std::string text = "notification: " + notification.title + " | " + notification.body;
    for (const NotificationAction& action : notification.actions) text += " | [" + action.label + "]";
    return text;
}

void RecordingNotifier::notify(const Notification& notification, ActionHandler onAction) {
    sent_.push_back(notification);
    lastHandler_ = std::move(onAction);
    log_.line("headless: would show " + describeNotification(notification));
}

bool RecordingNotifier::invoke(const std::string& key) {
    if (sent_.empty() || !lastHandler_) return false;
    const auto& actions = sent_.back().actions;
    // A key the latest notification does not offer is refused without calling the handler.
    if (std::none_of(actions.begin(), actions.end(), [&](const NotificationAction& a) { return a.key == key; }))
        return false;
    lastHandler_(key);
    return true;
}

}  // namespace engine
