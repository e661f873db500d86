#pragma once
// The result overlay of an analysis: for one indicator and one direction, the three strongest
// correlations on the same day and one to four days apart, with the Pearson help.
#include <string>

#include "engine/scene/display.h"

namespace app {

class App;

// Runs the analysis of name in direction ("backwards": what name predicts; otherwise what
// predicts it) over the histories of the division in view and shows it over the current scene in
// APPsettingsGroup, replacing what that slot held. Its exit button and the back key close it.
// Returns the overlay.
engine::GroupPtr correlations(App& app, const std::string& name, const std::string& direction);

// The Pearson help: the data-point sentence, then what the numbers mean.
void explainPearson(App& app, const std::string& dataPointSentence);

}  // namespace app
