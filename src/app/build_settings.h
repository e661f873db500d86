#pragma once
// The values that belong to the build, not the source: service hosts, keys and developer device
// lists, read from the settings file given to the program. An empty value switches its service
// off, and start-up says so in the log. Secrets are never logged.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace app {

struct BuildSettings {
    std::string packageId;         // reverse-domain name of the maker, e.g. "org.example.rozazed"
    // Dropbox: the app key (no app secret ships: the authorisation uses PKCE), the hosts of
    // the API, of file contents and of the authorisation page (a host name, reached by HTTPS,
    // or a base address with its scheme and port), and the redirect address registered for the
    // app: a loopback address http://127.0.0.1:PORT/PATH on which the journal listens while an
    // authorisation is pending, or the app's own URL-scheme address.
    std::string dropboxAppKey;
    std::string dropboxApiHost = "api.dropboxapi.com";
    std::string dropboxContentHost = "content.dropboxapi.com";
    std::string dropboxAuthorizeHost = "www.dropbox.com";
    std::string dropboxRedirect = "http://127.0.0.1:53682/authorizeDropbox";
    std::string serverHost;        // the maker's web server (developer messages, month posts); host or base address
    std::string devMessageFolder;  // folder of the developer message file on that server
    std::string logServiceUrl;     // log service input address including its customer token (secret)
    std::string feedbackUrl;       // the feedback form of the help page
    std::vector<std::string> developerDeviceIds;  // the maker's test devices
    std::string developerAlias;                   // alias of posts from those devices
    std::string secondDeveloperDeviceId;          // one device with an alias of its own
    std::string secondDeveloperAlias;

    // Reads the members above from an object; members of the wrong type are ignored and named
    // in problems. Unknown members are ignored.
    static BuildSettings fromJson(const nlohmann::json& settings, std::vector<std::string>& problems);

    // The base address of a host setting: kept when it names its scheme, else "https://" + host.
    // Empty for an empty setting.
    static std::string baseAddress(const std::string& host);

    // One line per service that is off, naming the missing settings.
    std::vector<std::string> servicesOff() const;
};

}  // namespace app
