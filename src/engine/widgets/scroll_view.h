#pragma once
// A vertically scrolling view: content clipped to a frame and dragged up and down by a finger,
// never past its ends.
//
//   frame (width x height), centred on the view's origin
//   +---------------------+  <- content y = scrollY() shows here
//   | content ...         |
//   +---------------------+  <- content y = scrollY() + height
//
// Content coordinates start at the frame's top-left corner: a child at (0, 0) of content()
// sits in the top-left corner while the view is at its top.
#include <functional>
#include <memory>
#include <optional>

#include "engine/engine.h"

namespace engine {

class ScrollView : public Group {
public:
    // width x height content units.
    static std::shared_ptr<ScrollView> make(Engine& engine, double width, double height);

    // Put the scrolled objects here.
    Group& content() { return *content_; }
    double width() const { return width_; }
    double height() const { return height_; }

    // How far the content is scrolled: 0 at the top, maxScroll() at the bottom (content units).
    double scrollY() const { return scrollY_; }
    double maxScroll() const;
    // Scrolls to y, held within 0..maxScroll().
    void scrollTo(double y);
    // The content's height: scrollHeight when set, else the bottom of what content() holds.
    double contentHeight() const;
    std::optional<double> scrollHeight;

    // Fills the frame behind the content; none leaves it see-through (it still takes drags).
    void setBackground(std::optional<Color> color);
    // Called after every change of scrollY() with the new value.
    std::function<void(double scrollY)> onScroll;

    // For a child whose own touch listener handles touches (a button): call it from that
    // listener, with the event, when the finger has moved far enough to mean a drag; the view
    // then takes the rest of the touch as if it had begun with it.
    void takeFocus(const TouchEvent& event);

    // The wheel moves the content kLineHeight units a notch, the page keys most of a frame.
    static constexpr double kLineHeight = 120;
    bool scrolls() const override { return true; }
    void scrollStep(ScrollStep step, double lines = 0) override;

protected:
    ScrollView(Engine& engine, double width, double height) : engine_(engine), width_(width), height_(height) {}
    void build();
    Engine& engine_;

private:
    bool onTouch(const TouchEvent& event);
    double width_, height_;
    double scrollY_ = 0;
    double dragStartY_ = 0, dragStartScroll_ = 0;
    bool dragging_ = false;
    int dragFinger_ = 0;  // only the finger that began the drag moves the content
    std::shared_ptr<Rect> background_;
    std::shared_ptr<Group> clipper_;
    std::shared_ptr<Group> content_;
};

}  // namespace engine
