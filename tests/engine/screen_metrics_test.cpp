/*
 * Checks how a screen's pixel size, insets and model name are turned into the layout numbers for a
 * 1080 x 1920 canvas. Each table row holds one screen with the values expected for it, and a
 * single parameterised test works out the edges and corners from those values and compares. A last
 * test covers a screen of size zero.
 */
#include "engine/scene/screen_metrics.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

struct MetricsCase {
    const char* what;
    ScreenSpec screen;
    std::string model;
    // Apart from scale, which is pixels per canvas unit, these are in canvas units.
    double scale, fullWid, fullHgt, hExtra, wExtra, modWid, modWid2;
};

class ScreenMetricsTable : public ::testing::TestWithParam<MetricsCase> {};

TEST_P(ScreenMetricsTable, FollowsTheLetterboxAndTheNotchRule) {
    const MetricsCase& c = GetParam();
    const ScreenMetrics m = computeScreenMetrics(c.screen, c.model);
    EXPECT_NEAR(m.scale, c.scale, 1e-4);
    EXPECT_NEAR(m.FULLWID, c.fullWid, 1e-6);
    EXPECT_NEAR(m.FULLHGT, c.fullHgt, 1e-6);
    EXPECT_NEAR(m.ASPRAT, c.fullHgt / c.fullWid, 1e-9);
    EXPECT_NEAR(m.HEXTRA, c.hExtra, 1e-6);
    EXPECT_NEAR(m.WEXTRA, c.wExtra, 1e-6);
    // The origin is the canvas's top left, so bands push the edges below 0 and past 1080 or 1920:
    // hExtra 210 puts the top at -210 and the bottom at 2130.
    EXPECT_NEAR(m.TOPEDGE, -c.hExtra, 1e-6);
    EXPECT_NEAR(m.LEFTEDGE, -c.wExtra, 1e-6);
    EXPECT_NEAR(m.RIGHTEDGE, 1080 + c.wExtra, 1e-6);
    EXPECT_NEAR(m.BOTEDGE, 1920 + c.hExtra, 1e-6);
    EXPECT_DOUBLE_EQ(m.modWid, c.modWid);
    EXPECT_NEAR(m.modWid2, c.modWid2, 1e-6);
    EXPECT_NEAR(m.CORNERS[0].x, -c.wExtra + c.modWid, 1e-6);
    EXPECT_NEAR(m.CORNERS[0].y, -c.hExtra + c.modWid, 1e-6);
    EXPECT_NEAR(m.CORNERS[2].x, 1080 + c.wExtra - c.modWid, 1e-6);
    EXPECT_NEAR(m.CORNERS[2].y, 1920 + c.hExtra - c.modWid, 1e-6);
    // The corners run clockwise from the top left, so 1 shares its x with 2, and 3 its y.
    EXPECT_NEAR(m.CORNERS[1].x, m.CORNERS[2].x, 1e-9);
    EXPECT_NEAR(m.CORNERS[3].y, m.CORNERS[2].y, 1e-9);
    EXPECT_EQ(m.MENUWID, 220);
    EXPECT_EQ(m.WIDTH, 1080);
    EXPECT_EQ(m.halfH, 960);
}

// In the first tablet row the scale is the smaller of 1536/1080 and 2048/1920, about 1.067. The
// width is then 1536/1.067 = 1440 units, and the 360 beyond the canvas split into 180 on each
// side.
INSTANTIATE_TEST_SUITE_P(
    Screens, ScreenMetricsTable,
    ::testing::Values(
        // Tall phones count as special through their aspect alone (above 1.75), as does 16:9.
        MetricsCase{"tall phone", {1080, 2340}, "Desktop", 1, 1080, 2340, 210, 0, 40, 0},
        MetricsCase{"exactly the canvas", {1080, 1920}, "Desktop", 1, 1080, 1920, 0, 0, 40, 0},
        MetricsCase{"4:3 tablet", {1536, 2048}, "iPad", 2048.0 / 1920, 1440, 1920, 0, 180, 0, 0},
        // A vertical inset alone does not make a side-banded screen special.
        MetricsCase{"4:3 tablet, top inset", {1536, 2048, 64, 0, 0, 0}, "iPad", 2048.0 / 1920, 1440, 1920, 0, 180, 0, 0},
        // Insets are in pixels: 120 px at 4/3 pixels per unit is 90 units.
        MetricsCase{"notched tall phone", {1440, 3200, 120, 0, 60, 0}, "SM-G991B", 4.0 / 3, 1080, 2400, 240, 0, 40, 90},
        MetricsCase{"Pixel 4", {1080, 2280, 80, 0, 0, 0}, "Pixel 4", 1, 1080, 2280, 180, 0, 50, 80},
        MetricsCase{"Pixel 3", {1080, 2160, 70, 0, 0, 0}, "Pixel 3", 1, 1080, 2160, 120, 0, 40, 70},
        // Side bands with a horizontal inset above 61 units; modWid2 is still the vertical inset.
        MetricsCase{"landscape with side inset", {2048, 1536, 20, 0, 0, 100}, "Tab", 0.8, 2560, 1920, 0, 740, 40, 25},
        MetricsCase{"landscape, small side inset", {2048, 1536, 0, 0, 0, 40}, "Tab", 0.8, 2560, 1920, 0, 740, 0, 0},
        MetricsCase{"very wide", {3000, 1000}, "Desktop", 1000.0 / 1920, 5760, 1920, 0, 2340, 40, 0}),
    [](const ::testing::TestParamInfo<MetricsCase>& info) {
        // Test names may hold only letters, digits and underscores, and must still differ after
        // the replacement: "4:3 tablet" becomes 4_3_tablet.
        std::string name = info.param.what;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST(ScreenMetrics, AScreenWithoutASizeIsTakenAsTheCanvas) {
    const ScreenMetrics m = computeScreenMetrics({0, 0}, "Desktop");
    EXPECT_EQ(m.scale, 1);
    EXPECT_EQ(m.FULLWID, 1080);
    EXPECT_EQ(m.FULLHGT, 1920);
}

}  // namespace
}  // namespace engine
