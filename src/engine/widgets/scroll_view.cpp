/*
 * Turns finger drags, wheel steps and page keys into one offset, which moves a content group up
 * and down inside a clipped frame. make() builds the parts before handing the view out, since the
 * other methods rely on them. Drags reach onTouch from the background's own listener or through
 * takeFocus, when a child hands over its touch; both first record the finger, its starting
 * position and the starting offset. Changes of offset go through scrollTo, which also marks the
 * engine dirty and calls onScroll.
 */
#include "engine/widgets/scroll_view.h"

#include <algorithm>
#include <cmath>

namespace engine {

std::shared_ptr<ScrollView> ScrollView::make(Engine& engine, double width, double height) {
    std::shared_ptr<ScrollView> view(new ScrollView(engine, width, height));
    view->build();
    return view;
}

void ScrollView::build() {
    width_ = std::max(0.0, width_);
    height_ = std::max(0.0, height_);
    // The background catches drags anywhere in the frame, also between and beside the content.
    background_ = newRect(0, 0, width_, height_);
    background_->name = "scrollBackground";
    background_->isHitTestable = true;
    background_->addTouchListener([this](TouchEvent& event) { return onTouch(event); });
    clipper_ = newGroup();
    clipper_->x = -width_ / 2;
    clipper_->y = -height_ / 2;
    clipper_->clip = Bounds{0, 0, width_, height_};
    content_ = clipper_->newGroup();
    content_->name = "scrollContent";
}

double ScrollView::contentHeight() const {
    if (scrollHeight) return std::max(0.0, *scrollHeight);
    const Bounds box = content_->localBounds();
    return box.empty() ? 0.0 : std::max(0.0, box.bottom);
}

void ScrollView::scrollStep(ScrollStep step, double lines) {
    switch (step) {
        case ScrollStep::Lines: scrollTo(scrollY_ + lines * kLineHeight); break;
        // A tenth of the frame stays in view across a page step.
        case ScrollStep::PageUp: scrollTo(scrollY_ - 0.9 * height_); break;
        case ScrollStep::PageDown: scrollTo(scrollY_ + 0.9 * height_); break;
        case ScrollStep::Top: scrollTo(0); break;
        case ScrollStep::Bottom: scrollTo(maxScroll()); break;
    }
}

double ScrollView::maxScroll() const { return std::max(0.0, contentHeight() - height_); }

void ScrollView::scrollTo(double y) {
    // The clamp needs maxScroll() to be at least 0, which it ensures itself. Content 1000 high in
    // a frame of 400 holds y = 700 at 600; NaN or an infinity goes to the top.
    const double held = std::isfinite(y) ? std::clamp(y, 0.0, maxScroll()) : 0.0;
    if (held == scrollY_ && content_->y == -held) return;
    scrollY_ = held;
    content_->y = -held;
    engine_.markDirty();
    if (onScroll) {
        const auto self = shared_from_this();  // the callback may remove the view
        onScroll(scrollY_);
    }
}

void ScrollView::setBackground(std::optional<Color> color) {
    background_->fill = color;
    engine_.markDirty();
}

void ScrollView::takeFocus(const TouchEvent& event) {
    if (removed()) return;
    dragging_ = true;
    dragFinger_ = event.id;
    dragStartY_ = event.yStart;
    dragStartScroll_ = scrollY_;
    engine_.setFocus(background_.get(), event.id);
    // Replaying the current position as a move applies at once the distance covered before the
    // handover.
    onTouch(TouchEvent{TouchPhase::Moved, event.x, event.y, event.xStart, event.yStart, event.id, event.timeMs, background_.get()});
}

bool ScrollView::onTouch(const TouchEvent& event) {
    switch (event.phase) {
        case TouchPhase::Began:
            // A second finger waits while the first still drags (its focus shows it is down).
            if (dragging_ && event.id != dragFinger_ && engine_.focus(dragFinger_) == background_.get()) return true;
            dragging_ = true;
            dragFinger_ = event.id;
            dragStartY_ = event.y;
            dragStartScroll_ = scrollY_;
            engine_.setFocus(background_.get(), event.id);
            return true;
        case TouchPhase::Moved:
            // Moves of other fingers count as handled while a drag runs, but scroll nothing.
            if (!dragging_ || event.id != dragFinger_) return dragging_;
            // The content follows the finger: moving it up scrolls further down.
            scrollTo(dragStartScroll_ - (event.y - dragStartY_));
            return true;
        case TouchPhase::Ended:
        case TouchPhase::Cancelled:
            if (!dragging_ || event.id != dragFinger_) return dragging_;
            dragging_ = false;
            engine_.clearFocus(event.id);
            return true;
    }
    return false;
}

}  // namespace engine
