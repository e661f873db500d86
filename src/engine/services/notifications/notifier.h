#pragma once
// Desktop notifications: a title, a body and buttons ("actions") shown by the desktop's
// notification service, never a window of our own. A missing service or an error answer is a
// log line; the caller never waits for the desktop.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/scene/post_to_loop.h"

namespace engine {

struct NotificationAction {
    std::string key;    // what the handler is told
    std::string label;  // what the button says
};

struct Notification {
    std::string title;
    std::string body;
    std::vector<NotificationAction> actions;
};

class Notifier {
public:
    // Told the key of the action the user picked, on the event loop.
    using ActionHandler = std::function<void(const std::string& key)>;
    virtual ~Notifier() = default;
    // Shows it; onAction runs when the user picks one of its actions (never for a request that
    // failed).
    virtual void notify(const Notification& notification, ActionHandler onAction) = 0;
    // Every request handed to notify, oldest first (what the headless runner's dump lists).
    virtual std::vector<Notification> sent() const = 0;
    // Waits up to timeoutMs until every request has been answered or has failed: a process that
    // notifies and exits calls it before it goes.
    virtual void settle(int64_t timeoutMs) = 0;
};

// org.freedesktop.Notifications on the session bus, through GIO's D-Bus (opened at first use),
// on a thread of its own. log must outlive it; post must stay usable until it is destroyed.
std::unique_ptr<Notifier> makeDesktopNotifier(Log& log, PostToLoop post);
// Shows nothing: records and logs each request. invoke() plays the user picking an action of
// the newest request.
class RecordingNotifier final : public Notifier {
public:
    explicit RecordingNotifier(Log& log) : log_(log) {}
    void notify(const Notification& notification, ActionHandler onAction) override;
    std::vector<Notification> sent() const override { return sent_; }
    void settle(int64_t) override {}
    // False when there is no request or it has no action key.
    bool invoke(const std::string& key);

private:
    Log& log_;
    std::vector<Notification> sent_;
    ActionHandler lastHandler_;
};

// The lines the runner's dump adds for the requests sent: "notification: TITLE | BODY | [LABEL]".
std::string describeNotification(const Notification& notification);

}  // namespace engine
