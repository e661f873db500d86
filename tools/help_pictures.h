#pragma once
// The help page's pictures, taken from the journal's own screens: it runs headless on a 1080 x
// 1920 screen over fresh folders, and each picture is part of what it shows (a row's name, the
// item editor, the page swipe band), with a pointer drawn over it where it says "touch here".
#include <filesystem>

namespace assets {

// Writes pics/indicator_name.png, pics/indicedit_screen.png and pics/indicswipe_help.png.
bool drawHelpPictures(const std::filesystem::path& out);

}  // namespace assets
