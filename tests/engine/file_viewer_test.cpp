// Opening a file in the desktop's viewer: its absolute path as xdg-open's one argument, and a
// clear refusal when the file is not there or there is no xdg-open.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/recording_launcher.h"
#include "engine/services/browser/file_viewer.h"
#include "engine/temp_folder.h"

namespace {

TEST(FileViewer, OpensOnlyFilesThatAreThere) {
    TempFolder folder;
    const std::filesystem::path file = folder.path() / "-report.pdf";  // a name that looks like an option
    { std::ofstream(file) << "%PDF-1.5"; }
    engine::Log log;
    log.setEcho(false);
    RecordingLauncher launcher;
    auto viewer = engine::makeFileViewer(launcher, log);

    EXPECT_TRUE(viewer->open(file).ok);
    ASSERT_EQ(launcher.launched.size(), 1u);
    EXPECT_EQ(launcher.launched[0], (std::vector<std::string>{"xdg-open", std::filesystem::absolute(file).string()}));

    const engine::LaunchResult missing = viewer->open(folder.path() / "gone.pdf");
    EXPECT_FALSE(missing.ok);
    EXPECT_NE(missing.error.find("gone.pdf"), std::string::npos);
    EXPECT_FALSE(viewer->open(folder.path()).ok);  // a folder is no file to view
    launcher.installed = false;
    EXPECT_NE(viewer->open(file).error.find("xdg-open"), std::string::npos);
    EXPECT_EQ(launcher.launched.size(), 1u);
}

}  // namespace
