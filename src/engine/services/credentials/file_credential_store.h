#pragma once
// Secrets in one JSON file of mode 0600 inside a folder of mode 0700, for desktops without a
// Secret Service. The folder and file are tightened to those modes when found wider.
#include <filesystem>
#include <memory>

#include "engine/log.h"
#include "engine/services/credentials/credential_store.h"

namespace engine {

std::unique_ptr<CredentialStore> makeFileCredentialStore(const std::filesystem::path& folder, Log& log);

}  // namespace engine
