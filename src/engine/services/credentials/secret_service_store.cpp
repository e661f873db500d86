#include "engine/services/credentials/secret_service_store.h"

#include <libsecret/secret.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace engine {
namespace {

const SecretSchema* credentialSchema() {
    static const SecretSchema schema = [] {
        SecretSchema s;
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
auto withTimeout(int64_t timeoutMs, Call call) {
    GCancellable* cancellable = g_cancellable_new();
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        if (!finished.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return done; }))
            g_cancellable_cancel(cancellable);
    });
    auto result = call(cancellable);
    {
        std::lock_guard lock(mutex);
        done = true;
    }
    finished.notify_all();
    watchdog.join();
    g_object_unref(cancellable);
    return result;
}

std::string takeMessage(GError* error) {
    std::string text = error ? error->message : "unknown error";
    if (error) g_error_free(error);
    return text;
}

class SecretServiceStore final : public CredentialStore {
public:
    SecretServiceStore(std::string application, int64_t timeoutMs, Log& log)
        : application_(std::move(application)), timeoutMs_(timeoutMs), log_(log) {}

    std::string description() const override { return "Secret Service"; }

    std::optional<std::string> get(const std::string& name) override {
        GError* error = nullptr;
        gchar* secret = withTimeout(timeoutMs_, [&](GCancellable* c) {
            return secret_password_lookup_sync(credentialSchema(), c, &error, "application", application_.c_str(),
                                               "name", name.c_str(), nullptr);
        });
        if (error) {
            log_.line("credentials: cannot read " + name + " from the Secret Service: " + takeMessage(error));
            return std::nullopt;
        }
        if (!secret) return std::nullopt;
        std::string out = secret;
        secret_password_free(secret);
        return out;
    }

    bool set(const std::string& name, const std::string& secret) override {
        GError* error = nullptr;
        const std::string label = "Orvane Rozazed: " + name;
        const gboolean ok = withTimeout(timeoutMs_, [&](GCancellable* c) {
            return secret_password_store_sync(credentialSchema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                              secret.c_str(), c, &error, "application", application_.c_str(), "name",
                                              name.c_str(), nullptr);
        });
        log_.line(ok ? "credentials: stored " + name
                     : "credentials: cannot store " + name + " in the Secret Service: " + takeMessage(error));
        return ok;
    }

    bool remove(const std::string& name) override {
        GError* error = nullptr;
        withTimeout(timeoutMs_, [&](GCancellable* c) {
            return secret_password_clear_sync(credentialSchema(), c, &error, "application", application_.c_str(),
                                              "name", name.c_str(), nullptr);
        });
        if (error) {
            log_.line("credentials: cannot delete " + name + " from the Secret Service: " + takeMessage(error));
            return false;
        }
        log_.line("credentials: deleted " + name);
        return true;
    }

private:
    std::string application_;
    int64_t timeoutMs_;
    Log& log_;
};

}  // namespace

std::unique_ptr<CredentialStore> makeSecretServiceStore(const std::string& application, int64_t timeoutMs, Log& log) {
    GError* error = nullptr;
    SecretService* service = withTimeout(timeoutMs, [&](GCancellable* c) {
        return secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, c, &error);
    });
    if (!service) {
        log.line("credentials: no Secret Service: " + takeMessage(error));
        return nullptr;
    }
    g_object_unref(service);
    return std::make_unique<SecretServiceStore>(application, timeoutMs, log);
}


}  // namespace engine
