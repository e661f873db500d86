/*
 * Draws the spinner as a group on the stage and turns it with a chain of one-shot timers:
 * setActive(true) builds the group and starts the first, and each turn() moves the wheel one spoke
 * and starts the next. Others may remove the group from the stage, so holding group_ is not enough
 * to count as showing; removed() is asked as well.
 */
#include "engine/widgets/busy_indicator.h"

#include <cmath>

namespace engine {
namespace {

constexpr double kPlateSize = 180;
constexpr double kSpokeInner = 28, kSpokeLength = 40, kSpokeWidth = 12;

}  // namespace

BusyIndicator::~BusyIndicator() { setActive(false); }

void BusyIndicator::setActive(bool on) {
    if (!on) {
        if (timer_) engine_.timers().cancel(timer_);
        timer_ = 0;
        if (group_) group_->removeSelf();
        group_.reset();
        wheel_.reset();
        engine_.markDirty();
        return;
    }
    // Already showing: raised above whatever was added since, with its running timer left alone.
    if (group_ && !group_->removed()) {
        group_->toFront();
        return;
    }
    const ScreenMetrics& m = engine_.metrics();
    group_ = engine_.stage().newGroup();
    group_->name = "busyIndicator";
    // A see-through cover over the whole visible area holds touches and taps off.
    auto cover = group_->newRect(m.halfW, m.halfH, m.FULLWID + 2, m.FULLHGT + 2);
    cover->isHitTestable = true;
    cover->addTouchListener([](TouchEvent&) { return true; });
    cover->addTapListener([](TapEvent&) { return true; });
    auto plate = group_->newRoundedRect(m.halfW, m.halfH, kPlateSize, kPlateSize, 28);
    plate->fill = Color{0, 0, 0, 0.55};
    wheel_ = group_->newGroup();
    wheel_->x = m.halfW;
    wheel_->y = m.halfH;
    // Spokes fade behind the leading one, so that turning the wheel reads as motion.
    for (int i = 0; i < kSpokes; ++i) {
        const double angle = 360.0 * i / kSpokes;
        auto spoke = wheel_->newRoundedRect(0, 0, kSpokeWidth, kSpokeLength, kSpokeWidth / 2);
        const double radians = angle * M_PI / 180;
        // Distance from the hub to a spoke's middle: 28 + 20 = 48. With 12 spokes, i = 3 gives 90
        // degrees and lands at (48, 0), right of the hub.
        const double middle = kSpokeInner + kSpokeLength / 2;
        spoke->x = middle * std::sin(radians);
        spoke->y = -middle * std::cos(radians);
        spoke->rotation = angle;
        // Opacity rises from 0.3125 at i = 0 to 1 at i = 11.
        spoke->fill = Color{1, 1, 1, 0.25 + 0.75 * (i + 1) / kSpokes};
    }
    step_ = 0;
    engine_.markDirty();
    timer_ = engine_.performWithDelay(kStepMs, [this] { turn(); });
}

void BusyIndicator::turn() {
    timer_ = 0;
    if (!group_ || group_->removed()) {
        // Removed by someone else (a scene cleared the stage): off.
        group_.reset();
        wheel_.reset();
        return;
    }
    step_ = (step_ + 1) % kSpokes;
    wheel_->rotation = 360.0 * step_ / kSpokes;
    group_->toFront();
    engine_.markDirty();
    timer_ = engine_.performWithDelay(kStepMs, [this] { turn(); });
}

}  // namespace engine
