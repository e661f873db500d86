/*
 * Answers the colour screens' questions without touching any screen: which colours are offered,
 * which slots a page holds, which division comes next and whether a drag turns the page. All
 * results come from the arguments and one fixed palette.
 */
#include "app/journal/color_choice.h"

#include <algorithm>
#include <cmath>

namespace app {

// Built on the first call and then shared, so the returned reference stays valid. "6B5B95" occurs
// twice, so a search by value finds only its first position.
const std::vector<std::string>& colorPalette() {
    static const std::vector<std::string> palette{
        "6B5B95", "ECDB54", "E94B3C", "6F9FD8", "944743", "DBB1CD",  //
        "EC9787", "00A591", "6B5B95", "6C4F3D", "EADEDB", "BC70A4",  //
        "BFD641", "B4B7BA", "C0AB8E", "F0EDE5", "92B558", "DC4C46",  //
        "672E3B", "F3D6E4", "C48F65", "223A5E", "005960", "9C9A40",  //
        "4F84C4", "D2691E", "ffc0cb", "008080", "ffe4e1", "ff0000",  //
        "ffd700", "00ffff", "40e0d0", "ff7373", "e6e6fa", "d3ffce",  //
        "0000ff", "ffa500", "b0e0e6", "7fffd4", "c6e2ff", "800080",  //
        "faebd7", "fa8072", "ffb6c1", "00ff00", "800000", "003366",  //
        "ffff00", "f08080", "20b2aa", "ffc3a0", "fff68f", "f6546a",  //
        "000000", "333333", "666666", "999999", "CCCCCC", "FFFFFF"};
    return palette;
}

// The palette mixes cases: "ffc0cb" is stored as "FFC0CB". The unsigned char parameter matters
// because toupper is undefined for negative values.
std::string paletteStoredColor(const std::string& entry) {
    std::string stored = entry;
    std::transform(stored.begin(), stored.end(), stored.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return stored;
}

// Page 2 takes positions 7 to 11, and any other number takes 0 to 6. A shorter colorOrder just
// gives fewer slots.
std::vector<std::string> slotsOfPage(const std::vector<std::string>& colorOrder, int page) {
    const size_t first = page == 2 ? 7 : 0, last = page == 2 ? 12 : 7;
    std::vector<std::string> slots;
    for (size_t i = first; i < last && i < colorOrder.size(); ++i) slots.push_back(colorOrder[i]);
    return slots;
}

// Stops at the ends instead of wrapping: in {A, B, C}, forward from C stays at C. A direction of 0
// counts as forward, and an unknown key leads to the first division.
std::string adjacentDivision(const std::vector<std::string>& ordered, const std::string& key, int direction) {
    if (ordered.empty()) return key;
    const auto it = std::find(ordered.begin(), ordered.end(), key);
    if (it == ordered.end()) return ordered.front();
    const long at = std::clamp<long>(static_cast<long>(it - ordered.begin()) + (direction < 0 ? -1 : 1), 0,
                                     static_cast<long>(ordered.size()) - 1);
    return ordered[static_cast<size_t>(at)];
}

// A single division shows neither arrow when it is the key; a key not in the list shows both.
DivisionArrowsShown divisionArrowsFor(const std::vector<std::string>& ordered, const std::string& key) {
    if (ordered.empty()) return {};
    return {ordered.front() != key, ordered.back() != key};
}

// On a screen 1000 wide, a drag of 40 either way is enough.
bool turnsPage(double dx, double screenWidth) { return std::abs(dx) >= 0.04 * screenWidth; }

}  // namespace app
