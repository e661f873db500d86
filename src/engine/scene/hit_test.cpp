#include "engine/scene/hit_test.h"

namespace engine {
namespace {

bool receptive(const DisplayObject& object) {
    return !object.removed() && ((object.isVisible && object.alpha > 0) || object.isHitTestable);
}

// For a walk that starts below the top of the tree: the groups above must let the point through.
bool ancestorsLetThrough(const DisplayObject& object, Point content) {
    for (const Group* p = object.parent(); p; p = p->parent()) {
        if (!receptive(*p)) return false;
        if (p->clip && !p->clip->contains(p->contentToLocal(content))) return false;
    }
    return true;
}

// Returns whether object (or, for a group, anything in it) is hit; collects the wanted ones.
bool visit(DisplayObject& object, Point content, const std::function<bool(const DisplayObject&)>& wanted,
           std::vector<ObjectPtr>& hits) {
    if (!receptive(object)) return false;
    bool hit = false;
    if (auto* group = dynamic_cast<Group*>(&object)) {
        if (group->clip && !group->clip->contains(group->contentToLocal(content))) return false;
        // Top-most child first, so that hits come out in reverse drawing order.
        const std::vector<ObjectPtr>& children = group->children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            hit = visit(**it, content, wanted, hits) || hit;
    } else {
        hit = object.containsContentPoint(content);
    }
    if (hit && wanted(object))
        if (ObjectPtr handle = object.weak_from_this().lock()) hits.push_back(std::move(handle));
    return hit;
}

}  // namespace

std::vector<ObjectPtr> objectsHitAt(DisplayObject& root, Point content,
                                    const std::function<bool(const DisplayObject&)>& wanted) {
    std::vector<ObjectPtr> hits;
    if (ancestorsLetThrough(root, content)) visit(root, content, wanted, hits);
    return hits;
}

}  // namespace engine
