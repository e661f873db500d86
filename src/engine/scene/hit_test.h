#pragma once
// Which objects a finger at a content point touches.
#include <functional>
#include <vector>

#include "engine/scene/display.h"

namespace engine {

// The objects hit at a content point that `wanted` accepts, top-most first: reverse drawing
// order, so children come before their group. A shape is hit when it contains the point, lies
// inside the clip of every clipped group above it, and it and each ancestor are shown or
// isHitTestable. A group is hit when one of its descendants is. Removed objects are never hit.
std::vector<ObjectPtr> objectsHitAt(DisplayObject& root, Point content,
                                    const std::function<bool(const DisplayObject&)>& wanted);

}  // namespace engine
