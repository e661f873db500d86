/*
 * Puts an address through a chain of checks and passes it to xdg-open, unchanged, only when none
 * of them objects. The first check that fails supplies the message, which is both logged and
 * returned. The log line gives the reason and leaves out the address.
 */
#include "engine/services/browser/url_opener.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace engine {
namespace {

// prefix must be in lower case, because only the characters of text are lowered.
bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char p, char t) {
               return p == std::tolower(static_cast<unsigned char>(t));
           });
}

bool isUrlCharacter(unsigned char c) {
    // RFC 3986 unreserved and reserved characters, except the apostrophe, which some desktop
    // helper scripts mishandle.
    return std::isalnum(c) || std::string_view("-._~:/?#[]@!$&()*+,;=%").find(static_cast<char>(c)) != std::string_view::npos;
}

class XdgUrlOpener final : public UrlOpener {
public:
    XdgUrlOpener(Launcher& launcher, Log& log) : launcher_(launcher), log_(log) {}

    LaunchResult open(const std::string& address) override {
        if (auto problem = browserAddressProblem(address)) {
            log_.line("browser: refused an address: " + *problem);
            return {false, *problem};
        }
        return launcher_.launch({"xdg-open", address});
    }

private:
    Launcher& launcher_;
    Log& log_;
};

}  // namespace

std::optional<std::string> browserAddressProblem(const std::string& address) {
    if (address.empty()) return "the address is empty";
    if (!startsWithIgnoringCase(address, "https://") && !startsWithIgnoringCase(address, "http://"))
        return "only http and https addresses are opened";
    if (address.size() > 8192) return "the address is too long";
    const size_t host = address.find("://") + 3;
    if (host >= address.size() || address[host] == '/' || address[host] == '?' || address[host] == '#')
        return "the address has no host";
    for (size_t i = 0; i < address.size(); ++i) {
        const auto c = static_cast<unsigned char>(address[i]);
        if (c == ' ') return "the address holds a blank (write it as %20)";
        // Blanks and quotes are tested before the general character check only to give a more
        // precise message.
        if (c == '"' || c == '\'') return "the address holds a quote";
        if (!isUrlCharacter(c)) return "the address holds a character that must be percent-encoded";
        if (c == '%' && (i + 2 >= address.size() || !std::isxdigit(static_cast<unsigned char>(address[i + 1])) ||
                         !std::isxdigit(static_cast<unsigned char>(address[i + 2]))))
            return "the address holds a '%' that is not followed by two hexadecimal digits";
    }
    return std::nullopt;
}

std::unique_ptr<UrlOpener> makeUrlOpener(Launcher& launcher, Log& log) {
    return std::make_unique<XdgUrlOpener>(launcher, log);
}

}  // namespace engine
