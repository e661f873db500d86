#pragma once
// Fitting names of any length (older releases allowed 100 characters, and names may hold emoji
// or right-to-left text) into the one line a screen has room for.
#include <string>

#include "engine/scene/display.h"

namespace app {

// Makes a one-line text at most width units wide: first a smaller size, down to minSize, then
// the text cut between characters and ended with an ellipsis. A text that fits is left alone.
void fitOneLine(engine::Text& text, double width, double minSize);

// text cut to at most width units in font and size, ended with an ellipsis when cut.
std::string cutToWidth(const std::string& text, const std::string& font, double size, double width);

// text for a line read from the left (a name followed by ":"): a name in a right-to-left script
// would otherwise turn the whole line round and put the colon before it. Texts without such a
// script come back as they are.
std::string leftToRight(const std::string& text);

}  // namespace app
