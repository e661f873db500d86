#pragma once
// The display tree: groups and shapes in content units (the 1080 x 1920 portrait canvas).
//
// Objects are shared: a group owns its children, and callers may keep a handle (shared_ptr)
// to any object. Removing an object takes it and its children off the tree for good: it is never
// drawn or hit again, and its handle stays valid but reports removed().
//
// Position: (x, y) is where the object's anchor point sits in its parent's coordinates. The
// anchor (anchorX, anchorY, each 0..1, default 0.5) is a point of the object's own box: 0,0 its
// top-left corner, 1,1 its bottom-right. Groups have no box of their own: their origin is at
// (x, y) and their anchor is ignored. Lines take their points as given, relative to (x, y).
// Rotation is in degrees clockwise about the anchor point; scale multiplies about it too.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/events.h"
#include "engine/scene/geometry.h"

namespace engine {

enum class Kind { Group, Rect, RoundedRect, Circle, Line, Text, Image, Widget };
const char* kindName(Kind kind);  // "group", "rect", "roundedrect", "circle", "line", "text", "image", "widget"

class Group;
class TextLines;

using ListenerId = uint64_t;
// Listener ids are unique in the process, across objects and the engine's own listeners.
ListenerId newListenerId();
// Returns true when it handled the event: dispatch then stops.
using TouchListener = std::function<bool(TouchEvent&)>;
using TapListener = std::function<bool(TapEvent&)>;

class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
public:
    virtual ~DisplayObject();
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;

    virtual Kind kind() const = 0;

    // Transform and look.
    double x = 0, y = 0;
    double anchorX = 0.5, anchorY = 0.5;
    double rotation = 0;           // degrees, clockwise
    double xScale = 1, yScale = 1;
    double alpha = 1;              // 0..1, multiplied down the tree
    bool isVisible = true;
    // An invisible object (isVisible false or alpha 0) still receives touches when this is set.
    bool isHitTestable = false;
    std::optional<Color> fill;     // none: not filled
    std::optional<Color> stroke;   // none: no outline
    double strokeWidth = 0;        // content units
    std::string name;              // for scripts and tests; need not be unique

    Group* parent() const { return parent_; }
    bool removed() const { return removed_; }
    // Objects are numbered in the order they are made, from 1. A touch reaches only objects made
    // before it began: an overlay opened by a touch ends that touch.
    uint64_t serial() const { return serial_; }
    // The number of the newest object made so far (0 before the first).
    static uint64_t newestSerial();
    // Takes this object (and its children) off the tree for good. Safe to call twice.
    void removeSelf();
    // Moves this object to the top (or bottom) of its parent's drawing order.
    void toFront();
    void toBack();

    ListenerId addTouchListener(TouchListener listener);
    ListenerId addTapListener(TapListener listener);
    void removeListener(ListenerId id);
    // Is this touch or tap listener still registered? (Dispatch skips listeners removed meanwhile.)
    bool hasListener(ListenerId id) const;
    bool hasListeners() const { return !touchListeners_.empty() || !tapListeners_.empty(); }

    // The object's own box in local coordinates, before its transform: for shapes
    // (-anchorX*w, -anchorY*h, w, h); for groups the union of visible children (in the group's
    // coordinates); empty when there is nothing.
    virtual Bounds localBounds() const = 0;
    // Axis-aligned bounds on the content canvas.
    Bounds contentBounds() const;
    // Local-to-content transform, all ancestors included.
    Affine contentTransform() const;
    // Local-to-parent transform of this object alone.
    Affine localTransform() const;
    Point contentToLocal(Point content) const;
    Point localToContent(Point local) const;
    // True when this object and every ancestor are visible (isVisible, alpha > 0) and none is removed.
    bool isShown() const;
    // Does this object's own shape contain the content point? Groups: never (they are hit through
    // their children).
    virtual bool containsContentPoint(Point content) const;

    // What a mouse wheel or a scrolling key asks of the view it reaches.
    enum class ScrollStep { Lines, PageUp, PageDown, Top, Bottom };
    // True for a scrolling view, which moves its content by scrollStep (`lines` wheel notches,
    // positive down, for Lines) within its bounds; anything else ignores the step.
    virtual bool scrolls() const { return false; }
    virtual void scrollStep(ScrollStep step, double lines = 0) {
        (void)step;
        (void)lines;
    }

    // Used by dispatch; not for screens.
    const std::vector<std::pair<ListenerId, TouchListener>>& touchListeners() const { return touchListeners_; }
    const std::vector<std::pair<ListenerId, TapListener>>& tapListeners() const { return tapListeners_; }

protected:
    DisplayObject() = default;
    // Box of width w and height h placed by the anchor.
    Bounds anchoredBox(double w, double h) const;
    // Called once when the object is removed for good (widgets release native resources here).
    virtual void onRemoved() {}

private:
    friend class Group;
    void markRemoved();
    static uint64_t nextSerial();
    Group* parent_ = nullptr;
    bool removed_ = false;
    const uint64_t serial_ = nextSerial();
    std::vector<std::pair<ListenerId, TouchListener>> touchListeners_;
    std::vector<std::pair<ListenerId, TapListener>> tapListeners_;
};

using ObjectPtr = std::shared_ptr<DisplayObject>;

