#include "engine/render/tree_painter.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/render/image_cache.h"
#include "engine/render/text_layout_cache.h"
#include "engine/render/text_lines.h"

namespace engine {
namespace {

// Below this the object has shrunk to nothing; Cairo would also refuse the matrix and stop
// drawing altogether, so such an object is skipped instead.
constexpr double kSmallestDeterminant = 1e-12;

// Multiplies the object's local transform onto cr. False (and cr unchanged) when the result is
// degenerate or not finite.
bool pushTransform(cairo_t* cr, const Affine& local) {
    cairo_matrix_t current, own, combined;
    cairo_get_matrix(cr, &current);
    cairo_matrix_init(&own, local.a, local.b, local.c, local.d, local.e, local.f);
    cairo_matrix_multiply(&combined, &own, &current);
    const double det = combined.xx * combined.yy - combined.yx * combined.xy;
    const bool finite = std::isfinite(combined.x0) && std::isfinite(combined.y0) && std::isfinite(det);
    if (!finite || std::abs(det) < kSmallestDeterminant) return false;
    cairo_set_matrix(cr, &combined);
    return true;
}

void setSource(cairo_t* cr, const Color& color, double alpha) {
    cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a * alpha);
}

// Fills (when filled) and then outlines the current path; the outline straddles the edge.
void fillAndStroke(cairo_t* cr, const DisplayObject& object, double alpha, bool filled = true) {
    if (filled && object.fill) {
        setSource(cr, *object.fill, alpha);
        cairo_fill_preserve(cr);
    }
    if (object.stroke && object.strokeWidth > 0) {
        setSource(cr, *object.stroke, alpha);
        cairo_set_line_width(cr, object.strokeWidth);
        cairo_stroke_preserve(cr);
    }
    cairo_new_path(cr);
}

//   left+r          right-r
//      .--------------.       Each corner is a quarter circle of radius r, clamped to half
//     /                \      the shorter side so that opposite arcs never cross.
//    |                  |
//     \                /
//      '--------------'
void roundedRectPath(cairo_t* cr, const Bounds& box, double radius) {
    const double r = std::clamp(radius, 0.0, std::min(box.width(), box.height()) / 2);
    cairo_new_sub_path(cr);
    cairo_arc(cr, box.right - r, box.top + r, r, -M_PI / 2, 0);
    cairo_arc(cr, box.right - r, box.bottom - r, r, 0, M_PI / 2);
    cairo_arc(cr, box.left + r, box.bottom - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, box.left + r, box.top + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// The box in parent coordinates that object fills with an opaque colour, or nothing: a plain
// rectangle, unturned, fully opaque and filled with an opaque colour.
std::optional<Bounds> opaqueBox(const DisplayObject& object) {
    if (object.kind() != Kind::Rect || !object.isVisible || object.removed() || object.alpha < 1) return std::nullopt;
    if (!object.fill || object.fill->a < 1) return std::nullopt;
    const Affine t = object.localTransform();
    if (t.b != 0 || t.c != 0 || t.a <= 0 || t.d <= 0) return std::nullopt;
    const Bounds box = object.localBounds();
    return Bounds{t.a * box.left + t.e, t.d * box.top + t.f, t.a * box.right + t.e, t.d * box.bottom + t.f};
}

// True when nothing drawn in box (user coordinates), nor anything reaching margin beyond it, can
// fall inside cr's clip: a text far outside a capture's band or the screen is not laid out.
bool outsideClip(cairo_t* cr, const Bounds& box, double margin) {
    double left = 0, top = 0, right = 0, bottom = 0;
    cairo_clip_extents(cr, &left, &top, &right, &bottom);
    return box.right + margin < left || box.left - margin > right || box.bottom + margin < top ||
           box.top - margin > bottom;
}

bool covers(const Bounds& cover, const Bounds& area) {
    return cover.left <= area.left && cover.top <= area.top && cover.right >= area.right && cover.bottom >= area.bottom;
}

// True when child hides all of area (parent coordinates): an opaque rectangle over it, or a
// group, moved but not scaled or turned, with such a rectangle among its own children (a panel
// laid over a whole screen).
bool hidesArea(const DisplayObject& child, const Bounds& area) {
    if (const auto box = opaqueBox(child)) return covers(*box, area);
    if (child.kind() != Kind::Group || !child.isVisible || child.removed() || child.alpha < 1) return false;
    const auto& group = static_cast<const Group&>(child);
    const Affine t = group.localTransform();
    if (group.clip || t.a != 1 || t.b != 0 || t.c != 0 || t.d != 1) return false;
    const Bounds inner{area.left - t.e, area.top - t.f, area.right - t.e, area.bottom - t.f};
    for (const ObjectPtr& grandchild : group.children())
        if (const auto box = opaqueBox(*grandchild); box && covers(*box, inner)) return true;
    return false;
}

}  // namespace

void TreePainter::paint(cairo_t* cr, const DisplayObject& object, double parentAlpha) {
    if (object.isVisible) paintEvenIfHidden(cr, object, parentAlpha);
}

void TreePainter::paintEvenIfHidden(cairo_t* cr, const DisplayObject& object, double parentAlpha) {
    if (object.removed()) return;
    const double alpha = parentAlpha * std::clamp(object.alpha, 0.0, 1.0);
    if (!(alpha > 0)) return;  // also refuses NaN
    cairo_save(cr);
    if (pushTransform(cr, object.localTransform())) {
        switch (object.kind()) {
            case Kind::Group: paintGroup(cr, static_cast<const Group&>(object), alpha); break;
            case Kind::Rect: paintRect(cr, static_cast<const Rect&>(object), alpha); break;
            case Kind::RoundedRect: paintRoundedRect(cr, static_cast<const RoundedRect&>(object), alpha); break;
            case Kind::Circle: paintCircle(cr, static_cast<const Circle&>(object), alpha); break;
            case Kind::Line: paintLine(cr, static_cast<const Line&>(object), alpha); break;
            case Kind::Text: paintText(cr, static_cast<const Text&>(object), alpha); break;
            case Kind::Image: paintImage(cr, static_cast<const Image&>(object), alpha); break;
            case Kind::Widget:
                // Native widgets draw through the display objects they hold, if they are groups.
                if (auto* group = dynamic_cast<const Group*>(&object)) paintGroup(cr, *group, alpha);
                break;
        }
    }
    cairo_restore(cr);
}

void TreePainter::paintGroup(cairo_t* cr, const Group& group, double alpha) {
    if (group.clip) {
        if (group.clip->empty()) return;
        cairo_rectangle(cr, group.clip->left, group.clip->top, group.clip->width(), group.clip->height());
        cairo_clip(cr);
    }
    // What lies beneath a child that hides everything the group can show is never seen: painting
    // starts at the top-most such child.
    const std::vector<ObjectPtr>& children = group.children();
    size_t first = 0;
    if (alpha >= 1) {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
        const Bounds area{x1, y1, x2, y2};
        for (size_t i = children.size(); i-- > 1;)
            if (hidesArea(*children[i], area)) {
                first = i;
                break;
            }
    }
    for (size_t i = first; i < children.size(); ++i) paint(cr, *children[i], alpha);
}

void TreePainter::paintRect(cairo_t* cr, const Rect& rect, double alpha) {
    const Bounds box = rect.localBounds();
    if (box.empty()) return;
    cairo_rectangle(cr, box.left, box.top, box.width(), box.height());
    fillAndStroke(cr, rect, alpha);
}

void TreePainter::paintRoundedRect(cairo_t* cr, const RoundedRect& rect, double alpha) {
    const Bounds box = rect.localBounds();
    if (box.empty()) return;
    roundedRectPath(cr, box, rect.cornerRadius);
    fillAndStroke(cr, rect, alpha);
}

void TreePainter::paintCircle(cairo_t* cr, const Circle& circle, double alpha) {
    if (!(circle.radius > 0)) return;
    const Point center = circle.localBounds().center();
    cairo_new_sub_path(cr);
    cairo_arc(cr, center.x, center.y, circle.radius, 0, 2 * M_PI);
    fillAndStroke(cr, circle, alpha);
}

void TreePainter::paintLine(cairo_t* cr, const Line& line, double alpha) {
    if (line.dots) {
        // A segment of no length with round caps is a dot: one stroke draws them all.
        for (const Point& p : line.points) {
            cairo_move_to(cr, p.x, p.y);
            cairo_close_path(cr);
        }
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        fillAndStroke(cr, line, alpha, false);
        return;
    }
    if (line.points.size() < 2) return;
    cairo_move_to(cr, line.points[0].x, line.points[0].y);
    for (size_t i = 1; i < line.points.size(); ++i) cairo_line_to(cr, line.points[i].x, line.points[i].y);
    if (line.closed) cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    if (line.coarseAntialias) cairo_set_antialias(cr, CAIRO_ANTIALIAS_FAST);
    // Only a closed polyline is filled: filling an open one would close it silently.
    fillAndStroke(cr, line, alpha, line.closed);
}

void TreePainter::paintText(cairo_t* cr, const Text& text, double alpha) {
    if (text.text().empty()) return;
    const Bounds box = text.localBounds();
    if (box.empty() || outsideClip(cr, box, text.size)) return;
    if (text.height > 0) {
        cairo_rectangle(cr, box.left, box.top, box.width(), box.height());
        cairo_clip(cr);
    }
    setSource(cr, text.fill.value_or(Color{1, 1, 1, 1}), alpha);
    // Edited text and long wrapped text draw only their lines inside the clip, kept line by line.
    if (const TextLines* lines = text.keptLines()) return lines->draw(cr, box.left, box.top);
    if (const TextLines* lines = texts_.linesFor(text)) return lines->draw(cr, box.left, box.top);
    // The layout's origin is the box's top-left corner: Pango aligns the lines within the
    // wrapping width (or the widest line) from there, as measureText measured them.
    PangoLayout* layout = texts_.layoutFor(text);
    cairo_move_to(cr, box.left, box.top);
    pango_cairo_show_layout(cr, layout);
}

void TreePainter::paintImage(cairo_t* cr, const Image& image, double alpha) {
    const Bounds box = image.localBounds();
    if (box.empty() || box.width() <= 0 || box.height() <= 0) return;
    cairo_surface_t* picture = images_.get(image.asset);
    if (!picture) {
        paintMissingImage(cr, box, alpha);
        return;
    }
    const int w = cairo_image_surface_get_width(picture);
    const int h = cairo_image_surface_get_height(picture);
    if (w <= 0 || h <= 0) return;
    // Not turned or mirrored: draw a copy made at the box's pixel size, nearly one to one.
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (m.xy == 0 && m.yx == 0 && m.xx > 0 && m.yy > 0) {
        double x0 = box.left, y0 = box.top, x1 = box.right, y1 = box.bottom;
        cairo_user_to_device(cr, &x0, &y0);
        cairo_user_to_device(cr, &x1, &y1);
        const long pw = std::lround(x1 - x0), ph = std::lround(y1 - y0);
        if (pw >= 1 && ph >= 1 && (pw != w || ph != h)) {
            if (cairo_surface_t* copy = images_.scaled(image.asset, static_cast<int>(pw), static_cast<int>(ph))) {
                cairo_identity_matrix(cr);
                cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
                cairo_clip(cr);
                cairo_translate(cr, x0, y0);
                cairo_scale(cr, (x1 - x0) / pw, (y1 - y0) / ph);
                cairo_set_source_surface(cr, copy, 0, 0);
                cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
                cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
                cairo_paint_with_alpha(cr, alpha);
                return;
            }
        }
    }
    cairo_rectangle(cr, box.left, box.top, box.width(), box.height());
    cairo_clip(cr);
    cairo_translate(cr, box.left, box.top);
    cairo_scale(cr, box.width() / w, box.height() / h);
    cairo_set_source_surface(cr, picture, 0, 0);
    cairo_pattern_t* source = cairo_get_source(cr);
    cairo_pattern_set_filter(source, CAIRO_FILTER_GOOD);
    // Padding keeps the picture's edge pixels sharp instead of fading them into transparency.
    cairo_pattern_set_extend(source, CAIRO_EXTEND_PAD);
    cairo_paint_with_alpha(cr, alpha);
}

void paintMissingImage(cairo_t* cr, const Bounds& box, double alpha) {
    const double line = std::max(1.0, std::min(box.width(), box.height()) * 0.06);
    cairo_rectangle(cr, box.left, box.top, box.width(), box.height());
    cairo_set_source_rgba(cr, 1, 0, 1, alpha);
    cairo_fill(cr);
    cairo_set_source_rgba(cr, 0.25, 0, 0.25, alpha);
    cairo_set_line_width(cr, line);
    cairo_rectangle(cr, box.left + line / 2, box.top + line / 2, box.width() - line, box.height() - line);
    cairo_move_to(cr, box.left, box.top);
    cairo_line_to(cr, box.right, box.bottom);
    cairo_move_to(cr, box.right, box.top);
    cairo_line_to(cr, box.left, box.bottom);
    cairo_stroke(cr);
}

}  // namespace engine
