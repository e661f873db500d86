#pragma once
// The journal's own icon on its window (the task switcher and the title bar show it), the one
// the install puts into the desktop's icon theme.
#include <filesystem>
#include <optional>

#include <SDL.h>

namespace engine {
class Log;
}

namespace desktop {

// The icon picture: the installed one beside the program's prefix, else the one in the sources
// (a program run from its build folder). Nothing when neither is there.
std::optional<std::filesystem::path> windowIconFile();

// Sets the window's icon from that picture; a missing or unreadable picture leaves SDL's own and
// says so in the log.
void setWindowIcon(SDL_Window* window, engine::Log& log);

}  // namespace desktop
