/*
 * Builds small trees of display objects, draws them with the real renderer and checks the colour
 * of chosen points, on rendered screens and in PNG captures. Points on a screen are given in
 * content units and mapped to pixels by renderScreen()'s picture; points in a capture are pixels
 * of the file. The log serves as a second witness, telling whether an asset was painted or a
 * failure reported. Log, folder, renderer and root are new for each test, and a loop that builds a
 * new scene for each case clears the root first.
 */
#include "engine/render/renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/log.h"
#include "pixel_checks.h"

namespace engine {
namespace {

using testing::colourNear;
using testing::renderScreen;
using testing::Rgba;

// Expected colours use channels from 0 to 255 and are opaque unless a fourth value is given. Black
// is also what a screen shows where nothing is drawn.
const Rgba kBlack{0, 0, 0};
const Rgba kWhite{255, 255, 255};
const Rgba kRed{255, 0, 0};
const Rgba kGreen{0, 255, 0};
const Rgba kBlue{0, 0, 255};
const Rgba kYellow{255, 255, 0};

// Fill colours use channels from 0 to 1, unlike the expected colours above.
const Color kRedFill{1, 0, 0, 1};
const Color kGreenFill{0, 1, 0, 1};
const Color kBlueFill{0, 0, 1, 1};

class RendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        log.setEcho(false);
        // The process id and test name keep tests that run at the same time out of each other's
        // files. Removing the folder first clears what an earlier run with the same id may have
        // left.
        folder = std::filesystem::temp_directory_path() /
                 ("rz_renderer_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // Counts lines rather than just finding one, so a test can tell a message logged once from one
    // repeated every frame.
    size_t logLinesMentioning(const std::string& fragment) const {
        const auto lines = log.recent();
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& l) { return l.find(fragment) != std::string::npos; });
    }

    // Declared before the renderer, which takes it in its initialiser: members are built in the
    // order they are declared.
    Log log;
    std::filesystem::path folder;
    Renderer renderer{ROZAZED_SOURCE_DIR "/assets", log};
    GroupPtr root = Group::make();
};

struct PixelCase {
    const char* what;
    double x, y;
    Rgba expected;
};

