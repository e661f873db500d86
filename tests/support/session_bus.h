#pragma once
// A private D-Bus session bus for one test (dbus-daemon --session), with a stand-in for the
// desktop's notification service that records every Notify it receives and can play the user
// picking an action. DBUS_SESSION_BUS_ADDRESS points at the bus while the object lives.
#include <gio/gio.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/services/notifications/notifier.h"

namespace testsupport {

class SessionBus {
public:
    SessionBus() {
        int out[2];
        if (::pipe(out) != 0) return;
        // In the child, standard output becomes the pipe, so the printed address reaches the
        // parent. If the exec fails, the child exits and its end of the pipe closes.
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            ::close(out[1]);
            ::execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--print-address=1", nullptr);
            ::_exit(127);
        }
        ::close(out[1]);
        // The parent's write end is already closed; otherwise a daemon that dies without printing
        // would leave this read blocked instead of ending it.
        std::string line;
        char c;
        while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
        ::close(out[0]);
        if (line.empty()) return;
        address_ = line;
        // Copied before setenv, which may invalidate the pointer getenv returned.
        const char* before = ::getenv("DBUS_SESSION_BUS_ADDRESS");
        if (before) previous_ = before;
        ::setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
    }
    ~SessionBus() {
        if (previous_) ::setenv("DBUS_SESSION_BUS_ADDRESS", previous_->c_str(), 1);
        else ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        // pid_ stays -1 when pipe or fork fails, and kill(-1) would signal every process the user
        // may signal. The wait reaps the child.
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    // A copy would stop the same daemon twice.
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;
    // False when dbus-daemon is not installed or did not start.
    bool running() const { return !address_.empty(); }
    const std::string& address() const { return address_; }

private:
    pid_t pid_ = -1;
    std::string address_;
    // Empty when the variable was not set, which differs from set to an empty string.
    std::optional<std::string> previous_;
};

// Owns org.freedesktop.Notifications on the bus (on a thread of its own) and answers Notify with
// ids from 1, or with an error when told to.
class NotificationStandIn {
public:
    // Blocks until serve reports whether it owns the name, for at most 10 seconds; get() is
    // reached only once the result is there, so it cannot block.
    explicit NotificationStandIn(const std::string& address, bool answerWithError = false)
        : answerWithError_(answerWithError) {
        std::promise<bool> ready;
        auto owned = ready.get_future();
        thread_ = std::thread([this, address, &ready] { serve(address, ready); });
        ok_ = owned.wait_for(std::chrono::seconds(10)) == std::future_status::ready && owned.get();
    }
    ~NotificationStandIn() {
        // The quit is posted so that it runs inside the loop. Called directly, it could come
        // before g_main_loop_run, which would then never return and leave the join hanging.
        if (context_) {
            g_main_context_invoke(
                context_, [](gpointer loop) -> gboolean { g_main_loop_quit(static_cast<GMainLoop*>(loop)); return FALSE; },
                loop_);
        }
        if (thread_.joinable()) thread_.join();
    }
    bool ok() const { return ok_; }

