#pragma once
// Fitting names of any length (older releases allowed 100 characters, and names may hold emoji
// or right-to-left text) into the one line a screen has room for.
#include <string>

#include "engine/scene/display.h"

namespace app {

// Makes a one-line text at most width units wide: first a smaller size, down to minSize, then
// the text cut between characters and ended with an ellipsis. A text that fits is left alone.
void fitOneLine(engine::Text& text, double width, double minSize);

// A wrapped text (its width set) kept to the whole lines that fit in room: when it needs more,
// it is cut between characters and ends with an ellipsis, never in the middle of a line.
void clipToLines(engine::Text& text, double room);

// Sets text at size, then fits it as fitOneLine does (a text shown again starts from its size).
void setFittedLine(engine::Text& text, const std::string& content, double size, double width, double minSize);

// Room for a division's name between the division arrows of the home screen and the graph page
// (80 wide, 300 to each side of the centre), a little apart from each.
inline constexpr double kRoomBetweenDivisionArrows = 2 * (300 - 40 - 14);

// text cut to at most width units in font and size, ended with an ellipsis when cut.
std::string cutToWidth(const std::string& text, const std::string& font, double size, double width);

// Whether text holds a letter of a right-to-left script.
bool holdsRightToLeft(const std::string& text);

// name as a unit of its own direction inside a composed line (first-strong isolate): a name in a
// right-to-left script keeps to itself, and the numbers and signs around it stay where the line
// puts them. Names without such a script come back as they are.
std::string isolated(const std::string& name);
// A composed line (a name followed by ":", a result, a heading) laid out from the left, whatever
// script its first letter is in. Lines without a right-to-left script come back as they are.
std::string composedLine(const std::string& line);

}  // namespace app
