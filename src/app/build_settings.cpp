/*
 * Turns the build's JSON settings into a BuildSettings value and says what is lacking. fromJson
 * copies each known member through two helpers that leave the target alone when a member is
 * absent, null or of the wrong type, so the defaults in the struct survive. Complaints are
 * collected as lines in problems, and bad settings never stop the reading. servicesOff then judges
 * the finished value, and baseAddress shapes a host setting into an address.
 */
#include "app/build_settings.h"

namespace app {
namespace {

// An absent or null member leaves the target as it was, without a problem line. An empty text is
// still a text: it overwrites a default, which is how a default host or redirect can be blanked.
void readText(const nlohmann::json& settings, const char* key, std::string& into, std::vector<std::string>& problems) {
    const auto it = settings.find(key);
    if (it == settings.end() || it->is_null()) return;
    if (it->is_string())
        into = it->get<std::string>();
    else
        problems.push_back(std::string("build setting ") + key + " is not a text; ignored");
}

// Entries are judged one by one, so a bad one costs only itself: ["a", 5, ""] adds "a" and two
// problem lines.
void readTextList(const nlohmann::json& settings, const char* key, std::vector<std::string>& into,
                  std::vector<std::string>& problems) {
    const auto it = settings.find(key);
    if (it == settings.end() || it->is_null()) return;
    if (!it->is_array()) {
        problems.push_back(std::string("build setting ") + key + " is not a list of texts; ignored");
        return;
    }
    for (const auto& item : *it) {
        if (item.is_string() && !item.get<std::string>().empty())
            into.push_back(item.get<std::string>());
        else
            problems.push_back(std::string("build setting ") + key + " holds an entry that is not a text; ignored");
    }
}

}  // namespace

BuildSettings BuildSettings::fromJson(const nlohmann::json& settings, std::vector<std::string>& problems) {
    BuildSettings b;
    // Null settings give the plain defaults without a complaint; any other non-object gives the
    // same defaults and one problem line.
    if (settings.is_null()) return b;
    if (!settings.is_object()) {
        problems.push_back("build settings are not a JSON object; every outside service is off");
        return b;
    }
    readText(settings, "packageId", b.packageId, problems);
    readText(settings, "dropboxAppKey", b.dropboxAppKey, problems);
    readText(settings, "dropboxApiHost", b.dropboxApiHost, problems);
    readText(settings, "dropboxContentHost", b.dropboxContentHost, problems);
    readText(settings, "dropboxAuthorizeHost", b.dropboxAuthorizeHost, problems);
    readText(settings, "dropboxRedirect", b.dropboxRedirect, problems);
    if (settings.contains("dropboxAppSecret"))
        problems.push_back("build setting dropboxAppSecret is not used: the Dropbox authorisation needs no app secret");
    readText(settings, "serverHost", b.serverHost, problems);
    readText(settings, "devMessageFolder", b.devMessageFolder, problems);
    readText(settings, "logServiceUrl", b.logServiceUrl, problems);
    readText(settings, "feedbackUrl", b.feedbackUrl, problems);
    readTextList(settings, "developerDeviceIds", b.developerDeviceIds, problems);
    readText(settings, "developerAlias", b.developerAlias, problems);
    readText(settings, "secondDeveloperDeviceId", b.secondDeveloperDeviceId, problems);
    readText(settings, "secondDeveloperAlias", b.secondDeveloperAlias, problems);
    return b;
}

std::string BuildSettings::baseAddress(const std::string& host) {
    if (host.empty()) return {};
    std::string base = host.find("://") != std::string::npos ? host : "https://" + host;
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base;
}

std::vector<std::string> BuildSettings::servicesOff() const {
    std::vector<std::string> off;
    // The redirect has a default, so it is empty only when the settings give an empty text; the
    // key has no default.
    if (dropboxAppKey.empty() || dropboxRedirect.empty())
        off.push_back("Dropbox backup is off: the build settings lack dropboxAppKey or dropboxRedirect");
    if (packageId.empty()) off.push_back("the app's redirect address is incomplete: the build settings lack packageId");
    if (serverHost.empty())
        off.push_back("developer messages and month posts are off: the build settings lack serverHost");
    if (logServiceUrl.empty()) off.push_back("error reports are off: the build settings lack logServiceUrl");
    if (feedbackUrl.empty()) off.push_back("the feedback form is off: the build settings lack feedbackUrl");
    if (developerDeviceIds.empty()) off.push_back("no developer devices are listed in the build settings");
    return off;
}

}  // namespace app