    std::vector<engine::Notification> received() const {
        std::lock_guard lock(mutex_);
        return received_;
    }
    // Waits (real time) until count requests came in.
    bool waitFor(size_t count, std::chrono::seconds limit = std::chrono::seconds(10)) const {
        // Polls every 5 ms. The count covers everything since construction: after one request,
        // waitFor(2) waits for one more.
        const auto giveUp = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < giveUp) {
            if (received().size() >= count) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    // Emits ActionInvoked(id, key), as the desktop does when the user presses the button.
    void invoke(guint32 id, const std::string& key) {
        // Owns a copy of the key, because the callback runs later on the loop's thread, after
        // invoke may have returned. The callback deletes it.
        struct Emit {
            NotificationStandIn* self;
            guint32 id;
            std::string key;
        };
        g_main_context_invoke(
            context_,
            [](gpointer data) -> gboolean {
                auto* emit = static_cast<Emit*>(data);
                g_dbus_connection_emit_signal(emit->self->connection_, nullptr, "/org/freedesktop/Notifications",
                                              "org.freedesktop.Notifications", "ActionInvoked",
                                              g_variant_new("(us)", emit->id, emit->key.c_str()), nullptr);
                g_dbus_connection_flush_sync(emit->self->connection_, nullptr, nullptr);
                delete emit;
                return FALSE;
            },
            new Emit{this, id, key});
    }

private:
    // GLib checks incoming calls against this signature, so the arguments must stay in step with
    // the format string in notify.
    static constexpr const char* kXml =
        "<node><interface name='org.freedesktop.Notifications'>"
        "<method name='Notify'><arg type='s' direction='in'/><arg type='u' direction='in'/>"
        "<arg type='s' direction='in'/><arg type='s' direction='in'/><arg type='s' direction='in'/>"
        "<arg type='as' direction='in'/><arg type='a{sv}' direction='in'/><arg type='i' direction='in'/>"
        "<arg type='u' direction='out'/></method>"
        "<signal name='ActionInvoked'><arg type='u'/><arg type='s'/></signal>"
        "</interface></node>";

    void serve(const std::string& address, std::promise<bool>& ready) {
        context_ = g_main_context_new();
        // Must precede the registration: GLib dispatches method calls to the context that is the
        // thread's default at that moment, and only this one is run here.
        g_main_context_push_thread_default(context_);
        loop_ = g_main_loop_new(context_, FALSE);
        const auto flags = GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
        connection_ = g_dbus_connection_new_for_address_sync(address.c_str(), flags, nullptr, nullptr, nullptr);
        bool owned = false;
        if (connection_) {
            GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kXml, nullptr);
            static const GDBusInterfaceVTable vtable = {&NotificationStandIn::onCall, nullptr, nullptr, {}};
            // Registered before the name is requested, so a client that sees the name finds the
            // object too.
            g_dbus_connection_register_object(connection_, "/org/freedesktop/Notifications", node->interfaces[0],
                                              &vtable, this, nullptr, nullptr);
            g_dbus_node_info_unref(node);
            GVariant* reply = g_dbus_connection_call_sync(
                connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
                g_variant_new("(su)", "org.freedesktop.Notifications", 4u), nullptr, G_DBUS_CALL_FLAGS_NONE, 5000,
                nullptr, nullptr);
            if (reply) {
                guint32 result = 0;
                g_variant_get(reply, "(u)", &result);
                // Only 1, primary owner in the D-Bus specification, counts as success.
                owned = result == 1;
                g_variant_unref(reply);
            }
        }
        // Reported on failure too, so the constructor need not wait out its limit. The loop then
        // runs even without a connection, until the destructor quits it.
        ready.set_value(owned);
        g_main_loop_run(loop_);
        if (connection_) {
            g_dbus_connection_close_sync(connection_, nullptr, nullptr);
            g_object_unref(connection_);
        }
        g_main_loop_unref(loop_);
        g_main_context_pop_thread_default(context_);
        g_main_context_unref(context_);
    }

    static void onCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                       GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self) {
        static_cast<NotificationStandIn*>(self)->notify(parameters, invocation);
    }

    void notify(GVariant* parameters, GDBusMethodInvocation* invocation) {
        const gchar *app, *icon, *summary, *body;
        guint32 replaces;
        GVariantIter* actions;
        GVariant* hints;
        gint32 timeout;
        // The & strings are borrowed from parameters, while actions and hints are owned here and
        // released below.
        g_variant_get(parameters, "(&su&s&s&sas@a{sv}i)", &app, &replaces, &icon, &summary, &body, &actions, &hints,
                      &timeout);
        engine::Notification received{summary, body, {}};
        const gchar *key, *label;
        // Actions arrive flat, key then label: "open", "Open", "later", "Later" gives two pairs. A
        // last key without a label is dropped.
        while (g_variant_iter_next(actions, "&s", &key) && g_variant_iter_next(actions, "&s", &label))
            received.actions.push_back({key, label});
        g_variant_iter_free(actions);
        g_variant_unref(hints);
        guint32 id;
        {
            std::lock_guard lock(mutex_);
            received_.push_back(received);
            // The id is the list's size after the append, so the third request gets 3. It is taken
            // under the lock, and replaces does not affect it.
            id = static_cast<guint32>(received_.size());
        }
        // Refused requests are already recorded by now, so waitFor counts them as well.
        if (answerWithError_)
            g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.Failed", "refused");
        else
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", id));
    }

    bool answerWithError_;
    bool ok_ = false;
    // Started in the constructor's body, when the members below are already initialized.
    std::thread thread_;
    GMainContext* context_ = nullptr;
    GMainLoop* loop_ = nullptr;
    GDBusConnection* connection_ = nullptr;
    mutable std::mutex mutex_;
    std::vector<engine::Notification> received_;
};

}  // namespace testsupport
