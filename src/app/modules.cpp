// Where each module of the journal connects itself to a new App: the toolkit's widgets, then
// every screen of the registry. Start-up runs after all of them.
#include "app/lifecycle/startup.h"

#include "app/backup/connect_network.h"
#include "app/lifecycle/toolkit_link.h"

namespace app {

#define ROZAZED_SCREEN(registerFunction) void registerFunction(App& app);
#include "app/screens/screen_list.h"
#undef ROZAZED_SCREEN

void connectModules(App& app) {
    connectToolkitWidgets(app);
    if (!app.hasEngine()) return;
    connectNetwork(app);
#define ROZAZED_SCREEN(registerFunction) registerFunction(app);
#include "app/screens/screen_list.h"
#undef ROZAZED_SCREEN
}

}  // namespace app