class Group : public DisplayObject {
public:
    static std::shared_ptr<Group> make(Group* parent = nullptr);
    ~Group() override;
    Kind kind() const override { return Kind::Group; }
    Bounds localBounds() const override;
    bool containsContentPoint(Point) const override { return false; }

    // Adds (or moves) child to the top of this group. A removed child is refused (logs nothing,
    // returns false). Adding an ancestor of this group is a programmer error (asserts).
    bool insert(const ObjectPtr& child);
    bool insertAt(size_t index, const ObjectPtr& child);
    const std::vector<ObjectPtr>& children() const { return children_; }
    size_t numChildren() const { return children_.size(); }
    // Removes every child for good.
    void clear();

    // When set, children are drawn and hit only inside this box (group coordinates): scroll views.
    std::optional<Bounds> clip;

    // Makers that create an object and insert it into this group.
    std::shared_ptr<class Rect> newRect(double x, double y, double w, double h);
    std::shared_ptr<class RoundedRect> newRoundedRect(double x, double y, double w, double h, double radius);
    std::shared_ptr<class Circle> newCircle(double x, double y, double radius);
    std::shared_ptr<class Line> newLine(std::vector<Point> points);
    std::shared_ptr<class Text> newText(const std::string& text, double x, double y, const std::string& font,
                                        double size, double width = 0);
    std::shared_ptr<class Image> newImage(const std::string& asset, double x, double y, double w, double h);
    std::shared_ptr<Group> newGroup();

protected:
    Group() = default;

private:
    friend class DisplayObject;
    void detach(DisplayObject* child);
    std::vector<ObjectPtr> children_;
};

using GroupPtr = std::shared_ptr<Group>;

class Rect : public DisplayObject {
public:
    static std::shared_ptr<Rect> make(double w, double h);
    Kind kind() const override { return Kind::Rect; }
    Bounds localBounds() const override { return anchoredBox(width, height); }
    bool containsContentPoint(Point content) const override;
    double width = 0, height = 0;
protected:
    Rect() = default;
};

class RoundedRect : public Rect {
public:
    static std::shared_ptr<RoundedRect> make(double w, double h, double radius);
    Kind kind() const override { return Kind::RoundedRect; }
    bool containsContentPoint(Point content) const override;  // corners cut round
    double cornerRadius = 0;
protected:
    RoundedRect() = default;
};

class Circle : public DisplayObject {
public:
    static std::shared_ptr<Circle> make(double radius);
    Kind kind() const override { return Kind::Circle; }
    Bounds localBounds() const override { return anchoredBox(2 * radius, 2 * radius); }
    bool containsContentPoint(Point content) const override;
    double radius = 0;
protected:
    Circle() = default;
};

// A polyline (open unless closed). Its points are relative to (x, y); the anchor is ignored.
class Line : public DisplayObject {
public:
    static std::shared_ptr<Line> make(std::vector<Point> points);
    Kind kind() const override { return Kind::Line; }
    Bounds localBounds() const override;
    // Near the line (half the stroke width, at least 1 unit); inside it too when closed and filled.
    bool containsContentPoint(Point content) const override;
    void append(Point p) { points.push_back(p); }
    std::vector<Point> points;
    bool closed = false;
    // Edges smoothed on a coarser grid: a long zigzag polyline (a graph's data) draws about twice
    // as fast and looks the same at stroke widths of 4 and more.
    bool coarseAntialias = false;
    // Each point a round dot as wide as the stroke and nothing between them (a scatter of points).
    bool dots = false;
protected:
    Line() = default;
};

enum class TextAlign { Left, Center, Right };

// Text laid out with Pango. With width 0 it is one line (line breaks still break it); with a
// width it wraps at that width. Its box is the laid-out size (at least width wide when width > 0).
class Text : public DisplayObject {
public:
    static std::shared_ptr<Text> make(const std::string& text, const std::string& font, double size, double width = 0);
    Kind kind() const override { return Kind::Text; }
    Bounds localBounds() const override;
    bool containsContentPoint(Point content) const override;

    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }
    std::string font = "Roboto-Regular";  // "Roboto-Regular", "Roboto-Bold", or a system family
    double size = 40;                     // content units (font size)
    double width = 0;                     // wrapping width; 0 = no wrapping
    double height = 0;                    // when > 0, the box is this tall and the text is clipped
    TextAlign align = TextAlign::Left;
    // Text is filled with fill (default white when no fill is set).

    // A text kept laid out line by line (edited text) is drawn from its lines; nothing for others.
    virtual const TextLines* keptLines() const { return nullptr; }
protected:
    Text() = default;
private:
    std::string text_;
};

// A picture from assets/, by its relative name ("common/pics/exit.png"), drawn scaled to w x h.
// A missing asset draws a visible placeholder and is logged once.
class Image : public DisplayObject {
public:
    static std::shared_ptr<Image> make(const std::string& asset, double w, double h);
    Kind kind() const override { return Kind::Image; }
    Bounds localBounds() const override { return anchoredBox(width, height); }
    bool containsContentPoint(Point content) const override;
    std::string asset;
    double width = 0, height = 0;
protected:
    Image() = default;
};

// Depth-first walk in drawing order (parents before children, earlier siblings first).
void forEachInDrawingOrder(const DisplayObject& root, const std::function<void(const DisplayObject&)>& visit);

}  // namespace engine
