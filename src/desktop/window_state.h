#pragma once
// The window's size and place between runs, kept in the XDG state folder
// ($XDG_STATE_HOME/rozazed/window.json, else ~/.local/state/rozazed/window.json).
#include <filesystem>
#include <optional>

namespace desktop {

struct WindowPlace {
    int x = 0, y = 0;           // top-left corner on the desktop, screen coordinates
    int width = 0, height = 0;  // window size in screen coordinates
};

std::filesystem::path windowStateFile();

// The place saved last time, or nothing when there is none or the file is damaged (a damaged
// file is simply replaced at the next save: it holds nothing of the user's).
std::optional<WindowPlace> loadWindowPlace(const std::filesystem::path& file);
// Writes the place atomically. False when it could not be written.
bool saveWindowPlace(const std::filesystem::path& file, const WindowPlace& place);

}  // namespace desktop
