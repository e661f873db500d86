#pragma once
// The rules of the colour screen, apart from its drawing: the palette, which slots each page
// shows, stepping between divisions, the swipe that turns a page and how a chosen colour is kept.
#include <string>
#include <vector>

namespace app {

// The 60 colours of the palette in their order, six to a row, as written (some in lower case).
const std::vector<std::string>& colorPalette();

// A palette colour as it is stored: upper case.
std::string paletteStoredColor(const std::string& entry);

// The colour slot keys of page 1 (positions 1 to 7) or page 2 (8 to 12) of colorOrder.
std::vector<std::string> slotsOfPage(const std::vector<std::string>& colorOrder, int page);

// The division before (direction -1) or after (+1) key in ordered; key itself at either end.
// A key not in ordered steps from the first division.
std::string adjacentDivision(const std::vector<std::string>& ordered, const std::string& key, int direction);

struct DivisionArrowsShown {
    bool previous = false;
    bool next = false;
};
// The left arrow shows unless key is the first division, the right one unless it is the last.
DivisionArrowsShown divisionArrowsFor(const std::vector<std::string>& ordered, const std::string& key);

// A touch that ended dx (content units) to either side of where it began turns the page when it
// went at least 4 % of the screen width.
bool turnsPage(double dx, double screenWidth);

}  // namespace app
