#pragma once
// What the desktop tells the engine about itself: device facts and the app's folders.
#include <memory>
#include <string>

#include "desktop/options.h"
#include "engine/engine.h"

namespace desktop {

// environment is "device" or "simulator"; the pixel size comes from screen.
engine::DeviceFacts desktopDeviceFacts(const std::string& environment, const engine::ScreenSpec& screen);

// A stable identifier of this machine for the app: a digest of the machine id, never the id itself.
std::string derivedDeviceId();

// The folder of the app's pictures: assets/ next to the program when installed so, else the
// source tree's.
std::string assetsFolder();

// The documents and temporary folders from the options, or the XDG defaults, created when missing.
// Nothing (and error filled in) when either cannot be made.
std::unique_ptr<engine::Files> openFolders(const Options& options, std::string& error);

}  // namespace desktop
