#pragma once
// What a person would see on the screen: the visible objects of the display tree, the texts and
// names a script refers to, and the text dump of the screen.
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/display.h"
#include "engine/scene/screen_metrics.h"

namespace desktop {

struct VisibleObject {
    const engine::DisplayObject* object = nullptr;
    engine::Bounds bounds;   // content units
    engine::Bounds visible;  // the part inside the screen and every enclosing clip
};

// Every object under root that is shown, has a size and is at least partly on screen and inside
// its groups' clips, in drawing order (top-most last). root itself is not listed.
std::vector<VisibleObject> visibleObjects(const engine::Group& root, const engine::ScreenMetrics& metrics);

// The text of a text object; empty for every other kind.
std::string textOf(const engine::DisplayObject& object);

// The top-most visible text equal to text, or the top-most visible object of that name.
std::optional<VisibleObject> topMostText(const std::vector<VisibleObject>& objects, const std::string& text);
std::optional<VisibleObject> topMostNamed(const std::vector<VisibleObject>& objects, const std::string& name);

// One line per object, tab-separated: kind, name, text (line breaks as \n, tabs as \t), left,
// top, right, bottom in content units (rounded to a tenth), and for lines their points in content
// units ("x,y x,y ...", empty for other kinds). A graph's bar is a line from its foot to its top.
std::string dumpText(const std::vector<VisibleObject>& objects);

}  // namespace desktop
