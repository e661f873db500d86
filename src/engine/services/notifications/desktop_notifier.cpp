/*
 * Shows notifications over D-Bus from a thread of its own, so the caller does not wait for the
 * desktop. notify counts the request, start creates the thread on first use, and run queues a job
 * on that thread's GLib context, where send makes the blocking call and keeps the handler under
 * the id in the reply. When a button is picked, the ActionInvoked signal arrives on the same
 * thread, the handler is found by id and posted to the event loop. The connection and the handlers
 * belong to the D-Bus thread and need no lock; the request list and the pending count are shared
 * under the mutex.
 */
#include <gio/gio.h>

#include <condition_variable>
#include <future>
#include <map>
#include <mutex>
#include <thread>

#include "engine/services/notifications/notifier.h"
#include "engine/services/shared_library.h"

namespace engine {
namespace {

// One list feeds both the members of GioFunctions and the binding in loadGio, so a GLib function
// called through gio_ has to be entered here, as member name and then symbol.
#define ROZAZED_GIO_FUNCTIONS(X)                                                                        \
    X(contextNew, g_main_context_new) X(contextUnref, g_main_context_unref)                             \
    X(contextPush, g_main_context_push_thread_default) X(contextPop, g_main_context_pop_thread_default) \
    X(contextInvoke, g_main_context_invoke) X(loopNew, g_main_loop_new) X(loopRun, g_main_loop_run)     \
    X(loopQuit, g_main_loop_quit) X(loopUnref, g_main_loop_unref)                                       \
    X(busAddress, g_dbus_address_get_for_bus_sync) X(connect, g_dbus_connection_new_for_address_sync)   \
    X(call, g_dbus_connection_call_sync) X(subscribe, g_dbus_connection_signal_subscribe)               \
    X(unsubscribe, g_dbus_connection_signal_unsubscribe) X(close, g_dbus_connection_close_sync)         \
    X(variantNew, g_variant_new) X(variantGet, g_variant_get) X(variantUnref, g_variant_unref)          \
    X(objectUnref, g_object_unref) X(errorFree, g_error_free) X(free, g_free)

struct GioFunctions {
    ROZAZED_GIO_FUNCTIONS(ROZAZED_LIBRARY_SLOT)
};

// The statics make this happen once per process: later calls return the same table, or null with
// the library's error again, and do not retry. The library object is static as well, so the
// pointers stay valid while notifiers use them.
const GioFunctions* loadGio(std::string& error) {
    static SharedLibrary library(ROZAZED_GIO_SONAME, "the D-Bus library");
    static GioFunctions table;
    static const bool loaded = library.load() ROZAZED_GIO_FUNCTIONS(ROZAZED_LIBRARY_BIND);
    if (!loaded) error = library.error();
    return loaded ? &table : nullptr;
}

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr int kCallTimeoutMs = 5000;

// The D-Bus work runs on one thread with its own GLib main context: the calls, and the
// ActionInvoked signals the context delivers there.
class DesktopNotifier final : public Notifier {
public:
    DesktopNotifier(Log& log, PostToLoop post) : log_(log), post_(std::move(post)) {}

    // The teardown runs as a job on the D-Bus thread, behind jobs already queued, because the
    // connection is used only there. Unsubscribing comes first, as the subscription holds a plain
    // pointer to this object. Quitting from inside a job also means the loop is already running; a
    // quit sent before loopRun would be lost and join would hang.
    ~DesktopNotifier() override {
        if (!thread_.joinable()) return;
        run([this] {
            if (connection_) {
                if (subscription_) gio_->unsubscribe(connection_, subscription_);
                gio_->close(connection_, nullptr, nullptr);
                gio_->objectUnref(connection_);
                connection_ = nullptr;
            }
            gio_->loopQuit(loop_);
        });
        thread_.join();
    }

    void notify(const Notification& notification, ActionHandler onAction) override {
        {
            // Counted before the job is queued, so a settle called right after notify cannot find
            // zero too early. The lock is released before start because finished takes the same
            // mutex.
            std::lock_guard lock(mutex_);
            sent_.push_back(notification);
            ++pending_;
        }
        if (!start()) {
            // A request that cannot be sent is still counted down, or settle would wait out its
            // whole timeout; it also stays in sent_.
            finished();
            return;
        }
        run([this, notification, onAction = std::move(onAction)] {
            send(notification, onAction);
            finished();
        });
    }

    std::vector<Notification> sent() const override {
        std::lock_guard lock(mutex_);
        return sent_;
    }

    void settle(int64_t timeoutMs) override {
        std::unique_lock lock(mutex_);
        // Returns at once when nothing is pending, and gives no sign when the time runs out first.
        settled_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return pending_ == 0; });
    }

private:
    // Opens GIO and starts the D-Bus thread the first time; false (logged once) when GIO is missing.
    bool start() {
        // A joinable thread_ doubles as the mark that start has succeeded. These members are used
        // without the mutex, so notify is to be called from one thread at a time.
        if (thread_.joinable()) return true;
        if (gio_ == nullptr && !loadFailed_) {
            std::string error;
            gio_ = loadGio(error);
            if (!gio_) {
                loadFailed_ = true;
                log_.line("notifications: cannot be shown: " + error);
            }
        }
        if (!gio_) return false;
        std::promise<void> ready;
        auto started = ready.get_future();
        thread_ = std::thread([this, &ready] {
            GMainContext* context = gio_->contextNew();
            // GDBus delivers signals to the context that is the thread's default at the time of
            // subscribing. Without this push they would go to the global context, which this
            // thread does not run.
            gio_->contextPush(context);
            loop_ = gio_->loopNew(context, FALSE);
            context_ = context;
            ready.set_value();
            gio_->loopRun(loop_);
            gio_->loopUnref(loop_);
            gio_->contextPop(context);
            gio_->contextUnref(context);
        });
        // Waits until loop_ and context_ are set, since run uses context_ from the calling thread
        // straight afterwards.
        started.wait();
        return true;
    }

