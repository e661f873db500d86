/*
 * Fills the AppVars fields that depend on the build or on other fields; the rest keep their header
 * defaults.
 */
#include "app/app_vars.h"

namespace app {

AppVars makeAppVars(const std::string& packageId, const std::string& temporaryFolder) {
    AppVars v;
    v.webURL = "zizerovevozad://" + packageId + "/";
    v.QVcacheDirectory = temporaryFolder;
    // Reads v.VERSION, so a version set later would not reach this text.
    v.creditsMessage =
        "\n\nOrvane Rozazed " + v.VERSION +
        " is a personal health journal: you record your own indicators day by day, see them on "
        "graphs, and find which ones move together. Your data stay on your device unless you mail "
        "them or back them up.\n\n"
        "It is built on open-source software, with thanks to its authors: SDL2, Cairo, Pango, "
        "libzip, libcurl, nlohmann-json, libsecret, OpenSSL and the Roboto font.";
    return v;
}

}  // namespace app
