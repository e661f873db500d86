/*
 * Keeps a tree of display objects in which a group holds its children by shared pointer and each
 * child points back with a plain parent_. Inserting, detaching, removing and destroying a group
 * all update both sides, so the raw pointer does not outlive the parent. Detaching leaves an
 * object free to join another group, while removal is final: it runs down the whole subtree, and
 * insertAt refuses a removed object. Positions, bounds and visibility are worked out on demand by
 * walking the parent chain or the children, so nothing has to be refreshed after a change.
 */
#include "engine/scene/display.h"

#include <algorithm>
#include <atomic>
#include <cassert>

namespace engine {
namespace {

template <typename List>
void eraseListener(List& list, ListenerId id) {
    list.erase(std::remove_if(list.begin(), list.end(), [id](const auto& entry) { return entry.first == id; }),
               list.end());
}

}  // namespace

ListenerId newListenerId() {
    // Ids start at 1 and are shared by touch and tap listeners, which lets one id be looked up in
    // both lists.
    static std::atomic<ListenerId> next{1};
    return next++;
}

const char* kindName(Kind kind) {
    switch (kind) {
        case Kind::Group: return "group";
        case Kind::Rect: return "rect";
        case Kind::RoundedRect: return "roundedrect";
        case Kind::Circle: return "circle";
        case Kind::Line: return "line";
        case Kind::Text: return "text";
        case Kind::Image: return "image";
        case Kind::Widget: return "widget";
    }
    return "unknown";
}

// ---- DisplayObject -------------------------------------------------------------------------

namespace {
// The last serial given out: the first object gets 1, and newestSerial() is 0 before that.
std::atomic<uint64_t> objectsMade{0};
}  // namespace

uint64_t DisplayObject::nextSerial() { return ++objectsMade; }
uint64_t DisplayObject::newestSerial() { return objectsMade.load(); }

DisplayObject::~DisplayObject() = default;

void DisplayObject::removeSelf() {
    if (removed_) return;
    // The parent may hold the only reference; keep this object alive until we are done.
    const ObjectPtr keepAlive = weak_from_this().lock();
    // Detaching comes first because markRemoved clears parent_, after which the parent's list
    // could no longer be reached.
    if (parent_) parent_->detach(this);
    markRemoved();
}

// Does not take the object out of its parent's list; callers unlink it first. Descendants are
// marked before this object's own onRemoved runs.
void DisplayObject::markRemoved() {
    removed_ = true;
    parent_ = nullptr;
    // Listeners often capture handles to their own objects; dropping them breaks such cycles.
    touchListeners_.clear();
    tapListeners_.clear();
    if (auto* group = dynamic_cast<Group*>(this)) {
        std::vector<ObjectPtr> children;
        // The list is emptied before any child is marked, so an onRemoved hook finds the group
        // already without children.
        children.swap(group->children_);
        for (const auto& child : children) child->markRemoved();
    }
    onRemoved();
}

void DisplayObject::toFront() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    const auto it = std::find_if(siblings.begin(), siblings.end(), [this](const ObjectPtr& o) { return o.get() == this; });
    // The last child is drawn on top. Rotating keeps the others in order: moving B in A B C D
    // gives A C D B.
    if (it != siblings.end()) std::rotate(it, it + 1, siblings.end());
}

void DisplayObject::toBack() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    const auto it = std::find_if(siblings.begin(), siblings.end(), [this](const ObjectPtr& o) { return o.get() == this; });
    if (it != siblings.end()) std::rotate(siblings.begin(), it, it + 1);
}

ListenerId DisplayObject::addTouchListener(TouchListener listener) {
    const ListenerId id = newListenerId();
    // A removed object still returns a fresh id but stores nothing, so hasListener is false for
    // it.
    if (!removed_) touchListeners_.emplace_back(id, std::move(listener));
    return id;
}

ListenerId DisplayObject::addTapListener(TapListener listener) {
    const ListenerId id = newListenerId();
    if (!removed_) tapListeners_.emplace_back(id, std::move(listener));
    return id;
}

void DisplayObject::removeListener(ListenerId id) {
    eraseListener(touchListeners_, id);
    eraseListener(tapListeners_, id);
}

bool DisplayObject::hasListener(ListenerId id) const {
    const auto matches = [id](const auto& entry) { return entry.first == id; };
    return std::any_of(touchListeners_.begin(), touchListeners_.end(), matches) ||
           std::any_of(tapListeners_.begin(), tapListeners_.end(), matches);
}

Affine DisplayObject::localTransform() const {
    // The rightmost step applies first: scale, then turn, then move. Without rotation, a point at
    // 3 with xScale 2 and x 10 lands at 16, not 26.
    return Affine::translate(x, y) * Affine::rotateDegrees(rotation) * Affine::scale(xScale, yScale);
}

Affine DisplayObject::contentTransform() const {
    Affine transform = localTransform();
    for (const Group* p = parent_; p; p = p->parent_) transform = p->localTransform() * transform;
    return transform;
}

Bounds DisplayObject::contentBounds() const { return contentTransform().apply(localBounds()); }

Point DisplayObject::contentToLocal(Point content) const { return contentTransform().inverted().apply(content); }

Point DisplayObject::localToContent(Point local) const { return contentTransform().apply(local); }

