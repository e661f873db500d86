#include "engine/services/credentials/open_credential_store.h"

#include "engine/services/credentials/file_credential_store.h"
#include "engine/services/credentials/secret_service_store.h"

namespace engine {
namespace {

std::unique_ptr<CredentialStore> chooseStore(const CredentialOptions& options, Log& log) {
    std::unique_ptr<CredentialStore> store;
    if (options.trySecretService) store = makeSecretServiceStore(options.application, options.serviceTimeoutMs, log);
    if (!store) store = makeFileCredentialStore(options.privateFolder, log);
    log.line("credentials: using the " + store->description());
    return store;
}

// Asks for the Secret Service at the first use of a secret rather than at start-up: that means
// loading its library and a round trip on the session bus, which a run without secrets never needs.
class FirstUseCredentialStore final : public CredentialStore {
public:
    FirstUseCredentialStore(CredentialOptions options, Log& log) : options_(std::move(options)), log_(log) {}

    std::string description() const override { return store().description(); }
    std::optional<std::string> get(const std::string& name) override { return store().get(name); }
    bool set(const std::string& name, const std::string& secret) override { return store().set(name, secret); }
    bool remove(const std::string& name) override { return store().remove(name); }

private:
    CredentialStore& store() const {
        if (!store_) store_ = chooseStore(options_, log_);
        return *store_;
    }

    CredentialOptions options_;
    Log& log_;
    mutable std::unique_ptr<CredentialStore> store_;
};

}  // namespace

std::unique_ptr<CredentialStore> openCredentialStore(const CredentialOptions& options, Log& log) {
    if (!options.trySecretService) return chooseStore(options, log);
    return std::make_unique<FirstUseCredentialStore>(options, log);
}

}  // namespace engine
