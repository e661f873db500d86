/*
 * Looks up a role's colour text for one division in app.lobal and turns it into colours to draw
 * with. Both colour functions go through divisionColor, so even a lookup made for drawing can
 * write to the settings.
 */
#include "app/screens/division_colors.h"

#include "app/app.h"
#include "toolkit/colors.h"

namespace app {

std::string divisionColor(App& app, const std::string& role, const std::string& division) {
    // Each level that is not an object is replaced by an empty one, so the steps below can index
    // it.
    if (!app.lobal.is_object()) app.lobal = Json::object();
    Json& colors = app.lobal["colors"];
    if (!colors.is_object()) colors = Json::object();
    Json& perDivision = colors[role];
    if (!perDivision.is_object()) perDivision = Json::object();
    if (const Json* stored = qv::member(perDivision, division); stored && stored->is_string())
        return stored->get<std::string>();
    // The starter is the role's "R" entry whatever the division; a role without one gets FFFFFF.
    std::string starter = "FFFFFF";
    if (const Json* roleDefaults = qv::member(app.BB.defaultColors, role))
        starter = qv::textOr(qv::member(*roleDefaults, "R"), starter);
    perDivision[division] = starter;
    return starter;
}

engine::Color divisionRgb(App& app, const std::string& role, const std::string& division) {
    const qv::RGBA c = qv::convHexColor(divisionColor(app, role, division));
    return engine::Color{c.r, c.g, c.b, c.a};
}

engine::Color textColorOverRole(App& app, const std::string& role, const std::string& division) {
    const qv::RGBA c = qv::textColorOver(qv::convHexColor(divisionColor(app, role, division)));
    return engine::Color{c.r, c.g, c.b, 1};
}

}  // namespace app
