#pragma once
// The settings panel, opened by name (screen::settings) over the current screen.
namespace app {

class App;

// Registers it with the navigator. Listed in the screen registry.
void registerSettingsPanel(App& app);

}  // namespace app
