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
// Nothing when either cannot be made, after saying which on standard error.
std::unique_ptr<engine::Files> openFolders(const Options& options);

// What both shells hand the engine: their clocks, folders and log, the screen, the device facts
// read for that screen, and the pictures folder.
engine::EngineConfig shellConfig(const Options& options, const engine::Clock& ticks, const engine::WallClock& wall,
                                 engine::Files& files, engine::Log& log, const engine::ScreenSpec& screen);

}  // namespace desktop
