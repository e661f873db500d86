#pragma once
// The home screen, scene "indicators": day, month and division shown, one page of indicator
// rows (module reload), the slide-in menu bar and the page swipe band.
namespace app {

class App;

// Registers the home scene and creates the swipe band. Listed in the screen registry; the
// start-up goes to the home scene once every screen is registered.
void registerHomeScreen(App& app);

}  // namespace app
