#pragma once
// The lock screen, opened by name (screen::lock) with {"scope"}: shown only while uselock is set.
namespace app {

class App;

// Registers it with the navigator. Listed in the screen registry.
void registerLockScreen(App& app);

}  // namespace app
