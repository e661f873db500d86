/*
 * Builds the values a new App starts from: plain run-time values in AppVars and JSON records of
 * defaults. The App constructor calls makeAppVars while initialising its members, and
 * makeGlobalist in its body, once BB can supply the colours and month.
 */
#include "app/app_vars.h"

namespace app {

AppVars makeAppVars(const std::string& packageId, const std::string& temporaryFolder) {
    AppVars v;
    v.webURL = "zizerovevozad://" + packageId + "/";
    v.QVcacheDirectory = temporaryFolder;
    // Reads VERSION from the struct's default, so the credits follow a change there: "Orvane
    // Rozazed 2.21 is a personal...".
    v.creditsMessage =
        "\n\nOrvane Rozazed " + v.VERSION +
        " is a personal health journal: you record your own indicators day by day, see them on "
        "graphs, and find which ones move together. Your data stay on your device unless you mail "
        "them or back them up.\n\n"
        "It is built on open-source software, with thanks to its authors: SDL2, Cairo, Pango, "
        "libzip, libcurl, nlohmann-json, libsecret, OpenSSL and the Roboto font.";
    return v;
}

Json makeGlobalist(const Json& defaultColors, const std::string& currentMonth) {
    Json g = Json::object();
    // A list even with one entry; the fuzz target's checkShapes aborts if orderedDivs is anything
    // else.
    g["orderedDivs"] = Json::array({"R"});
    g["colors"] = defaultColors;
    g["useDropBox"] = false;
    g["DBsetup"] = false;
    g["uselock"] = false;
    g["KOValias"] = "anonymous";
    g["experience"] = 0;
    // App passes BB.MONTH, built from an abbreviation such as "Mar".
    g["curMonth"] = currentMonth;
    g["sound"] = true;
    g["forceSound"] = true;
    g["noTabBtns"] = true;
    g["divisions"] = 1;
    return g;
}

Json starterIndicators() {
    const struct {
        const char* name;
        const char* itype;
        int max, baseVal;
    } starters[] = {{"Blood glucose", "numeric", 200, 70}, {"Queasy", "numeric", 10, 0},
                    {"Heartburn", "yesno", 10, 0},          {"Out of breath", "numeric", 10, 0},
                    {"Itch", "numeric", 10, 0},             {"Face puffy", "numeric", 10, 0},
                    {"Ankles puffy", "numeric", 10, 0},     {"Energy", "numeric", 10, 0}};
    Json list = Json::array();
    for (const auto& s : starters) {
        // A new object on each pass, because push_back moves it into the list.
        Json def = Json::object();
        def["name"] = s.name;
        def["itype"] = s.itype;
        def["round"] = true;
        def["max"] = s.max;
        def["baseVal"] = s.baseVal;
        list.push_back(std::move(def));
    }
    return list;
}

}  // namespace app
