#pragma once
// The help page's pictures of the journal's own screens: a row's name label, the item editor
// and the page swipe band.
#include <filesystem>

namespace assets {

// Writes pics/indicator_name.png, pics/indicedit_screen.png and pics/indicswipe_help.png.
bool drawHelpPictures(const std::filesystem::path& out);

}  // namespace assets
