#pragma once
// The analysis target list, scene correl_scene, reached from the home menu's analysis button.
namespace app {

class App;

// Registers the scene. Listed in the screen registry.
void registerAnalysisScreen(App& app);

}  // namespace app
