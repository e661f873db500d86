#pragma once
// Secrets in the desktop's Secret Service (libsecret), every call bounded by a timeout.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/log.h"
#include "engine/services/credentials/credential_store.h"

namespace engine {

// Nothing when no Secret Service answers within timeoutMs.
std::unique_ptr<CredentialStore> makeSecretServiceStore(const std::string& application, int64_t timeoutMs, Log& log);

}  // namespace engine
