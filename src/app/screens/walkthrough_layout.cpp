/*
 * Works out, with plain rectangles in screen coordinates, where the tour's text box and icons can
 * sit without hiding what lies beneath. screenControls collects rectangles to avoid from the live
 * scene, while clearIconPlace and clearBoxPlace try candidate centres in order of preference and
 * take the first that overlaps nothing. Both searches return a place even when none is clear.
 * Nothing here moves an object or keeps state between calls.
 */
#include "app/screens/walkthrough_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace app::wt {
namespace {

constexpr double kMargin = 16;  // between the box or an icon and what it must not cover
constexpr double kStep = 10;    // how finely other places are tried

engine::Bounds squareAt(engine::Point centre, double size) {
    return {centre.x - size / 2, centre.y - size / 2, centre.x + size / 2, centre.y + size / 2};
}

engine::Bounds grown(const engine::Bounds& b, double by) { return {b.left - by, b.top - by, b.right + by, b.bottom + by}; }

// Touching edges are no overlap: spans 0 to 10 and 10 to 20 give w = 0. Testing both signs also
// keeps two negative extents from multiplying into a positive area.
double overlapArea(const engine::Bounds& a, const engine::Bounds& b) {
    const double w = std::min(a.right, b.right) - std::max(a.left, b.left);
    const double h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    return w > 0 && h > 0 ? w * h : 0;
}

bool isInside(const engine::DisplayObject& object, const engine::Group* own) {
    for (const engine::Group* p = object.parent(); p; p = p->parent())
        if (p == own) return true;
    return false;
}

// Centre heights from the preferred one outwards, alternately above and below, within [low, high].
std::vector<double> heightsFrom(double preferred, double low, double high) {
    std::vector<double> out;
    // Happens when the box is too tall to fit between the margins; std::clamp below also needs low
    // <= high.
    if (low > high) return out;
    preferred = std::clamp(preferred, low, high);
    out.push_back(preferred);
    // With preferred 100, low 85 and high 125 the order is 100, 90, 110, 120: when one side runs
    // out, the other goes on alone.
    for (double d = kStep; preferred - d >= low || preferred + d <= high; d += kStep) {
        if (preferred - d >= low) out.push_back(preferred - d);
        if (preferred + d <= high) out.push_back(preferred + d);
    }
    return out;
}

}  // namespace

std::vector<engine::Bounds> screenControls(const engine::Group& root, const engine::Group* own,
                                           const engine::ScreenMetrics& m) {
    std::vector<engine::Bounds> out;
    const engine::Bounds screen{m.LEFTEDGE, m.TOPEDGE, m.RIGHTEDGE, m.BOTEDGE};
    engine::forEachInDrawingOrder(root, [&](const engine::DisplayObject& o) {
        if (o.kind() == engine::Kind::Group || !(o.hasListeners() || o.kind() == engine::Kind::Text) || !o.isShown() ||
            isInside(o, own))
            return;
        const engine::Bounds b = o.contentBounds();
        // On a canvas 320 wide, anything over 256 is dropped. An object partly off the screen
        // keeps its full bounds.
        if (b.empty() || b.width() > 0.8 * m.FULLWID || b.height() > 0.5 * m.FULLHGT || overlapArea(b, screen) <= 0) return;
        out.push_back(b);
    });
    return out;
}

bool overlapsAny(const engine::Bounds& box, const std::vector<engine::Bounds>& others) {
    return std::any_of(others.begin(), others.end(), [&](const engine::Bounds& o) { return overlapArea(box, o) > 0; });
}

engine::Point clearIconPlace(engine::Point preferred, double size, const std::vector<engine::Bounds>& obstacles,
                             const engine::ScreenMetrics& m) {
    const auto clear = [&](engine::Point p) { return !overlapsAny(grown(squareAt(p, size), kMargin / 2), obstacles); };
    if (clear(preferred)) return preferred;
    // With edges at -160 and 160 and preferred.x at -130, inset is 30 and the scan runs from -130
    // to at most 130, so the icon never gets nearer to a side than it began.
    const double inset = std::min(preferred.x - m.LEFTEDGE, m.RIGHTEDGE - preferred.x);
    const double topY = m.TOPEDGE + (m.BOTEDGE - preferred.y);
    const bool fromLeft = preferred.x < (m.LEFTEDGE + m.RIGHTEDGE) / 2;
    for (const double y : {preferred.y, topY})
        for (double d = 0; d <= m.FULLWID - 2 * inset; d += kStep) {
            const engine::Point p{fromLeft ? m.LEFTEDGE + inset + d : m.RIGHTEDGE - inset - d, y};
            if (clear(p)) return p;
        }
    return preferred;
}

BoxPlace clearBoxPlace(double preferredY, double height, double smallestHeight, double width,
                       const std::vector<engine::Bounds>& controls, const std::vector<engine::Bounds>& others,
                       const engine::ScreenMetrics& m) {
    const double left = (m.LEFTEDGE + m.RIGHTEDGE) / 2 - width / 2, right = left + width;
    const auto boxAt = [&](double y, double h) { return engine::Bounds{left, y - h / 2, right, y + h / 2}; };
    const auto heights = [&](double h) {
        return heightsFrom(preferredY, m.TOPEDGE + kMargin + h / 2, m.BOTEDGE - kMargin - h / 2);
    };
    const std::vector<engine::Bounds>& controlsOnly = controls;
    std::vector<engine::Bounds> everything = controls;
    everything.insert(everything.end(), others.begin(), others.end());
    // The nesting sets the priority: shrinking the box is tried before the other obstacles are
    // given up. as_const gives both pointers one type, which the braced list needs.
    for (const std::vector<engine::Bounds>* avoid : {&std::as_const(everything), &controlsOnly})
        for (const double h : {height, std::min(height, smallestHeight)})
            for (const double y : heights(h))
                if (!overlapsAny(grown(boxAt(y, h), kMargin), *avoid)) return {y, h};
    BoxPlace best{preferredY, height};
    double least = std::numeric_limits<double>::infinity();
    const double h = std::min(height, smallestHeight);
    // The margin no longer counts here. The strict comparison below keeps the earliest of equal
    // places, which is the nearest to preferredY. If no height fits the screen, the loop is empty
    // and the unshrunk box stays at preferredY.
    for (const double y : heights(h)) {
        double covered = 0;
        for (const engine::Bounds& c : controls) covered += overlapArea(boxAt(y, h), c);
        if (covered < least) {
            least = covered;
            best = {y, h};
        }
    }
    return best;
}

}  // namespace app::wt
