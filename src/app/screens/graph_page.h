#pragma once
// The graph page: a full-screen overlay over the home screen with a small 28-day graph of every
// indicator of one page, for one division of the day, in that division's colours. Also the
// drawing routine of one small graph.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/journal/recorded_days.h"
#include "engine/scene/display.h"

namespace app {

class App;

// One small graph. Unset places and sizes take the screen centre and half the screen.
struct GraphParams {
    std::optional<double> xloc, yloc;      // centre, content units
    std::optional<double> width, height;   // content units
    int maxx = 28;                         // positions on the time axis
    double maxy = 10;                      // height of the scale
    std::vector<double> values;            // one per position, from the left
    std::optional<std::string> color;      // data colour (six hex digits); yellow
    double base = 0;                       // subtracted from every value first
    std::optional<std::string> div;        // division for the axis colour; the one in view
    bool skipZero = false;                 // join only the values above the base
    bool isbar = false;                    // bars instead of a line
    bool decimal = false;                  // midline label with one decimal
    // On paper: the axes, the data and the midline label in these colours instead of the
    // division's (which are chosen for the screen's ground).
    struct Ink {
        engine::Color axes, data, label;
    };
    std::optional<Ink> ink;
};
// Draws one small graph into a new group (not inserted anywhere) and returns it. Its data line
// is named "graph-line", its bars "graph-bar" (each a stroke from the bottom to its top).
engine::GroupPtr drawGraph(App& app, const GraphParams& params);

// Builds the graph page of division tdiv (the division in view when empty) on the current page
// PAGENUM, in the current scene, and returns it. With showexit it gets an exit button and is held
// in APPsettingsGroup (closed with the other panels); without, it is a bare picture for captures.
// bg is the home screen's background colour, kept for callers that pass it.
engine::GroupPtr showGraphs(App& app, bool showexit, const std::string& bg, const std::string& tdiv);
// What the rows of a graph page are drawn from: the indicator list, the journal's data and one
// reader of recorded days over those data.
struct GraphRowsSource {
    const Json& indicators;
    const Json& didata;
    const RecordedDays& recorded;
};

// The journal as it stood when a run of graph pages began (the export's pictures). The rows of
// every page of the divisions are first brought into shape in the journal, as showing each page
// would do, then the journal is copied with one reader over the copy. Every page of the run
// reads the copy: the pages agree with each other whatever the user changes between two of
// them, and what the reader looks up (the days held, each record's lists) serves all the pages
// instead of being looked up again for each one.
class GraphPagesCopy {
public:
    // Pages 1..NUMPAGES of each of divisions.
    static std::unique_ptr<const GraphPagesCopy> take(App& app, const std::vector<std::string>& divisions);
    GraphPagesCopy(const GraphPagesCopy&) = delete;
    GraphPagesCopy& operator=(const GraphPagesCopy&) = delete;
    GraphRowsSource source() const { return {indicators_, didata_, recorded_}; }

private:
    GraphPagesCopy(Json indicators, Json didata, const engine::LocalDateTime& now);
    const Json indicators_, didata_;
    const RecordedDays recorded_;  // over the copies above
};
// The bare graph page (no exit button, for a capture) of division on the current page PAGENUM,
// its rows drawn from copy; otherwise as showGraphs.
engine::GroupPtr showGraphs(App& app, const GraphPagesCopy& copy, const std::string& division);

// Takes the graph page off, clears GRAPHING and goes back to the current scene (justExit).
bool removeGraphs(App& app);

// Registers the graph page as the panel screen::graphs, args {"exitButton", "background", "division"}.
void registerGraphPage(App& app);

}  // namespace app
