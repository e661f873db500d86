#pragma once
// The journal's shared run-time state (BB): the month and division shown, the data tree, the
// division start times, the colour tables and the fixed lists every screen reads.
#include <map>
#include <string>
#include <vector>

#include "toolkit/json.h"

namespace app {

using qv::Json;

// A colour with components from 0 to 1.
struct Rgb {
    double r = 0, g = 0, b = 0;
};

struct Blackboard {
    // currentYear decides February's length: 29 days in every year divisible by 4.
    Blackboard(int currentYear, const std::string& currentMonth);

    // Names an indicator may not take; month cleaning keeps these keys in a division record.
    std::vector<std::string> RESERVED{"notes", "timeDivName", "KOValias", "realuser", "startDiv",
                                      "uselock", "unlPIN", "sound", "datyear", "recordedDays"};
    // Month abbreviations; position + 1 = month number.
    std::vector<std::string> months{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // The month shown on the home screen (the current or the previous month).
    std::string MONTH;
    // Days per month abbreviation.
    std::map<std::string, int> monthMax;
    // Month abbreviation -> division key -> division record (indicator name -> day list, plus
    // notes, startDiv, timeDivName and, in "R", datyear). Always an object.
    Json didata = Json::object();
    // The division shown; empty while none is chosen (between a suspend and the next resume).
    std::string DIV = "R";
    // Division key -> start time "HH:MM" of the current month, corrected so each starts later.
    Json TIMEDIVS = Json::object();
    // Division key -> display name of the current month's divisions.
    Json timeDivNames = Json::object();
    // The division shown on the graph page.
    std::string graphTD = "R";
    // The twelve colour names in the order of the colour screen.
    std::vector<std::string> colorOrder{"background", "odd", "even", "slidebutton", "slideline", "notesBG",
                                        "notesText", "graphbg", "graphtexteven", "graphtextodd", "graphaxes",
                                        "graphline"};
    // Colour name -> label on the colour screen.
    std::map<std::string, std::string> colorNames;
    // Colour name -> {"R": six hex digits}: the starter colour of every colour name.
    Json defaultColors = Json::object();
    // Backgrounds counted as dark when the graph page picks its header colour.
    std::vector<std::string> darkColors{"6B5B95", "944743", "6B5B95", "6C4F3D", "672E3B",
                                        "223A5E", "005960", "008080", "0000ff", "800080",
                                        "800000", "003366", "000000", "333333", "666666"};
    // Fixed palette of the toolkit panels (wood, bg1, bonnieblue, burnt, good, red).
    std::map<std::string, Rgb> appColors;
    // Font size of text inputs (52 on a macOS desktop).
    int INPUTFSIZE = 84;
    // The app runs on one of the maker's own devices.
    bool kov = false;
    // The app's callback address (written to the console only).
    std::string appURL = "zizerovevozad://authorizeDropbox";
    // The thirteen paragraphs of the help screen.
    std::vector<std::string> helpText;
    // Some indicator has a recorded value at position 10 or later of its history.
    bool correlationReady = false;
    // Set while a month-end backup check has not ended in a successful backup.
    bool isSaving = false;
};

// The abbreviation of month 1..12 ("Jan" .. "Dec").
std::string monthAbbreviation(int month);

// Days in February of year: 29 whenever the year is divisible by 4 (2100 included).
int februaryDays(int year);

// The thirteen help paragraphs.
std::vector<std::string> journalHelpText();

}  // namespace app
