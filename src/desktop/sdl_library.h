#pragma once
// SDL is opened when the window is about to open, not at program start: a headless run never
// loads it or the display, sound and input libraries it brings. The shell calls SDL by its
// usual names; sdl_library.cpp forwards each of them to the library once it is open.
#include <string>

namespace desktop {

// Opens SDL (once); false with why when it is missing or lacks a function the shell calls.
bool loadSdl(std::string& why);

}  // namespace desktop
