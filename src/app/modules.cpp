// Where each module of the journal connects itself to a new App: its scenes, its hooks. One line
// per module; start-up runs after all of them.
#include "app/startup.h"

#include "app/indicators.h"
#include "app/toolkit_link.h"

namespace app {

void connectModules(App& app) {
    connectToolkitWidgets(app);
    if (app.hasEngine()) registerScenes(app);  // the home screen
    // the settings panel, Dropbox and the network module add theirs here
}

}  // namespace app
