/*
 * Builds the starting settings record and the first indicator list as Json values, without storing
 * either. loadIndicators takes the list when the indicators file gives no usable one, and saves it
 * at once.
 */
#include "app/journal/journal_defaults.h"

namespace app {

Json makeGlobalist(const Json& defaultColors, const std::string& currentMonth) {
    Json g = Json::object();
    g["orderedDivs"] = Json::array({"R"});
    g["colors"] = defaultColors;
    g["useDropBox"] = false;
    g["DBsetup"] = false;
    g["uselock"] = false;
    g["KOValias"] = "anonymous";
    g["experience"] = 0;
    g["curMonth"] = currentMonth;
    g["sound"] = true;
    g["forceSound"] = true;
    g["noTabBtns"] = true;
    // Agrees with the single key in orderedDivs.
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
    // Each row keeps baseVal below max, as graphScaleOf would otherwise replace the maximum with
    // base + 1; Blood glucose thus runs from 70 to 200.
    for (const auto& s : starters) {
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
