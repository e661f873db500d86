#pragma once
// What the desktop tells the engine about itself: the app's folders and pictures (the device
// facts come from engine::readDeviceFacts).
#include <memory>
#include <string>

#include "desktop/options.h"
#include "engine/engine.h"

namespace desktop {

// The folder of the app's pictures: assets/ next to the program when installed so, else the
// source tree's.
std::string assetsFolder();

// The documents and temporary folders from the options, or the XDG defaults, created when missing.
// Nothing (and error filled in) when either cannot be made.
std::unique_ptr<engine::Files> openFolders(const Options& options, std::string& error);

}  // namespace desktop
