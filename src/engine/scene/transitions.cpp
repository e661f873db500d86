/*
 * Moves numeric properties of display objects over time. to() files a record with the target
 * values and the moment the move begins; step() works out how far each due record has come, writes
 * the interpolated values into its object and drops the finished ones. Records hold their objects
 * weakly, so a transition does not keep its object alive.
 */
#include "engine/scene/transitions.h"

#include <algorithm>
#include <array>

namespace engine {
namespace {

// The order must match the list that to() assigns to Active::to, since both arrays are indexed by
// these numbers.
enum Property { X, Y, Alpha, XScale, YScale, Rotation, PropertyCount };

double& propertyOf(DisplayObject& object, int property) {
    switch (property) {
        case X: return object.x;
        case Y: return object.y;
        case Alpha: return object.alpha;
        case XScale: return object.xScale;
        case YScale: return object.yScale;
        default: return object.rotation;
    }
}

// Turns the elapsed fraction t into progress. InOutQuad gives 0.125 at t = 0.25 and 0.875 at 0.75;
// OutQuad gives 0.75 at 0.5.
double eased(Easing easing, double t) {
    switch (easing) {
        case Easing::Linear: return t;
        case Easing::OutQuad: return 1 - (1 - t) * (1 - t);
        case Easing::InOutQuad: return t < 0.5 ? 2 * t * t : 1 - (2 - 2 * t) * (2 - 2 * t) / 2;
    }
    return t;
}

}  // namespace

struct Transitions::Active {
    TransitionId id = 0;
    std::weak_ptr<DisplayObject> target;
    int64_t startMs = 0;  // when the delay has passed
    TransitionParams params;
    bool started = false;
    // An empty entry in to leaves that property alone; step() fills from for the other entries.
    std::array<std::optional<double>, PropertyCount> from{}, to{};
};

TransitionId Transitions::to(const ObjectPtr& object, TransitionParams params) {
    const TransitionId id = nextId_++;
    if (!object || object->removed()) return id;  // nothing to move, never completes
    auto active = std::make_shared<Active>();
    active->id = id;
    active->target = object;
    active->startMs = clock_.nowMs() + std::max<int64_t>(params.delayMs, 0);
    active->to = {params.x, params.y, params.alpha, params.xScale, params.yScale, params.rotation};
    active->params = std::move(params);
    active_.push_back(std::move(active));
    return id;
}

void Transitions::cancel(TransitionId id) {
    std::erase_if(active_, [id](const auto& a) { return a->id == id; });
}

void Transitions::cancelAll(const DisplayObject* object) {
    std::erase_if(active_, [object](const auto& a) {
        const ObjectPtr target = a->target.lock();
        return !target || target.get() == object;
    });
}

std::vector<std::function<void()>> Transitions::step() {
    const int64_t now = clock_.nowMs();
    std::vector<std::function<void()>> completions;
    std::erase_if(active_, [&](const std::shared_ptr<Active>& a) {
        const ObjectPtr target = a->target.lock();
        if (!target || target->removed()) return true;  // stops silently
        if (now < a->startMs) return false;
        if (!a->started) {
            // Start values are read when the move begins, after its delay.
            for (int p = 0; p < PropertyCount; ++p)
                if (a->to[p]) a->from[p] = propertyOf(*target, p);
            a->started = true;
        }
        const int64_t duration = a->params.timeMs;
        // A duration of zero or less jumps to the end without dividing by it; 125 ms into 500 ms
        // gives 0.25.
        const double t = duration <= 0 ? 1.0 : std::min(1.0, static_cast<double>(now - a->startMs) / duration);
        const double k = eased(a->params.easing, t);
        // The last step assigns the target itself, so rounding cannot leave the property slightly
        // off.
        for (int p = 0; p < PropertyCount; ++p)
            if (a->to[p]) propertyOf(*target, p) = t >= 1 ? *a->to[p] : *a->from[p] + (*a->to[p] - *a->from[p]) * k;
        if (t < 1) return false;
        // Handed to the caller, so that a callback using to() or cancel() cannot change active_
        // while erase_if walks it.
        if (a->params.onComplete) completions.push_back(std::move(a->params.onComplete));
        return true;
    });
    return completions;
}

}  // namespace engine