TEST_F(RendererTest, ShapesTransformsAlphaAndClipPaintTheExpectedPixels) {
    // Rect 100..300 x 250..350, red, with a blue outline 20 wide straddling its edge.
    auto rect = root->newRect(200, 300, 200, 100);
    rect->fill = kRedFill;
    rect->stroke = kBlueFill;
    rect->strokeWidth = 20;
    auto circle = root->newCircle(600, 300, 80);
    circle->fill = kGreenFill;
    // Alpha multiplies down the tree: white at 0.5 in a group at 0.5 shows as a quarter grey.
    auto faded = root->newGroup();
    faded->alpha = 0.5;
    auto fadedChild = faded->newRect(900, 300, 100, 100);
    fadedChild->fill = Color{1, 1, 1, 1};
    fadedChild->alpha = 0.5;
    // Half-transparent blue over the red rect blends to purple.
    auto over = root->newRect(250, 300, 40, 40);
    over->fill = Color{0, 0, 1, 0.5};
    // A bar 400 long turned 90 degrees stands upright.
    auto bar = root->newRect(300, 800, 400, 40);
    bar->fill = kGreenFill;
    // Turned about its centre, the bar covers 280..320 across and 600..1000 down. So (300, 980)
    // must be lit, while (480, 800), which the unturned bar would cover, must not.
    bar->rotation = 90;
    // Only the clip box (group coordinates 0..100, content 700..800) of a big square shows.
    auto clipped = root->newGroup();
    clipped->x = 700;
    clipped->y = 700;
    clipped->clip = Bounds{0, 0, 100, 100};
    // Centred on the group's origin, the square would cover 550..850 both ways. The points at 650
    // and 820 lie inside that but outside the clip box, so they are black only if the clip works.
    clipped->newRect(0, 0, 300, 300)->fill = kRedFill;
    // Hidden in three ways: not visible, alpha 0, inside a hidden group.
    auto hidden = root->newRect(900, 1200, 100, 100);
    hidden->fill = Color{1, 1, 1, 1};
    hidden->isVisible = false;
    root->newRect(900, 1400, 100, 100)->fill = Color{1, 1, 1, 1};
    // The rectangle was added last, so it is the last child.
    root->children().back()->alpha = 0;
    auto hiddenGroup = root->newGroup();
    hiddenGroup->isVisible = false;
    hiddenGroup->newRect(900, 1600, 100, 100)->fill = Color{1, 1, 1, 1};
    // Rounded corners are cut: box 200..400 x 1200..1400, radius 60.
    root->newRoundedRect(300, 1300, 200, 200, 60)->fill = kBlueFill;
    // An open polyline is stroked, not filled.
    auto line = root->newLine({{100, 1600}, {500, 1600}, {500, 1800}});
    line->stroke = Color{1, 1, 0, 1};
    line->strokeWidth = 20;
    // An object squashed to nothing must not stop the drawing of what follows it.
    auto squashed = root->newRect(700, 1100, 100, 100);
    squashed->fill = kRedFill;
    // A zero scale gives a matrix without an inverse. Cairo answers that with an error state in
    // which it ignores later drawing, so the green square added next would be missing.
    squashed->xScale = 0;
    root->newRect(700, 1000, 60, 60)->fill = kGreenFill;

    const auto picture = renderScreen(renderer, *root);
    // The outline is centred on the edge at x = 100 and covers 90..110, so 94 and 106 are blue and
    // 85 is not. (672, 372) is about 102 from the circle's centre, beyond its radius of 80. (206,
    // 1206) is about 76 from the centre of its rounded corner, beyond the radius of 60. (300,
    // 1700) lies halfway along the line that would close the polyline, so a closing stroke would
    // light it.
    const PixelCase cases[] = {
        {"rect fill", 150, 300, kRed},
        {"rect stroke on the edge", 100, 300, kBlue},
        {"rect stroke inside half", 106, 280, kBlue},
        {"rect stroke outside half", 94, 280, kBlue},
        {"outside the stroke", 85, 280, kBlack},
        {"circle centre", 600, 300, kGreen},
        {"circle near its edge", 670, 300, kGreen},
        {"circle's box corner is not the circle", 672, 372, kBlack},
        {"nested alpha", 900, 300, Rgba{64, 64, 64}},
        {"translucent blue over red", 250, 300, Rgba{128, 0, 127}},
        {"turned bar, far along its length", 300, 980, kGreen},
        {"turned bar, not sideways", 480, 800, kBlack},
        {"inside the clip", 750, 750, kRed},
        {"clipped away above-left", 650, 650, kBlack},
        {"clipped away below-right", 820, 820, kBlack},
        {"invisible", 900, 1200, kBlack},
        {"alpha 0", 900, 1400, kBlack},
        {"child of a hidden group", 900, 1600, kBlack},
        {"rounded corner cut", 206, 1206, kBlack},
        {"rounded rect top edge", 300, 1206, kBlue},
        {"rounded rect left edge", 206, 1300, kBlue},
        {"polyline first segment", 300, 1600, kYellow},
        {"polyline second segment", 500, 1700, kYellow},
        {"open polyline not filled", 300, 1700, kBlack},
        {"squashed object not drawn", 700, 1130, kBlack},
        {"drawn after the squashed one", 700, 1000, kGreen},
    };
    for (const auto& c : cases) EXPECT_TRUE(colourNear(picture.at(c.x, c.y), c.expected)) << c.what;
}

// The points are relative to the object's position. (500, 600) is the triangle's own (200, 100),
// well inside; (320, 780) is (20, 280), within its box but left of the slanting side, which is at
// about x = 187 on that row.
TEST_F(RendererTest, ClosedPolylineIsFilled) {
    auto triangle = root->newLine({{0, 0}, {400, 0}, {200, 300}});
    triangle->x = 300;
    triangle->y = 500;
    triangle->closed = true;
    triangle->fill = kGreenFill;
    const auto picture = renderScreen(renderer, *root);
    EXPECT_TRUE(colourNear(picture.at(500, 600), kGreen));
    EXPECT_TRUE(colourNear(picture.at(320, 780), kBlack));
}

// Counts the pixels of a picture area that are lit (any channel over half).
int inkInside(const testing::ScreenPicture& picture, const Bounds& box) {
    int count = 0;
    // Steps one content unit at a time, which at the default screen size is one pixel. Right and
    // bottom edges are left out, and points off the picture read as zero and do not count.
    for (double y = box.top; y < box.bottom; y += 1)
        for (double x = box.left; x < box.right; x += 1) {
            const Rgba c = picture.at(x, y);
            if (c.r > 128 || c.g > 128 || c.b > 128) ++count;
        }
    return count;
}

