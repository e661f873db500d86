#pragma once
// Protected credential storage: secrets kept by name, in the desktop's Secret Service when one
// answers, otherwise in a file only the user can read (open_credential_store.h chooses). Secrets
// never reach the log.
#include <optional>
#include <string>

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

}  // namespace engine
