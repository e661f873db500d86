/*
 * Walks the display tree and lists what shows on screen, as the basis for tapping, checking and
 * dumping. visibleObjects starts collect at the root with the screen's edges as the area, and
 * every clipping group narrows that area for its children. The resulting list is in drawing order,
 * so the topMost lookups read it from the back and dumpText from the front. Entries point into the
 * live tree and own nothing, so a list is to be used before the tree changes.
 */
#include "desktop/screen_query.h"

#include <cmath>
#include <cstdio>

namespace desktop {
namespace {

// Edges count as inside: bounds ending at x = 0 overlap an area that starts at x = 0. Empty bounds
// overlap nothing.
bool overlaps(const engine::Bounds& a, const engine::Bounds& b) {
    return !a.empty() && !b.empty() && a.left <= b.right && b.left <= a.right && a.top <= b.bottom &&
           b.top <= a.bottom;
}

// For areas that lie apart the result is inverted: spans 0..10 and 20..30 give left 20, right 10.
// Callers test for overlap or emptiness themselves.
engine::Bounds intersection(const engine::Bounds& a, const engine::Bounds& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

void collect(const engine::DisplayObject& object, const engine::Bounds& area, bool listSelf,
             std::vector<VisibleObject>& out) {
    // Returning before the children are reached means a hidden, removed or fully transparent group
    // hides its whole subtree.
    if (object.removed() || !object.isVisible || object.alpha <= 0) return;
    const engine::Bounds bounds = object.contentBounds();
    // The group goes in before its children, which keeps the list in drawing order. A group
    // outside the area is left out, yet its children are still tried, each on its own bounds.
    if (listSelf && overlaps(bounds, area)) out.push_back({&object, bounds, intersection(bounds, area)});
    const auto* group = dynamic_cast<const engine::Group*>(&object);
    if (!group) return;
    engine::Bounds childArea = area;
    // The clip is in the group's own coordinates, so it is moved to content units first. Nested
    // clips can only shrink the area.
    if (group->clip) childArea = intersection(area, group->contentTransform().apply(*group->clip));
    if (childArea.empty()) return;
    for (const auto& child : group->children()) collect(*child, childArea, true, out);
}

// Whole numbers print bare, others with one decimal: "540", "-12.5".
std::string unitText(double v) {
    const double tenths = std::round(v * 10);
    char buf[48];
    // The test uses the rounded tenths, so 539.96 becomes 5400 tenths and prints "540", not
    // "540.0".
    if (std::fmod(tenths, 10) == 0)
        std::snprintf(buf, sizeof buf, "%.0f", tenths / 10 + 0.0);  // + 0.0 turns -0 into 0
    else
        std::snprintf(buf, sizeof buf, "%.1f", tenths / 10);
    return buf;
}

std::string escapedField(const std::string& s) {
    std::string out;
    for (const char c : s) {
        // A raw line break or tab here would split the object's row or shift its columns.
        if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else if (c == '\r') out += "\\r";
        else out += c;
    }
    return out;
}

// A line's points on the content canvas, "x,y x,y ..."; empty for every other kind.
std::string pointsText(const engine::DisplayObject& object) {
    const auto* line = dynamic_cast<const engine::Line*>(&object);
    if (!line) return {};
    const engine::Affine toContent = line->contentTransform();
    std::string out;
    for (const engine::Point& p : line->points) {
        const engine::Point c = toContent.apply(p);
        if (!out.empty()) out += ' ';
        out += unitText(c.x) + ',' + unitText(c.y);
    }
    return out;
}

}  // namespace

std::vector<VisibleObject> visibleObjects(const engine::Group& root, const engine::ScreenMetrics& metrics) {
    std::vector<VisibleObject> out;
    const engine::Bounds screen{metrics.LEFTEDGE, metrics.TOPEDGE, metrics.RIGHTEDGE, metrics.BOTEDGE};
    collect(root, screen, false, out);
    return out;
}

std::string textOf(const engine::DisplayObject& object) {
    if (const auto* text = dynamic_cast<const engine::Text*>(&object)) return text->text();
    return {};
}

std::optional<VisibleObject> topMostText(const std::vector<VisibleObject>& objects, const std::string& text) {
    for (auto it = objects.rbegin(); it != objects.rend(); ++it)
        if (it->object->kind() == engine::Kind::Text && textOf(*it->object) == text) return *it;
    return std::nullopt;
}

std::optional<VisibleObject> topMostNamed(const std::vector<VisibleObject>& objects, const std::string& name) {
    for (auto it = objects.rbegin(); it != objects.rend(); ++it)
        if (it->object->name == name) return *it;
    return std::nullopt;
}

std::string dumpText(const std::vector<VisibleObject>& objects) {
    std::string out;
    for (const auto& v : objects) {
        out += engine::kindName(v.object->kind());
        out += '\t' + escapedField(v.object->name);
        out += '\t' + escapedField(textOf(*v.object));
        for (const double edge : {v.bounds.left, v.bounds.top, v.bounds.right, v.bounds.bottom})
            out += '\t' + unitText(edge);
        // Written even when empty, so every row has the same eight columns.
        out += '\t' + pointsText(*v.object);
        out += '\n';
    }
    return out;
}

}  // namespace desktop