// Lit columns of a box: the leftmost and rightmost, or -1 when none is lit.
std::pair<double, double> inkColumns(const testing::ScreenPicture& picture, const Bounds& box) {
    double first = -1, last = -1;
    // Tests each column as a box one unit wide, so the cost is that of a single pass over the box.
    for (double x = box.left; x < box.right; x += 1)
        if (inkInside(picture, {x, box.top, x + 1, box.bottom}) > 0) {
            if (first < 0) first = x;
            last = x;
        }
    return {first, last};
}

TEST_F(RendererTest, TextIsDrawnWhiteInsideItsBoundsAndNowhereElse) {
    auto text = root->newText("Queasy", 540, 1000, "Roboto-Regular", 80);
    const Bounds box = text->contentBounds();
    ASSERT_FALSE(box.empty());
    const auto picture = renderScreen(renderer, *root);
    EXPECT_GT(inkInside(picture, box), 500);
    const Bounds around{box.left - 40, box.top - 40, box.right + 40, box.bottom + 40};
    // The wider box contains the text's own box, so equal counts mean that the 40-unit margin
    // around it holds no ink.
    EXPECT_EQ(inkInside(picture, around), inkInside(picture, box)) << "ink outside the text's bounds";
    // Default fill is white: the brightest pixel is white, not some other colour.
    int whitePixels = 0;
    for (double y = box.top; y < box.bottom; ++y)
        for (double x = box.left; x < box.right; ++x)
            if (colourNear(picture.at(x, y), kWhite, 4)) ++whitePixels;
    EXPECT_GT(whitePixels, 100);
}

TEST_F(RendererTest, TextAlignmentPlacesInkWithinTheWrappingWidth) {
    // The wrapping width is 600 from x = 100, so the line runs from 100 to 700 with its middle at
    // 400. Each case names the 300-unit stretch in which the short word must lie.
    struct Case {
        TextAlign align;
        double expectedLeft, expectedRight;  // where the ink must lie, in content units
    } cases[] = {{TextAlign::Left, 100, 400}, {TextAlign::Center, 250, 550}, {TextAlign::Right, 400, 700}};
    for (const auto& c : cases) {
        root->clear();
        auto text = root->newText("Mood", 100, 1200, "Roboto-Bold", 60, 600);
        // Anchor 0 puts the given position at the text's top left corner; by default it would be
        // the centre.
        text->anchorX = 0;
        text->anchorY = 0;
        text->align = c.align;
        const auto picture = renderScreen(renderer, *root);
        const auto [left, right] = inkColumns(picture, text->contentBounds());
        // inkColumns() gives -1 when nothing was drawn. Stopping here keeps the checks below from
        // judging a position that does not exist.
        ASSERT_GE(left, 0) << int(c.align);
        EXPECT_GE(left, c.expectedLeft - 2) << int(c.align);
        EXPECT_LE(right, c.expectedRight) << int(c.align);
        // A short word hugs the side it is aligned to.
        if (c.align == TextAlign::Left) {
            EXPECT_LT(left, 110);
        } else if (c.align == TextAlign::Right) {
            EXPECT_GT(right, 680);
        } else {
            EXPECT_NEAR((left + right) / 2, 400, 8);
        }
    }
}

TEST_F(RendererTest, TextHeightClipsTheLinesBelowIt) {
    auto text = root->newText("One\nTwo\nThree", 100, 1300, "Roboto-Regular", 60);
    text->anchorX = 0;
    text->anchorY = 0;
    text->fill = kRedFill;
    // The box ends at 1300 + 70 = 1370, enough for the first line at size 60. The check for stray
    // ink starts at 1371, where the second and third lines would otherwise show.
    text->height = 70;
    const auto picture = renderScreen(renderer, *root);
    EXPECT_GT(inkInside(picture, {100, 1300, 400, 1370}), 100);
    EXPECT_EQ(inkInside(picture, {90, 1371, 500, 1600}), 0);
    EXPECT_TRUE(colourNear(picture.at(1, 1), kBlack));
}

