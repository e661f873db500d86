#pragma once
// One finger that is down: where and when it went down and what has the focus of its touches.
// Private to the engine's sources.
#include <memory>

#include "engine/engine.h"

namespace engine {

struct Engine::Finger {
    int id = 0;
    Point start;
    int64_t startMs = 0;
    double farthest = 0;       // greatest distance from start so far, content units
    bool sawBegin = false;     // a finger first seen moving or lifting never taps
    uint64_t newestObject = 0; // serial of the newest object when it went down; later ones it never reaches
    std::weak_ptr<DisplayObject> focus;
};

}  // namespace engine
