// The window's size and place between runs: kept whole, and a damaged or odd file reads as none.
#include "desktop/window_state.h"

#include "desktop/single_instance.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

namespace desktop {
namespace {

namespace fs = std::filesystem;

TEST(WindowState, APlaceComesBackAndADamagedFileReadsAsNone) {
    const fs::path folder = fs::temp_directory_path() / ("rozazed-window-state-" + std::to_string(::getpid()));
    const fs::path file = folder / "rozazed" / "window.json";
    EXPECT_FALSE(loadWindowPlace(file)) << "no file yet";
    ASSERT_TRUE(saveWindowPlace(file, {40, -20, 450, 975}));
    const auto place = loadWindowPlace(file);
    ASSERT_TRUE(place);
    EXPECT_EQ(place->x, 40);
    EXPECT_EQ(place->y, -20);
    EXPECT_EQ(place->width, 450);
    EXPECT_EQ(place->height, 975);
    for (const char* damaged : {"{\"x\":1,", "[1,2,3,4]", R"({"x":1,"y":2,"width":"450","height":975})",
                                R"({"x":1,"y":2,"width":3,"height":975})", R"({"x":1e12,"y":2,"width":450,"height":975})"}) {
        std::ofstream(file) << damaged;
        EXPECT_FALSE(loadWindowPlace(file)) << damaged;
    }
    // A save killed before its rename left its temporary file: the next start removes it.
    std::ofstream(file.parent_path() / ".window.json.tmp123") << "{";
    loadWindowPlace(file);
    EXPECT_FALSE(fs::exists(file.parent_path() / ".window.json.tmp123"));
    fs::remove_all(folder);
}

// Every test runs with XDG folders of its own: what the window keeps and the instance socket never
// land in the user's folders, whatever test runs them.
TEST(WindowState, TestsKeepTheirWindowPlaceAndInstanceSocketInFoldersOfTheirOwn) {
    const fs::path own = fs::temp_directory_path();
    const auto under = [](const fs::path& path, const fs::path& folder) {
        const std::string p = path.lexically_normal().string(), f = folder.lexically_normal().string();
        return p.rfind(f, 0) == 0;
    };
    EXPECT_TRUE(under(windowStateFile(), own)) << windowStateFile();
    const auto socket = instanceSocketPath();
    ASSERT_TRUE(socket) << "the test's runtime folder is usable";
    EXPECT_TRUE(under(*socket, own)) << *socket;
}

}  // namespace
}  // namespace desktop