// The first drawing lays out the single thin letter; setText() must make that layout invalid. If
// it were reused, the second count could not exceed four times the first.
TEST_F(RendererTest, ChangedTextIsLaidOutAgain) {
    auto text = root->newText("l", 540, 960, "Roboto-Regular", 100);
    const int before = inkInside(renderScreen(renderer, *root), text->contentBounds());
    text->setText("WWWW");
    const int after = inkInside(renderScreen(renderer, *root), text->contentBounds());
    EXPECT_GT(after, 4 * before);
}

TEST_F(RendererTest, LetterboxBandsAreBlackAndContentMayDrawIntoThem) {
    struct Case {
        const char* what;
        ScreenSpec screen;
        // The content is 1080 x 1920 units. A 1080 x 2340 screen leaves 420 units to share between
        // top and bottom, a 1440 x 1920 screen 360 between the sides. The 540 x 1170 screen has
        // scale 0.5 and so the same bands in content units as the first, which is why its point
        // can also lie below 1920.
        Point inBand;
    } cases[] = {
        {"tall screen: bands above and below", {1080, 2340}, {540, -100}},
        {"tall screen, bottom band", {1080, 2340}, {540, 2020}},
        {"wide screen: bands left and right", {1440, 1920}, {-90, 960}},
        {"half-size tall screen", {540, 1170}, {540, 2010}},
    };
    for (const auto& c : cases) {
        root->clear();
        auto content = root->newRect(0, 0, 1080, 1920);
        content->anchorX = content->anchorY = 0;
        content->fill = Color{1, 1, 1, 1};
        const auto picture = renderScreen(renderer, *root, c.screen);
        EXPECT_EQ(picture.width, c.screen.widthPx) << c.what;
        EXPECT_EQ(picture.height, c.screen.heightPx) << c.what;
        EXPECT_TRUE(colourNear(picture.at(c.inBand.x, c.inBand.y), kBlack)) << c.what;
        EXPECT_TRUE(colourNear(picture.at(540, 960), kWhite)) << c.what;
        EXPECT_TRUE(colourNear(picture.at(5, 5), kWhite)) << c.what << ": content corner";
        // A background laid over the whole visible area covers the band too.
        const ScreenMetrics& m = picture.metrics;
        // The left and top edges are negative where there are bands, and the full width and height
        // include them. With anchor 0 this rectangle therefore reaches from one corner of the
        // screen to the other.
        auto background = root->newRect(m.LEFTEDGE, m.TOPEDGE, m.FULLWID, m.FULLHGT);
        background->anchorX = background->anchorY = 0;
        background->fill = kRedFill;
        const auto covered = renderScreen(renderer, *root, c.screen);
        EXPECT_TRUE(colourNear(covered.at(c.inBand.x, c.inBand.y), kRed)) << c.what;
    }
}

TEST_F(RendererTest, MissingOrBrokenAssetDrawsThePlaceholderAndLogsOnce) {
    std::filesystem::create_directories(folder / "pics");
    std::ofstream(folder / "pics/broken.png") << "not a picture";
    // Uses the test's folder as its asset folder, where one file is absent and the other exists
    // but cannot be decoded. Both must end in the same placeholder.
    Renderer local(folder.string(), log);
    for (const char* asset : {"pics/missing.png", "pics/broken.png"}) {
        root->clear();
        root->newImage(asset, 540, 960, 200, 200);
        for (int frame = 0; frame < 3; ++frame) {
            const auto picture = renderScreen(local, *root);
            // Off the cross's diagonals the box is magenta; outside it nothing is drawn.
            EXPECT_TRUE(colourNear(picture.at(540, 900), Rgba{255, 0, 255})) << asset;
            EXPECT_TRUE(colourNear(picture.at(540, 850), kBlack)) << asset;
        }
        // Counted after three frames, so a failed load has to be remembered rather than tried and
        // reported again. The asset's path keeps the two cases' lines apart.
        EXPECT_EQ(logLinesMentioning(asset), 1u) << asset;
    }
}

