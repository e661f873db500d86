// The leaf display objects: their makers, boxes and hit shapes.
#include <algorithm>
#include <cmath>

#include "engine/scene/display.h"
#include "engine/render/text_layout.h"

namespace engine {
namespace {

// Each hit test maps the content point into the object's own coordinates with contentToLocal and
// compares it with geometry there, so no shape handles rotation, scale or ancestors itself. Boxes
// are worked out from the current fields on every call, so a changed size or anchor counts from
// the next call. Objects returned by the makers have no parent until a group inserts them.
double distanceToSegment(Point p, Point a, Point b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double lengthSquared = dx * dx + dy * dy;
    double t = lengthSquared > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSquared : 0;
    // Clamping keeps the nearest point on the segment: from (0,0) to (10,0), the point (13,4)
    // gives t = 1.3, cut to 1, so the distance is 5.
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Even-odd point-in-polygon test (a filled closed line is hit inside as well as on its outline).
bool insidePolygon(Point p, const std::vector<Point>& points) {
    bool inside = false;
    // Starting j at the last point includes the closing edge.
    for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
        const Point& a = points[i];
        const Point& b = points[j];
        // The two strict comparisons must differ, which skips horizontal edges (no division by
        // zero) and counts a vertex level with p for just one side.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

}  // namespace

std::shared_ptr<Rect> Rect::make(double w, double h) {
    // The constructor is protected, so std::make_shared can't be used here.
    std::shared_ptr<Rect> rect(new Rect());
    rect->width = w;
    rect->height = h;
    return rect;
}

bool Rect::containsContentPoint(Point content) const { return localBounds().contains(contentToLocal(content)); }

std::shared_ptr<RoundedRect> RoundedRect::make(double w, double h, double radius) {
    std::shared_ptr<RoundedRect> rect(new RoundedRect());
    rect->width = w;
    rect->height = h;
    rect->cornerRadius = radius;
    return rect;
}

bool RoundedRect::containsContentPoint(Point content) const {
    const Bounds box = localBounds();
    const Point p = contentToLocal(content);
    if (!box.contains(p)) return false;
    // At most half the shorter side, so the clamps below keep valid ranges: a 100 x 40 box with
    // radius 50 uses 20.
    const double r = std::clamp(cornerRadius, 0.0, std::min(box.width(), box.height()) / 2);
    // Only the four corner squares are cut: there the point must lie within r of the corner's centre.
    const double cx = std::clamp(p.x, box.left + r, box.right - r);
    const double cy = std::clamp(p.y, box.top + r, box.bottom - r);
    // With that box centred on 0,0, the point (45,15) clamps to (30,0), about 21.2 away, and
    // misses.
    return std::hypot(p.x - cx, p.y - cy) <= r;
}

std::shared_ptr<Circle> Circle::make(double radius) {
    std::shared_ptr<Circle> circle(new Circle());
    circle->radius = radius;
    return circle;
}

bool Circle::containsContentPoint(Point content) const {
    const Point p = contentToLocal(content);
    // The anchor shifts the circle, so its centre is rarely assumed to be 0,0: anchor 0,0 and
    // radius 10 put it at (10,10).
    const Point centre = localBounds().center();
    return std::hypot(p.x - centre.x, p.y - centre.y) <= radius;
}

std::shared_ptr<Line> Line::make(std::vector<Point> points) {
    std::shared_ptr<Line> line(new Line());
    line->points = std::move(points);
    return line;
}

Bounds Line::localBounds() const {
    if (points.empty()) return {};
    Bounds box{points[0].x, points[0].y, points[0].x, points[0].y};
    for (const Point& p : points) box = box.united({p.x, p.y, p.x, p.y});
    const double half = strokeWidth / 2;
    // Half the stroke lies outside the points on each side.
    return {box.left - half, box.top - half, box.right + half, box.bottom + half};
}

bool Line::containsContentPoint(Point content) const {
    if (points.empty()) return false;
    const Point p = contentToLocal(content);
    if (closed && fill && points.size() > 2 && insidePolygon(p, points)) return true;
    // Thin lines still get a one-unit band so they can be hit at all.
    const double tolerance = std::max(strokeWidth / 2, 1.0);
    // A single point has no segment for the loop below to test.
    if (points.size() == 1 || dots)
        return std::any_of(points.begin(), points.end(),
                           [&](const Point& q) { return std::hypot(p.x - q.x, p.y - q.y) <= tolerance; });
    for (size_t i = 1; i < points.size(); ++i)
        if (distanceToSegment(p, points[i - 1], points[i]) <= tolerance) return true;
    // The loop leaves out the edge from last point to first.
    return closed && distanceToSegment(p, points.back(), points.front()) <= tolerance;
}

std::shared_ptr<Text> Text::make(const std::string& text, const std::string& font, double size, double width) {
    std::shared_ptr<Text> object(new Text());
    object->text_ = text;
    object->font = font;
    object->size = size;
    object->width = width;
    return object;
}

Bounds Text::localBounds() const {
    // A clipped box needs only the lines it shows, however long the text.
    const TextExtent extent = height > 0 ? measureShownText(text_, font, size, width, align, height)
                                         : measureText(text_, font, size, width, align);
    // A word too long to wrap can widen the box beyond width.
    const double w = width > 0 ? std::max(width, extent.width) : extent.width;
    const double h = height > 0 ? height : extent.height;
    return anchoredBox(w, h);
}

bool Text::containsContentPoint(Point content) const { return localBounds().contains(contentToLocal(content)); }

std::shared_ptr<Image> Image::make(const std::string& asset, double w, double h) {
    std::shared_ptr<Image> image(new Image());
    image->asset = asset;
    image->width = w;
    image->height = h;
    return image;
}

// The whole box counts, whatever the picture shows there.
bool Image::containsContentPoint(Point content) const { return localBounds().contains(contentToLocal(content)); }

}  // namespace engine
