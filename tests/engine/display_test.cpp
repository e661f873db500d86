/*
 * Checks the geometry and the ownership rules of the display tree. Each object maps its own box
 * through its anchor, scale, rotation and parent groups to content coordinates, and both bounds
 * and hit tests rest on that mapping. Parents hold shared references to their children, and
 * removal is final: it detaches an object, drops its listeners and takes its children along.
 * Drawing walks the tree from back to front, and the hit list runs the other way.
 */
#include "engine/scene/display.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/hit_test.h"
#include "engine/render/text_layout.h"

namespace engine {
namespace {

// The small tolerance absorbs rounding, since a rotation goes through sine and cosine and seldom
// lands on exact numbers.
void expectBounds(const Bounds& b, double left, double top, double right, double bottom) {
    EXPECT_NEAR(b.left, left, 1e-9);
    EXPECT_NEAR(b.top, top, 1e-9);
    EXPECT_NEAR(b.right, right, 1e-9);
    EXPECT_NEAR(b.bottom, bottom, 1e-9);
}

TEST(Display, AnchorPlacesTheBoxAndTransformsNest) {
    auto root = Group::make();
    auto rect = root->newRect(100, 200, 40, 20);
    expectBounds(rect->contentBounds(), 80, 190, 120, 210);  // centred on (x, y) by default

    rect->anchorX = 0;
    rect->anchorY = 1;
    // Anchor (0, 1) puts the left bottom corner on (100, 200), so the box reaches 40 to the right
    // and 20 up.
    expectBounds(rect->contentBounds(), 100, 180, 140, 200);

    rect->xScale = 2;  // about the anchor point
    // The anchor is on the left edge, so the doubled width grows only to the right: 100 + 2 * 40 =
    // 180.
    expectBounds(rect->contentBounds(), 100, 180, 180, 200);

    auto group = root->newGroup();
    group->x = 1000;
    group->y = 10;
    group->yScale = 0.5;
    group->insert(rect);  // moves it, keeping its own transform
    EXPECT_EQ(rect->parent(), group.get());
    // The group is the only child left, as inserting the rectangle elsewhere took it out of the
    // root.
    EXPECT_EQ(root->numChildren(), 1u);
    // The group maps x to 1000 + x and y to 10 + y / 2, so 100..180 becomes 1100..1180 and
    // 180..200 becomes 100..110.
    expectBounds(rect->contentBounds(), 1100, 100, 1180, 110);
    expectBounds(group->contentBounds(), 1100, 100, 1180, 110);

    // Undone from the outside in: x is (1140 - 1000 - 100) / 2 = 20, and y is (105 - 10) / 0.5 -
    // 200 = -10. Local coordinates are measured from the anchor point.
    const Point p = rect->contentToLocal({1140, 105});
    EXPECT_NEAR(p.x, 20, 1e-9);
    EXPECT_NEAR(p.y, -10, 1e-9);
    const Point back = rect->localToContent(p);
    EXPECT_NEAR(back.x, 1140, 1e-9);
}

TEST(Display, RotationIsClockwiseAboutTheAnchor) {
    auto root = Group::make();
    auto rect = root->newRect(0, 0, 100, 10);
    rect->anchorX = 0;
    rect->anchorY = 0;
    rect->rotation = 90;  // the long side now points down the screen
    // A quarter turn sends (x, y) to (-y, x), so the far corner (100, 10) lands on (-10, 100).
    expectBounds(rect->contentBounds(), -10, 0, 0, 100);
    EXPECT_TRUE(rect->containsContentPoint({-5, 90}));
    // This point lay inside the rectangle before it was turned.
    EXPECT_FALSE(rect->containsContentPoint({50, 5}));
}

TEST(Display, GroupBoundsCoverVisibleChildrenWithinTheClip) {
    auto group = Group::make();
    EXPECT_TRUE(group->localBounds().empty());
    group->newRect(0, 0, 20, 20);
    auto far = group->newRect(500, 500, 20, 20);
    expectBounds(group->localBounds(), -10, -10, 510, 510);
    far->isVisible = false;
    expectBounds(group->localBounds(), -10, -10, 10, 10);
    far->isVisible = true;
    // The clip cuts the near rectangle's -10..10 down to 0..10 and leaves nothing of the far one,
    // though it is visible again.
    group->clip = Bounds{0, 0, 100, 100};
    expectBounds(group->localBounds(), 0, 0, 10, 10);
}

TEST(Display, ShapesAreHitOnlyInsideTheirOutline) {
    auto root = Group::make();
    auto rounded = root->newRoundedRect(100, 100, 100, 100, 30);
    EXPECT_TRUE(rounded->containsContentPoint({100, 100}));
    EXPECT_TRUE(rounded->containsContentPoint({52, 100}));
    // The corner's circle is centred on (80, 80) with radius 30, and this point is about 39.6
    // away.
    EXPECT_FALSE(rounded->containsContentPoint({52, 52})) << "outside the rounded corner";

    auto circle = root->newCircle(300, 300, 50);
    EXPECT_TRUE(circle->containsContentPoint({340, 300}));
    // Inside the circle's bounding box, but about 56.6 from the centre, beyond the radius of 50.
    EXPECT_FALSE(circle->containsContentPoint({340, 340}));

    auto line = root->newLine({{0, 0}, {100, 100}});
    line->strokeWidth = 10;
    // About 2.1 from the line, within half the stroke width of 5. The bounds below grow by the
    // same half stroke on each side.
    EXPECT_TRUE(line->containsContentPoint({53, 50}));
    EXPECT_FALSE(line->containsContentPoint({90, 10}));
    expectBounds(line->localBounds(), -5, -5, 105, 105);
    // The third point and the closing edge make a triangle, so a point far from every stroke is
    // now hit through the fill.
    line->append({100, 0});
    line->closed = true;
    line->fill = Color{};
    EXPECT_TRUE(line->containsContentPoint({90, 10})) << "inside the filled triangle";
}

TEST(Display, TextBoxIsItsLaidOutSizeOrItsWrappingWidth) {
    auto root = Group::make();
    auto text = root->newText("Heartburn", 0, 0, "Roboto-Regular", 50);
    // A wrapping width of 0 measures the text on a single line.
    const TextExtent extent = measureText("Heartburn", "Roboto-Regular", 50, 0);
    EXPECT_GT(extent.width, 100);
    expectBounds(text->localBounds(), -extent.width / 2, -extent.height / 2, extent.width / 2, extent.height / 2);

    text->width = 600;
    EXPECT_DOUBLE_EQ(text->localBounds().width(), 600);
    text->height = 30;
    EXPECT_DOUBLE_EQ(text->localBounds().height(), 30);
    text->setText("");
    // A set width holds even when there is no text to lay out.
    EXPECT_DOUBLE_EQ(text->localBounds().width(), 600);
}

TEST(Display, RemovedObjectsLeaveTheTreeForGoodAndKeepTheirHandles) {
    auto root = Group::make();
    auto group = root->newGroup();
    auto child = group->newRect(0, 0, 10, 10);
    int calls = 0;
    // The object owns a listener that owns the object, a cycle of shared references. Unless
    // removal drops the listeners, the rectangle would never be freed.
    child->addTouchListener([&, child](TouchEvent&) { return ++calls > 0; });  // holds its own handle

    group->removeSelf();
    group->removeSelf();  // harmless
    EXPECT_TRUE(group->removed());
    EXPECT_TRUE(child->removed()) << "a removed group removes its children";
    EXPECT_EQ(root->numChildren(), 0u);
    EXPECT_EQ(child->parent(), nullptr);
    EXPECT_FALSE(child->hasListeners()) << "listeners are dropped, so handles they hold are freed";
    EXPECT_FALSE(child->isShown());
    EXPECT_FALSE(root->insert(child)) << "a removed object never comes back";
    EXPECT_FALSE(group->insert(Rect::make(1, 1)));

    std::vector<const DisplayObject*> drawn;
    forEachInDrawingOrder(*root, [&](const DisplayObject& o) { drawn.push_back(&o); });
    // The walk includes the object it starts from, so an empty root still yields itself.
    EXPECT_EQ(drawn, std::vector<const DisplayObject*>{root.get()});
}

TEST(Display, RemovingTheLastReferenceFromInsideIsSafe) {
    auto root = Group::make();
    std::weak_ptr<Rect> weak;
    {
        auto rect = root->newRect(0, 0, 10, 10);
        weak = rect;
    }
    // The locked temporary keeps the rectangle alive until the semicolon, so the method can finish
    // after its parent has let go. The local handle already ended with the block above.
    weak.lock()->removeSelf();  // the parent held the only other reference
    EXPECT_TRUE(weak.expired());
}

TEST(Display, DrawingOrderAndRestacking) {
    auto root = Group::make();
    auto a = root->newRect(0, 0, 1, 1);
    auto g = root->newGroup();
    auto b = g->newRect(0, 0, 1, 1);
    auto c = root->newRect(0, 0, 1, 1);
    a->name = "a", g->name = "g", b->name = "b", c->name = "c";
    const auto order = [&] {
        std::string names;
        forEachInDrawingOrder(*root, [&](const DisplayObject& o) { names += o.name; });
        return names;
    };
    // A group comes before its children, and siblings follow the order in which they were added.
    EXPECT_EQ(order(), "agbc");
    a->toFront();
    EXPECT_EQ(order(), "gbca");
    c->toBack();
    EXPECT_EQ(order(), "cgba");
    // Positions count from 0, so index 1 puts the rectangle right after c, and it leaves its old
    // place at the front.
    root->insertAt(1, a);
    EXPECT_EQ(order(), "cagb");
}

TEST(Display, HitListIsTopMostFirstWithChildrenBeforeTheirGroups) {
    auto root = Group::make();
    auto below = root->newRect(50, 50, 100, 100);
    auto group = root->newGroup();
    auto inner = group->newGroup();
    auto first = inner->newRect(50, 50, 10, 10);
    auto second = group->newRect(50, 50, 10, 10);
    auto elsewhere = group->newRect(500, 500, 10, 10);
    // The filter accepts every object, so only geometry decides what is listed.
    const auto hits = objectsHitAt(*root, {50, 50}, [](const DisplayObject&) { return true; });
    // The later sibling lies on top, so second comes before everything within inner. Groups are
    // listed after the children through which they were hit, the root comes last, and the
    // rectangle at (500, 500) is absent.
    const std::vector<ObjectPtr> expected{second, first, inner, group, below, root};
    EXPECT_EQ(hits, expected);
}

}  // namespace
}  // namespace engine
