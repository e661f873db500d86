#pragma once
// The lock screen, opened by name (screen::lock) with {"scope"}: shown only while uselock is set.
#include <vector>

#include "engine/render/pango_layouts.h"

namespace app {

class App;

// Registers it with the navigator. Listed in the screen registry.
void registerLockScreen(App& app);

// The faces the lock screen lays out when it opens (its messages and help come later).
std::vector<engine::FontFace> lockScreenFaces(const App& app);

// Whether the lock screen is shown now.
bool lockShown(const App& app);
// The engine event raised when the right code (or a new one) opens the journal.
inline constexpr const char* kLockOpenedEvent = "lockOpened";

}  // namespace app
