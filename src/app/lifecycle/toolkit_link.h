#pragma once
// Connects the toolkit's widgets to the journal: the back key with its back scene, and the menu
// bar's settings button.
namespace app {

class App;

// Installs the back key (it returns to BACKSCENE, read at each press) and points the menu bar's
// settings routines at the journal's. Needs an App on an engine; does nothing without one.
void connectToolkitWidgets(App& app);

}  // namespace app
