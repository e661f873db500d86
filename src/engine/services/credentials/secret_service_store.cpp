/*
 * Stores and finds secrets through libsecret, whose functions are called through a table filled at
 * run time. makeSecretServiceStore() loads the library and asks for the service once; if either
 * fails it returns null, so that the caller can choose another store. Every request then goes
 * through withTimeout(), which blocks the calling thread while a second thread watches the clock.
 * An entry is identified by the application and name attributes together, so get, set and remove
 * must pass the same pair.
 */
#include "engine/services/credentials/secret_service_store.h"

#include <libsecret/secret.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "engine/services/shared_library.h"

namespace engine {
namespace {

// Each pair is a slot name and the library symbol behind it. The list is expanded twice, in
// SecretFunctions and in loadSecret(), so a function added here reaches both.
#define ROZAZED_SECRET_FUNCTIONS(X)                                                                         \
    X(serviceGet, secret_service_get_sync) X(lookup, secret_password_lookup_sync)                           \
    X(store, secret_password_store_sync) X(clear, secret_password_clear_sync)                               \
    X(passwordFree, secret_password_free) X(cancellableNew, g_cancellable_new)                              \
    X(cancellableCancel, g_cancellable_cancel) X(objectUnref, g_object_unref) X(errorFree, g_error_free)

// libsecret (with the GIO and D-Bus it brings), opened when a secret is first asked for. Its
// GLib functions are found through it, so they are the ones it was built with.
struct SecretFunctions {
    ROZAZED_SECRET_FUNCTIONS(ROZAZED_LIBRARY_SLOT)
};

const SecretFunctions* loadSecret(std::string& error) {
    static SharedLibrary library(ROZAZED_SECRET_SONAME, "the keyring library");
    static SecretFunctions table;
    // A static is initialised once, so loading is tried a single time per process and a failure is
    // remembered: later calls report it again without another attempt.
    static const bool loaded = library.load() ROZAZED_SECRET_FUNCTIONS(ROZAZED_LIBRARY_BIND);
    if (!loaded) error = library.error();
    return loaded ? &table : nullptr;
}

// The schema is static because libsecret is handed a pointer to it with each call. The attribute
// names here must be the ones passed to lookup, store and clear.
const SecretSchema* credentialSchema() {
    static const SecretSchema schema = [] {
        SecretSchema s;
        // Zeroing leaves the attribute after the last one used without a name, which is how
        // libsecret recognises the end of the list.
        std::memset(&s, 0, sizeof s);
        s.name = "org.rozazed.Credential";
        s.flags = SECRET_SCHEMA_NONE;
        s.attributes[0] = {"application", SECRET_SCHEMA_ATTRIBUTE_STRING};
        s.attributes[1] = {"name", SECRET_SCHEMA_ATTRIBUTE_STRING};
        return s;
    }();
    return &schema;
}

// Runs call(cancellable); the cancellable is cancelled when the call outlasts timeoutMs, so a
// service that never answers cannot hold the event loop.
template <class Call>
auto withTimeout(const SecretFunctions& secret, int64_t timeoutMs, Call call) {
    GCancellable* cancellable = secret.cancellableNew();
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        // The predicate covers a call that finishes before this wait begins: done is already true
        // and the wait returns at once. With a limit of 1500 ms, a call taking 20 ms ends the wait
        // after about 20 ms and nothing is cancelled.
        if (!finished.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return done; }))
            secret.cancellableCancel(cancellable);
    });
    auto result = call(cancellable);
    {
        // Setting done under the mutex keeps the change from slipping in between the watchdog's
        // test and its sleep; the notification would then be lost and join() would last until the
        // timeout.
        std::lock_guard lock(mutex);
        done = true;
    }
    finished.notify_all();
    // The watchdog uses this function's locals and the cancellable by reference, so it must have
    // ended before the cancellable is released and the function returns.
    watchdog.join();
    secret.objectUnref(cancellable);
    return result;
}

