#pragma once
// The home screen, scene "indicators": day, month and division shown, one page of indicator
// rows (module reload), the slide-in menu bar and the page swipe band.
#include <vector>

#include "engine/render/pango_layouts.h"

namespace app {

class App;

// Registers the home scene and creates the swipe band. Listed in the screen registry; the
// start-up goes to the home scene once every screen is registered.
void registerHomeScreen(App& app);

// The faces the first sight of the home screen lays out at their full sizes, for the journal as
// loaded and the rows a page holds on this screen: its title, its division name, its first page's
// (pageFaces), and the lock screen's when it opens over it, or else the walkthrough's when the
// first show after installing opens it. A text too long for its room is fitted
// smaller, a size only its own measure finds.
std::vector<engine::FontFace> firstScreenFaces(const App& app);

}  // namespace app
