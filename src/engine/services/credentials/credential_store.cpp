/*
 * Picks where secrets are kept: the Secret Service is tried first when the options allow it, and
 * the private file store takes over if that was skipped or gave no store.
 */
#include "engine/services/credentials/credential_store.h"

#include "engine/services/credentials/file_credential_store.h"
#include "engine/services/credentials/secret_service_store.h"

namespace engine {

std::unique_ptr<CredentialStore> openCredentialStore(const CredentialOptions& options, Log& log) {
    std::unique_ptr<CredentialStore> store;
    if (options.trySecretService) store = makeSecretServiceStore(options.application, options.serviceTimeoutMs, log);
    if (!store) store = makeFileCredentialStore(options.privateFolder, log);
    log.line("credentials: using the " + store->description());
    return store;
}

}  // namespace engine
