#pragma once
// The common way back to the home screen after a panel or an operation.
namespace app {

class App;

// Closes the panel in APPsettingsGroup, shows the swipe band again, turns the busy indicator
// off and re-enters the current scene (its show phases rebuild it). Returns true.
bool justExit(App& app);
// BACKSCENE becomes the home scene and the home scene is shown (start-up, resume).
void restartWendle(App& app);
// Re-enters the current scene, which re-runs its show phases.
void reenterScene(App& app);

}  // namespace app
