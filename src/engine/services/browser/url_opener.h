#pragma once
// Opening an address in the system browser (xdg-open, the address as its one argument).
#include <memory>
#include <optional>
#include <string>

#include "engine/services/launcher.h"
#include "engine/log.h"

namespace engine {

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // Starts the browser on address; a clear error when the address is refused or nothing starts.
    virtual LaunchResult open(const std::string& address) = 0;
};

// Why address is not one the browser is given, or nothing. Accepted: http and https addresses
// made only of the characters URLs allow unescaped (no blanks, quotes, angle brackets or
// control characters; '%' followed by two hexadecimal digits).
std::optional<std::string> browserAddressProblem(const std::string& address);

// launcher and log must outlive it.
std::unique_ptr<UrlOpener> makeUrlOpener(Launcher& launcher, Log& log);

}  // namespace engine
