#pragma once
// Points, boxes, colours and 2D affine transforms, in content units.
#include <algorithm>
#include <cmath>

namespace engine {

struct Point {
    double x = 0, y = 0;
};

// Axis-aligned box; empty when width or height is negative (the default).
struct Bounds {
    double left = 0, top = 0, right = -1, bottom = -1;
    bool empty() const { return right < left || bottom < top; }
    double width() const { return right - left; }
    double height() const { return bottom - top; }
    Point center() const { return {(left + right) / 2, (top + bottom) / 2}; }
    bool contains(Point p) const { return !empty() && p.x >= left && p.x <= right && p.y >= top && p.y <= bottom; }
    Bounds united(const Bounds& o) const {
        if (empty()) return o;
        if (o.empty()) return *this;
        return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right), std::max(bottom, o.bottom)};
    }
};

// Colour with components 0..1.
struct Color {
    double r = 1, g = 1, b = 1, a = 1;
    static Color rgb255(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0, 1}; }
    static Color grey(double v) { return {v, v, v, 1}; }
    bool operator==(const Color&) const = default;
};

// x' = a*x + c*y + e ; y' = b*x + d*y + f (Cairo's matrix layout).
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

    static Affine translate(double tx, double ty) { return {1, 0, 0, 1, tx, ty}; }
    static Affine scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static Affine rotateDegrees(double degrees) {
        const double r = degrees * M_PI / 180.0;
        return {std::cos(r), std::sin(r), -std::sin(r), std::cos(r), 0, 0};
    }
    // (this * o)(p) = this(o(p)).
    Affine operator*(const Affine& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.e + c * o.f + e, b * o.e + d * o.f + f};
    }
    Point apply(Point p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
    // The inverse, or the identity when the transform is degenerate (scale 0).
    Affine inverted() const {
        const double det = a * d - b * c;
        if (std::abs(det) < 1e-12) return {};
        return {d / det, -b / det, -c / det, a / det, (c * f - d * e) / det, (b * e - a * f) / det};
    }
    // Bounding box of a transformed box.
    Bounds apply(const Bounds& box) const {
        if (box.empty()) return box;
        const Point corners[4] = {apply(Point{box.left, box.top}), apply(Point{box.right, box.top}),
                                  apply(Point{box.right, box.bottom}), apply(Point{box.left, box.bottom})};
        Bounds out{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
        for (const Point& p : corners) {
            out.left = std::min(out.left, p.x);
            out.top = std::min(out.top, p.y);
            out.right = std::max(out.right, p.x);
            out.bottom = std::max(out.bottom, p.y);
        }
        return out;
    }
};

}  // namespace engine
