#pragma once
// The home screen, scene "indicators": day, month and division shown, one page of indicator
// rows (module reload), the slide-in menu bar and the page swipe band.
namespace app {

class App;

// Registers the journal's scenes with the engine (the home scene "indicators") and creates the
// swipe band. Called once by the start-up before it goes to "indicators".
void registerScenes(App& app);

}  // namespace app