// An object with no parent counts as shown if its own flags allow it; being attached to a
// particular root is not checked.
bool DisplayObject::isShown() const {
    for (const DisplayObject* o = this; o; o = o->parent_) {
        if (o->removed_ || !o->isVisible || o->alpha <= 0) return false;
    }
    return true;
}

// Testing in local coordinates makes a turned object respond within its turned box, not the larger
// upright box around it.
bool DisplayObject::containsContentPoint(Point content) const {
    return localBounds().contains(contentToLocal(content));
}

// The anchor is the fraction of the box that sits at the local origin: 0.5 and 0.5 on 100 by 40
// give -50..50 and -20..20.
Bounds DisplayObject::anchoredBox(double w, double h) const {
    return {-anchorX * w, -anchorY * h, (1 - anchorX) * w, (1 - anchorY) * h};
}

// ---- Group ---------------------------------------------------------------------------------

std::shared_ptr<Group> Group::make(Group* parent) {
    std::shared_ptr<Group> group(new Group());
    if (parent) parent->insert(group);
    return group;
}

// Surviving children are not marked removed, so they can still be inserted elsewhere.
Group::~Group() {
    // Children that outlive their group through a handle must not point back at it.
    for (const auto& child : children_) child->parent_ = nullptr;
}

Bounds Group::localBounds() const {
    Bounds box;
    for (const auto& child : children_) {
        if (!child->isVisible || child->alpha <= 0) continue;
        Bounds childBox = child->localTransform().apply(child->localBounds());
        if (clip && !childBox.empty()) {
            // With a clip of 20..60, a child spanning 0..100 counts as 20..60, while one at
            // 80..100 ends up with left 80 beyond right 60.
            childBox = {std::max(childBox.left, clip->left), std::max(childBox.top, clip->top),
                        std::min(childBox.right, clip->right), std::min(childBox.bottom, clip->bottom)};
            if (childBox.empty()) continue;  // scrolled out of sight
        }
        box = box.united(childBox);
    }
    return box;
}

bool Group::insert(const ObjectPtr& child) { return insertAt(children_.size(), child); }

bool Group::insertAt(size_t index, const ObjectPtr& child) {
    if (!child || child->removed() || removed()) return false;
    // The walk starts at this group, so inserting it into itself is ruled out too; a cycle would
    // make the parent walks endless.
    for (const DisplayObject* p = this; p; p = p->parent_) assert(p != child.get() && "a group cannot hold its ancestor");
    const ObjectPtr keepAlive = child;
    if (child->parent_) child->parent_->detach(child.get());
    // Clamped after detaching, since a move within the same group shortens the list. Inserting A
    // again in A B C passes 3, but only B C remain, so it goes in at 2.
    index = std::min(index, children_.size());
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), child);
    child->parent_ = this;
    return true;
}

// Children are removed for good, not merely detached, even if a handle elsewhere keeps them alive.
void Group::clear() {
    std::vector<ObjectPtr> children;
    children.swap(children_);
    for (const auto& child : children) child->markRemoved();
}

// The caller must hold a reference to child: erasing the entry may drop the group's, and parent_
// is written afterwards.
void Group::detach(DisplayObject* child) {
    const auto it = std::find_if(children_.begin(), children_.end(), [child](const ObjectPtr& o) { return o.get() == child; });
    if (it != children_.end()) children_.erase(it);
    child->parent_ = nullptr;
}

// If the group is already removed the insert is refused, and the object comes back without a
// parent.
template <typename T>
static std::shared_ptr<T> placed(Group& group, std::shared_ptr<T> object, double x, double y) {
    object->x = x;
    object->y = y;
    group.insert(object);
    return object;
}

std::shared_ptr<Rect> Group::newRect(double x, double y, double w, double h) { return placed(*this, Rect::make(w, h), x, y); }

std::shared_ptr<RoundedRect> Group::newRoundedRect(double x, double y, double w, double h, double radius) {
    return placed(*this, RoundedRect::make(w, h, radius), x, y);
}

std::shared_ptr<Circle> Group::newCircle(double x, double y, double radius) {
    return placed(*this, Circle::make(radius), x, y);
}

std::shared_ptr<Line> Group::newLine(std::vector<Point> points) {
    // Placed at 0,0 so that the points read directly as the group's coordinates.
    return placed(*this, Line::make(std::move(points)), 0, 0);
}

std::shared_ptr<Text> Group::newText(const std::string& text, double x, double y, const std::string& font, double size,
                                     double width) {
    return placed(*this, Text::make(text, font, size, width), x, y);
}

std::shared_ptr<Image> Group::newImage(const std::string& asset, double x, double y, double w, double h) {
    return placed(*this, Image::make(asset, w, h), x, y);
}

std::shared_ptr<Group> Group::newGroup() { return make(this); }

// ---- Walk ----------------------------------------------------------------------------------

void forEachInDrawingOrder(const DisplayObject& root, const std::function<void(const DisplayObject&)>& visit) {
    visit(root);
    if (const auto* group = dynamic_cast<const Group*>(&root)) {
        // A copy: the visitor may change the tree.
        const std::vector<ObjectPtr> children = group->children();
        // The copy still holds siblings that an earlier visit removed, hence the check. Hidden
        // objects are visited too.
        for (const auto& child : children)
            if (!child->removed()) forEachInDrawingOrder(*child, visit);
    }
}

}  // namespace engine
