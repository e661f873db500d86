/*
 * Fills the shared state's lookup tables at construction: month lengths, colour labels, starter
 * colours, the panel palette and the help text. The year passed in matters only for February, so
 * the lengths stay those of that year for the object's lifetime.
 */
#include "app/journal/blackboard.h"

namespace app {
namespace {

Rgb of255(double r, double g, double b) { return {r / 255, g / 255, b / 255}; }

}  // namespace

std::string monthAbbreviation(int month) {
    static const char* const names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // The month must be at least 1. Larger numbers wrap, so 13 gives "Jan".
    return names[(month - 1) % 12];
}

int februaryDays(int year) { return year % 4 == 0 ? 29 : 28; }

Blackboard::Blackboard(int currentYear, const std::string& currentMonth) : MONTH(currentMonth) {
    const int lengths[] = {31, februaryDays(currentYear), 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Lengths and months are paired by position, so both must stay in calendar order.
    for (size_t i = 0; i < months.size(); ++i) monthMax[months[i]] = lengths[i];

    colorNames = {{"background", "Background"},
                  {"odd", "Odd numbered item"},
                  {"even", "Even numbered item"},
                  {"graphbg", "Graph background"},
                  {"graphaxes", "Graph axis lines"},
                  {"graphline", "Graph data lines"},
                  {"graphtextodd", "Odd item on graphs"},
                  {"graphtexteven", "Even item on graphs"},
                  {"slidebutton", "Slide button color"},
                  {"slideline", "Slide line color"},
                  {"notesBG", "Background for notes"},
                  {"notesText", "Text for notes"}};

    const std::pair<const char*, const char*> starters[] = {
        {"background", "000000"}, {"odd", "FFFFFF"},          {"even", "FFFFFF"},
        {"slidebutton", "FFFFFF"}, {"slideline", "FFFFFF"},   {"notesBG", "555555"},
        {"notesText", "FFFFFF"},  {"graphbg", "000000"},      {"graphtexteven", "FFFFFF"},
        {"graphtextodd", "FFFFFF"}, {"graphaxes", "FFFFFF"},  {"graphline", "FFFF00"}};
    // Each colour is an object keyed by division, so "graphline" becomes {"R": "FFFF00"}.
    for (const auto& [name, hex] : starters) defaultColors[name] = Json{{"R", hex}};

    // Values passed through of255 are on the 0 to 255 scale, while "burnt" and "red" are already
    // fractions and must not be divided again.
    appColors = {{"wood", of255(193, 154, 107)},     {"bg1", of255(97, 75, 58)},
                 {"bonnieblue", of255(84, 117, 185)}, {"burnt", {0.396, 0.263, 0.129}},
                 {"good", of255(56, 143, 113)},       {"red", {0.7, 0, 0}}};
    helpText = journalHelpText();
}

}  // namespace app
