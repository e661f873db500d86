// Every picture the journal names is in assets/, is a PNG of the expected size, and icons have
// transparent corners so they sit on any background.
#include <gtest/gtest.h>

#include <string>

#include "pixel_checks.h"

namespace engine {
namespace {

struct AssetCase {
    const char* name;
    int width, height;
};

const AssetCase kAssets[] = {
    {"common/pics/about_icon2.png", 128, 128},  {"common/pics/add.png", 128, 128},
    {"common/pics/back_arrow_icon2.png", 128, 128}, {"common/pics/check.png", 128, 128},
    {"common/pics/delete.png", 128, 128},       {"common/pics/download.png", 128, 128},
    {"common/pics/email.png", 128, 128},        {"common/pics/exit.png", 128, 128},
    {"common/pics/fwd_arrow.png", 128, 128},    {"common/pics/fwd_arrow_icon2.png", 128, 128},
    {"common/pics/help_icon.png", 128, 128},    {"common/pics/logo.png", 512, 512},
    {"common/pics/menu_icon.png", 128, 128},    {"common/pics/menu_icon_bu2.png", 128, 128},
    {"common/pics/next_btn.png", 128, 128},     {"common/pics/settings_icon2.png", 128, 128},
    {"common/pics/upload.png", 128, 128},       {"pics/analytics.png", 128, 128},
    {"pics/arrow.png", 128, 128},               {"pics/arrow_up.png", 128, 128},
    {"pics/correctCircle.png", 128, 128},       {"pics/graph_icon.png", 128, 128},
    {"pics/indicator_name.png", 972, 93},       {"pics/indicedit_screen.png", 920, 1008},
    {"pics/indicswipe_help.png", 876, 550},
};

TEST(Assets, EveryNamedPictureIsAReadablePngOfItsSize) {
    for (const auto& asset : kAssets) {
        testing::PngFile png(std::string(ROZAZED_SOURCE_DIR "/assets/") + asset.name);
        ASSERT_EQ(png.width, asset.width) << asset.name;
        EXPECT_EQ(png.height, asset.height) << asset.name;
        EXPECT_EQ(cairo_image_surface_get_format(png.surface), CAIRO_FORMAT_ARGB32) << asset.name;
        EXPECT_EQ(png.at(0, 0).a, 0) << asset.name;
        // Something is drawn: the centre row is not all transparent.
        int opaque = 0;
        for (int x = 0; x < png.width; ++x) opaque += png.at(x, png.height / 2).a > 200;
        EXPECT_GT(opaque, png.width / 4) << asset.name;
    }
}

}  // namespace
}  // namespace engine
