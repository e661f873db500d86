#pragma once
// The page swipe band (APPswipeMask): a nearly clear strip along the bottom edge, above the
// scenes, that turns the home screen's pages with a sideways swipe.
namespace app {

class App;

// Creates the band on the engine's stage (hidden until the home screen shows it) and the page
// turning routine delayReturn. Once per start.
void makeSwipeBand(App& app);

}  // namespace app
