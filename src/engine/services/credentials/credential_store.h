#pragma once
// Protected credential storage: secrets kept by name, in the desktop's Secret Service when one
// answers, otherwise in a file only the user can read. Secrets never reach the log.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/log.h"

namespace engine {

class CredentialStore {
public:
    virtual ~CredentialStore() = default;
    // Which store this is, for the log ("Secret Service" or "private file <path>").
    virtual std::string description() const = 0;
    // The secret stored under name, or nothing when there is none or it cannot be read.
    virtual std::optional<std::string> get(const std::string& name) = 0;
    // Stores (or replaces) the secret; false when it could not be kept.
    virtual bool set(const std::string& name, const std::string& secret) = 0;
    // True when no secret is stored under name afterwards.
    virtual bool remove(const std::string& name) = 0;
};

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