TEST_F(RendererTest, WhatAnOpaquePanelHidesIsNotPaintedAndSeeThroughPanelsShowIt) {
    // A missing picture logs when it is painted: the log tells whether what lies beneath was.
    const struct {
        const char* what;
        Color fill;
        double alpha, panelX, sheetWidth;
        bool beneathPainted;
        Rgba centre;
    } cases[] = {
        {"opaque panel", kBlueFill, 1, 0, 1300, false, kBlue},
        {"see-through fill", Color{0, 0, 1, 0.5}, 1, 0, 1300, true, Rgba{128, 0, 127}},
        {"faded panel", kBlueFill, 0.5, 0, 1300, true, Rgba{128, 0, 127}},
        {"panel moved half off the screen", kBlueFill, 1, 600, 1300, true, kBlue},
        {"sheet narrower than the screen", kBlueFill, 1, 0, 900, true, kBlue},
    };
    for (const auto& c : cases) {
        Renderer local(folder.string(), log);
        root->clear();
        // Each case needs an asset name of its own: a missing picture is logged once per renderer,
        // and the log is shared by all the cases.
        const std::string asset = std::string("pics/beneath-") + c.what + ".png";
        root->newImage(asset, 100, 100, 50, 50);
        root->newRect(540, 960, 400, 400)->fill = kRedFill;
        auto panel = root->newGroup();
        panel->x = c.panelX;
        panel->alpha = c.alpha;
        panel->newRect(540, 960, c.sheetWidth, 2400)->fill = c.fill;
        const auto picture = renderScreen(local, *root);
        EXPECT_EQ(logLinesMentioning(asset), c.beneathPainted ? 1u : 0u) << c.what;
        // The moved sheet is probed at x = 1000, well inside its new place. The tolerance is 3
        // instead of 12, so that even a faint trace of the red square through an opaque panel
        // fails.
        EXPECT_TRUE(colourNear(picture.at(c.panelX == 0 ? 540 : 1000, 960), c.centre, 3)) << c.what;
    }
}

TEST_F(RendererTest, AssetIsScaledIntoItsBox) {
    // The exit icon: a red disc with a white cross, drawn at twice its 128-pixel size.
    root->newImage("common/pics/exit.png", 540, 960, 256, 256);
    const auto picture = renderScreen(renderer, *root);
    const Rgba body = picture.at(540 - 80, 960);
    EXPECT_GT(body.r, 150);
    EXPECT_LT(body.g, 100);
    EXPECT_TRUE(colourNear(picture.at(540, 960), kWhite, 30)) << "the cross's centre";
    EXPECT_TRUE(colourNear(picture.at(540 - 135, 960), kBlack)) << "outside the box";
    // An empty log means the asset was found and decoded; a failed load would have left a line.
    EXPECT_EQ(log.recent().size(), 0u);
}

TEST_F(RendererTest, AssetLandsInItsBoxWhenShrunkMovedTurnedOrMirroredAndAcrossFrames) {
    // The exit icon (red disc, white cross) in a group that moves it to (540, 960): shrunk,
    // at a fraction of a pixel, turned a quarter, mirrored. Each is drawn over several frames,
    // the first making the scaled copy and the later ones reusing it.
    struct Case {
        const char* what;
        double scale, rotation, xScale, x;
    } cases[] = {{"shrunk", 0.5, 0, 1, 540}, {"between pixels", 0.77, 0, 1, 540.4},
                 {"turned", 1, 90, 1, 540}, {"mirrored", 1, 0, -1, 540}};
    for (const auto& c : cases) {
        root->clear();
        auto group = root->newGroup();
        group->x = c.x;
        group->y = 960;
        // The mirrored case gives -1 here. A negative scale is a valid size and must not be
        // treated like zero.
        group->xScale = c.scale * c.xScale;
        group->yScale = c.scale;
        group->rotation = c.rotation;
        group->newImage("common/pics/exit.png", 0, 0, 200, 200);
        // Half the box's side on the screen, from which the points are derived. For the shrunk
        // case it is 50: the disc is probed at x = 510 and the outside at x = 484 and y = 1016.
        // The 6 extra units allow for soft edges and for the case placed between pixels.
        const double half = 100 * c.scale;
        for (int frame = 0; frame < 3; ++frame) {
            const auto picture = renderScreen(renderer, *root);
            EXPECT_TRUE(colourNear(picture.at(540, 960), kWhite, 40)) << c.what << ": the cross's centre, frame " << frame;
            const Rgba body = picture.at(int(540 - half * 0.6), 960);
            EXPECT_GT(body.r, 150) << c.what << ", frame " << frame;
            EXPECT_LT(body.g, 100) << c.what << ", frame " << frame;
            EXPECT_TRUE(colourNear(picture.at(int(540 - half - 6), 960), kBlack)) << c.what << ": left of the box";
            EXPECT_TRUE(colourNear(picture.at(540, int(960 + half + 6)), kBlack)) << c.what << ": below the box";
        }
    }
    EXPECT_EQ(log.recent().size(), 0u);
}

