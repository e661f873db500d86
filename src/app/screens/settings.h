#pragma once
// The settings panel, opened by name (screen::settings) over the current screen, and its closing
// (screen::closeSettings), which the order panel opens when it ends.
namespace app {

class App;

// Registers both with the navigator. Listed in the screen registry.
void registerSettingsPanel(App& app);

}  // namespace app