    void run(std::function<void()> job) {
        // GLib takes a plain function and one pointer, so the job is moved to the heap and deleted
        // after it has run. Returning FALSE removes it from the context, so it runs once.
        auto* heap = new std::function<void()>(std::move(job));
        gio_->contextInvoke(
            context_,
            [](gpointer data) -> gboolean {
                auto* fn = static_cast<std::function<void()>*>(data);
                (*fn)();
                delete fn;
                return FALSE;
            },
            heap);
    }

    void finished() {
        std::lock_guard lock(mutex_);
        --pending_;
        settled_.notify_all();
    }

    // Takes over the error: the text is copied before the error is freed, so the caller must not
    // use it again.
    std::string takeMessage(GError* error) {
        std::string text = error ? error->message : "unknown error";
        if (error) gio_->errorFree(error);
        return text;
    }

    // A private connection: the shared one ends the process when the bus goes away.
    bool connectOnce() {
        // Only success is remembered: after a failure connection_ stays null and the next
        // notification tries again.
        if (connection_) return true;
        GError* error = nullptr;
        gchar* address = gio_->busAddress(G_BUS_TYPE_SESSION, nullptr, &error);
        if (!address) {
            log_.line("notifications: no session bus: " + takeMessage(error));
            return false;
        }
        const auto flags = GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
        connection_ = gio_->connect(address, flags, nullptr, nullptr, &error);
        gio_->free(address);
        if (!connection_) {
            log_.line("notifications: cannot reach the session bus: " + takeMessage(error));
            return false;
        }
        // kService appears twice because the sender's bus name and the interface are the same
        // text.
        subscription_ = gio_->subscribe(connection_, kService, kService, "ActionInvoked", kPath, nullptr,
                                        G_DBUS_SIGNAL_FLAGS_NONE, &DesktopNotifier::onSignal, this, nullptr);
        return true;
    }

    void send(const Notification& notification, const ActionHandler& onAction) {
        if (!connectOnce()) return;
        // The service expects one flat list of key and label in turn: an action with key "open"
        // and label "Show" gives "open", "Show", and the closing null ends the array for GLib.
        std::vector<const gchar*> actions;
        for (const NotificationAction& action : notification.actions) {
            actions.push_back(action.key.c_str());
            actions.push_back(action.label.c_str());
        }
        actions.push_back(nullptr);
        // In order: application name, id to replace (0 for a new notification), icon, title, body,
        // actions, hints (null gives an empty dictionary) and display time (-1 leaves it to the
        // desktop). The call takes over this floating variant, so it is not unreferenced here.
        GVariant* parameters = gio_->variantNew("(susss^asa{sv}i)", "Orvane Rozazed", 0u, "",
                                                notification.title.c_str(), notification.body.c_str(),
                                                actions.data(), nullptr, -1);
        GError* error = nullptr;
        GVariant* reply = gio_->call(connection_, kService, kPath, kService, "Notify", parameters, nullptr,
                                     G_DBUS_CALL_FLAGS_NO_AUTO_START, kCallTimeoutMs, nullptr, &error);
        if (!reply) {
            log_.line("notifications: the desktop's notification service did not take it: " + takeMessage(error));
            return;
        }
        guint32 id = 0;
        gio_->variantGet(reply, "(u)", &id);
        gio_->variantUnref(reply);
        log_.line("notifications: shown as " + std::to_string(id));
        // Signals are dispatched by this same thread's loop, so even a very quick pick is handled
        // only after this job has stored the handler.
        if (onAction) handlers_[id] = onAction;
    }

    static void onSignal(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                         GVariant* parameters, gpointer self) {
        static_cast<DesktopNotifier*>(self)->actionInvoked(parameters);
    }

    void actionInvoked(GVariant* parameters) {
        guint32 id = 0;
        const gchar* key = nullptr;
        // "&s" lends a pointer into parameters, so the key is copied into a string below before
        // the handler runs later on the event loop.
        gio_->variantGet(parameters, "(u&s)", &id, &key);
        const auto handler = handlers_.find(id);
        // The service's signal can also concern notifications sent by other programs; ids without
        // a handler here are ignored.
        if (handler == handlers_.end()) return;
        post_([onAction = handler->second, key = std::string(key)] { onAction(key); });
    }

    Log& log_;
    PostToLoop post_;
    const GioFunctions* gio_ = nullptr;
    bool loadFailed_ = false;
    std::thread thread_;
    GMainContext* context_ = nullptr;
    GMainLoop* loop_ = nullptr;
    // Used on the D-Bus thread only.
    GDBusConnection* connection_ = nullptr;
    guint subscription_ = 0;
    std::map<guint32, ActionHandler> handlers_;

    // Guards sent_ and pending_; mutable so that the const sent() can lock it.
    mutable std::mutex mutex_;
    std::condition_variable settled_;
    std::vector<Notification> sent_;
    int pending_ = 0;
};

}  // namespace

std::unique_ptr<Notifier> makeDesktopNotifier(Log& log, PostToLoop post) {
    return std::make_unique<DesktopNotifier>(log, std::move(post));
}

}  // namespace engine