TEST_F(RendererTest, CaptureObjectWritesAPictureOfTheObjectsSize) {
    auto group = root->newGroup();
    // The group's position must not matter: the picture starts at the object's own corner, not at
    // the screen's.
    group->x = 300;
    group->y = 400;
    auto rect = group->newRect(0, 0, 300, 200);
    rect->anchorX = rect->anchorY = 0;
    rect->fill = kRedFill;
    group->newCircle(150, 100, 50)->fill = kGreenFill;
    struct Case {
        double scale;
        int width, height;
    } cases[] = {{1, 300, 200}, {2, 600, 400}, {0.5, 150, 100}};
    for (const auto& c : cases) {
        const std::string path = (folder / ("group" + std::to_string(c.width) + ".png")).string();
        ASSERT_TRUE(renderer.captureObject(*group, path, c.scale)) << c.scale;
        testing::PngFile png(path);
        ASSERT_EQ(png.width, c.width) << c.scale;
        EXPECT_EQ(png.height, c.height) << c.scale;
        // Sample points grow with the scale: (10, 10) in the object is pixel (20, 20) at scale 2
        // and (5, 5) at 0.5. All of them lie in the red corner, clear of the circle.
        EXPECT_TRUE(colourNear(png.at(int(10 * c.scale), int(10 * c.scale)), kRed)) << c.scale;
        EXPECT_TRUE(colourNear(png.at(c.width / 2, c.height / 2), kGreen)) << c.scale;
    }
    // Nothing but the pictures is left in the folder: no half-written temporary files.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        EXPECT_EQ(entry.path().extension(), ".png") << entry.path();
}

TEST_F(RendererTest, CaptureObjectIsTransparentWhereNothingIsDrawnAndKeepsAncestorsLook) {
    auto parent = root->newGroup();
    // Only the circle is captured, yet the parent's scale and alpha must still show in the
    // picture.
    parent->xScale = parent->yScale = 2;
    parent->alpha = 0.5;
    auto circle = parent->newCircle(200, 200, 50);
    circle->fill = kGreenFill;
    const std::string path = (folder / "circle.png").string();
    ASSERT_TRUE(renderer.captureObject(*circle, path));
    testing::PngFile png(path);
    ASSERT_EQ(png.width, 200);  // diameter 100, doubled by the parent
    EXPECT_EQ(png.height, 200);
    EXPECT_EQ(png.at(3, 3).a, 0) << "the corner outside the disc";
    // Half alpha gives 128, while green stays at 255 because the picture is read back with
    // straight channels. Nothing lies beneath the disc for it to blend with.
    EXPECT_TRUE(colourNear(png.at(100, 100), Rgba{0, 255, 0, 128}));
}

TEST_F(RendererTest, CaptureObjectWithinTheVisibleAreaCutsWhatIsOffScreen) {
    auto rect = root->newRect(0, 500, 400, 100);  // -200..200 across
    rect->fill = kBlueFill;
    const std::string path = (folder / "cut.png").string();
    // Of the rectangle's -200..200 the area keeps 0..200, which gives the width of 200. Its rows
    // 450..550 lie wholly inside, so the height stays 100.
    ASSERT_TRUE(renderer.captureObject(*rect, path, 1.0, Bounds{0, 0, 1080, 1920}));
    testing::PngFile png(path);
    EXPECT_EQ(png.width, 200);
    EXPECT_EQ(png.height, 100);
    EXPECT_TRUE(colourNear(png.at(0, 50), kBlue));
}

TEST_F(RendererTest, ACapturePaintedInBandsIsThePictureOfOneCapture) {
    // Edges, text and see-through parts cross the band borders, at a scale that is not whole.
    auto parent = root->newGroup();
    parent->xScale = parent->yScale = 1.37;
    parent->alpha = 0.8;
    auto disc = parent->newCircle(300, 300, 170);
    disc->fill = kGreenFill;
    auto bar = parent->newRect(300, 330, 500, 41);
    bar->rotation = 17;
    bar->fill = Color{1, 0, 0, 0.5};
    auto label = parent->newText("Blood glucose 7.5", 300, 420, "Roboto-Regular", 44);
    label->fill = Color{0, 0, 1, 1};
    const std::string whole = (folder / "whole.png").string();
    ASSERT_TRUE(renderer.captureObject(*parent, whole));
    // Read as raw bytes, because the banded pictures must encode to exactly this file. A seam of a
    // single differing pixel would fail.
    std::ifstream in(whole, std::ios::binary);
    const std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (int bands : {1, 3, 7}) {
        std::unique_ptr<CapturedPicture> picture = renderer.startCapture(*parent);
        ASSERT_TRUE(picture);
        // All bands from 0 to bands - 1 are painted into the same picture before it is encoded.
        for (int band = 0; band < bands; ++band) renderer.paintCaptureBand(*picture, *parent, band, bands);
        EXPECT_EQ(picture->encodePng(), expected) << bands << " bands";
    }
}