// Takes ownership of error: the text is copied before the error is freed, and the caller must not
// use the pointer afterwards.
std::string takeMessage(const SecretFunctions& secret, GError* error) {
    std::string text = error ? error->message : "unknown error";
    if (error) secret.errorFree(error);
    return text;
}

class SecretServiceStore final : public CredentialStore {
public:
    SecretServiceStore(const SecretFunctions& secret, std::string application, int64_t timeoutMs, Log& log)
        : secret_(secret), application_(std::move(application)), timeoutMs_(timeoutMs), log_(log) {}

    std::string description() const override { return "Secret Service"; }

    std::optional<std::string> get(const std::string& name) override {
        GError* error = nullptr;
        gchar* secret = withTimeout(secret_, timeoutMs_, [&](GCancellable* c) {
            // The attributes are a variable argument list of name and value pairs, which the final
            // nullptr ends.
            return secret_.lookup(credentialSchema(), c, &error, "application", application_.c_str(),
                                               "name", name.c_str(), nullptr);
        });
        if (error) {
            log_.line("credentials: cannot read " + name + " from the Secret Service: " + takeMessage(secret_, error));
            return std::nullopt;
        }
        // A null result without an error means that no such secret is stored, so it is not logged
        // as a failure.
        if (!secret) return std::nullopt;
        std::string out = secret;
        // The string belongs to libsecret and goes back to its own free function, after the copy
        // has been made.
        secret_.passwordFree(secret);
        return out;
    }

    bool set(const std::string& name, const std::string& secret) override {
        GError* error = nullptr;
        const std::string label = "Orvane Rozazed: " + name;
        const gboolean ok = withTimeout(secret_, timeoutMs_, [&](GCancellable* c) {
            return secret_.store(credentialSchema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                              secret.c_str(), c, &error, "application", application_.c_str(), "name",
                                              name.c_str(), nullptr);
        });
        log_.line(ok ? "credentials: stored " + name
                     : "credentials: cannot store " + name + " in the Secret Service: " + takeMessage(secret_, error));
        return ok;
    }

    bool remove(const std::string& name) override {
        GError* error = nullptr;
        // The result is ignored on purpose of the contract: clear also returns false when nothing
        // matched, which counts as success here. Only error tells a real failure.
        withTimeout(secret_, timeoutMs_, [&](GCancellable* c) {
            return secret_.clear(credentialSchema(), c, &error, "application", application_.c_str(),
                                              "name", name.c_str(), nullptr);
        });
        if (error) {
            log_.line("credentials: cannot delete " + name + " from the Secret Service: " + takeMessage(secret_, error));
            return false;
        }
        log_.line("credentials: deleted " + name);
        return true;
    }

private:
    // Refers to the static table in loadSecret(), which outlives the store.
    const SecretFunctions& secret_;
    std::string application_;
    int64_t timeoutMs_;
    Log& log_;
};

}  // namespace

std::unique_ptr<CredentialStore> makeSecretServiceStore(const std::string& application, int64_t timeoutMs, Log& log) {
    std::string loadError;
    const SecretFunctions* secret = loadSecret(loadError);
    if (!secret) {
        log.line("credentials: no Secret Service: " + loadError);
        return nullptr;
    }
    GError* error = nullptr;
    SecretService* service = withTimeout(*secret, timeoutMs, [&](GCancellable* c) {
        return secret->serviceGet(SECRET_SERVICE_OPEN_SESSION, c, &error);
    });
    if (!service) {
        log.line("credentials: no Secret Service: " + takeMessage(*secret, error));
        return nullptr;
    }
    // The service object was wanted only as proof that something answers; the store's own calls do
    // not take it, so this reference is released.
    secret->objectUnref(service);
    return std::make_unique<SecretServiceStore>(*secret, application, timeoutMs, log);
}

}  // namespace engine
