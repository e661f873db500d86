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
    std::string dropboxAppKey;     // Dropbox app key and secret (secret: never logged)
    std::string dropboxAppSecret;
    std::string serverHost;        // the maker's web server (developer messages, month posts)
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

    // One line per service that is off, naming the missing settings.
    std::vector<std::string> servicesOff() const;
};

}  // namespace app