// A page made only for its picture stays off the screen: hidden, it is captured as it would be
// shown, in bands or whole, and the screen shows what lies beneath it.
TEST_F(RendererTest, AHiddenPageIsCapturedAsShownButNotDrawnOnTheScreen) {
    auto beneath = root->newRect(540, 960, 1080, 1920);
    beneath->fill = kGreenFill;
    auto page = root->newGroup();
    auto sheet = page->newRect(540, 960, 1080, 1920);
    sheet->fill = kBlueFill;
    auto label = page->newText("Blood glucose 7.5", 540, 300, "Roboto-Regular", 60);
    label->fill = kRedFill;
    // The reference is taken while the page is still visible and in one band. The hidden capture
    // uses three, so the comparison covers both the hiding and the banding.
    std::unique_ptr<CapturedPicture> shown = renderer.startCapture(*page);
    ASSERT_TRUE(shown);
    renderer.paintCaptureBand(*shown, *page, 0, 1);
    page->isVisible = false;
    std::unique_ptr<CapturedPicture> hidden = renderer.startCapture(*page);
    ASSERT_TRUE(hidden);
    for (int band = 0; band < 3; ++band) renderer.paintCaptureBand(*hidden, *page, band, 3);
    EXPECT_EQ(hidden->encodePng(), shown->encodePng());

    const std::string path = (folder / "screen.png").string();
    // The page comes after the green rectangle and its sheet covers it fully. Green at the centre
    // and where the label stands therefore shows that the whole page was left out.
    ASSERT_TRUE(renderer.captureScreen(*root, computeScreenMetrics({1080, 1920}, "Desktop"), path));
    testing::PngFile png(path);
    EXPECT_TRUE(colourNear(png.at(540, 960), kGreen));
    EXPECT_TRUE(colourNear(png.at(540, 300), kGreen)) << "no text of the page";
}

TEST_F(RendererTest, CaptureScreenWritesThePixelSizeAndFailsCleanly) {
    auto content = root->newRect(540, 960, 1080, 1920);
    content->fill = kGreenFill;
    // The scale is 0.5 here, so the 420 spare units come to 210 pixels in all. Row 20 is in the
    // top band and row 585 is the middle of the screen.
    const ScreenMetrics metrics = computeScreenMetrics({540, 1170}, "Desktop");
    const std::string path = (folder / "screen.png").string();
    ASSERT_TRUE(renderer.captureScreen(*root, metrics, path));
    testing::PngFile png(path);
    ASSERT_EQ(png.width, 540);
    ASSERT_EQ(png.height, 1170);
    EXPECT_TRUE(colourNear(png.at(270, 20), kBlack)) << "top band";
    EXPECT_TRUE(colourNear(png.at(270, 585), kGreen));

    // The folder in this path does not exist, so the write must fail: the call returns false,
    // leaves no file and logs one line naming the path.
    const std::string nowhere = (folder / "no such folder" / "screen.png").string();
    EXPECT_FALSE(renderer.captureScreen(*root, metrics, nowhere));
    EXPECT_FALSE(std::filesystem::exists(nowhere));
    EXPECT_EQ(logLinesMentioning(nowhere), 1u);
}

TEST_F(RendererTest, CaptureOfNothingIsRefusedAndLogged) {
    auto empty = root->newGroup();
    // The name is how the refusal is recognised in the log. A group without children has no
    // extent, so there is no size to give a picture.
    empty->name = "emptyPage";
    EXPECT_FALSE(renderer.captureObject(*empty, (folder / "empty.png").string()));
    EXPECT_FALSE(std::filesystem::exists(folder / "empty.png"));
    EXPECT_EQ(logLinesMentioning("emptyPage"), 1u);
}

}  // namespace
}  // namespace engine
