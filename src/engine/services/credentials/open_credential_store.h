#pragma once
// Opens the credential store in use: the Secret Service when one answers, else the private file.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/log.h"
#include "engine/services/credentials/credential_store.h"

namespace engine {

struct CredentialOptions {
    std::string application = "rozazed";   // keeps this app's secrets apart from others'
    std::filesystem::path privateFolder;   // the fallback file's folder (made with mode 0700)
    int64_t serviceTimeoutMs = 1500;       // how long one Secret Service call may take
    bool trySecretService = true;          // false: always the private file (tests)
};

// The Secret Service store when a service answers within the timeout, else the private file
// store; the log says which one is in use. With trySecretService the choice (and the service's
// library) waits for the first use of a secret or of description().
std::unique_ptr<CredentialStore> openCredentialStore(const CredentialOptions& options, Log& log);

}  // namespace engine
