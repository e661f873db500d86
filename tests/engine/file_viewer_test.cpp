// Opening a file in the desktop's viewer: its absolute path as xdg-open's one argument, beside the
// loop, and a clear refusal when the file is not there, there is no xdg-open or it fails.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>

#include "engine/recording_launcher.h"
#include "engine/services/browser/file_viewer.h"
#include "engine/temp_folder.h"
#include "service_loop.h"

namespace {

TEST(FileViewer, OpensOnlyFilesThatAreThereAndTellsAFailingOpener) {
    TempFolder folder;
    const std::filesystem::path file = folder.path() / "-report.pdf";  // a name that looks like an option
    { std::ofstream(file) << "%PDF-1.5"; }
    engine::Log log;
    log.setEcho(false);
    RecordingLauncher launcher;
    ServiceLoop loop;
    auto viewer = engine::makeFileViewer(launcher, log, loop.poster());
    const auto open = [&](const std::filesystem::path& path) {
        std::optional<engine::LaunchResult> result;
        viewer->open(path, [&](const engine::LaunchResult& r) { result = r; });
        EXPECT_TRUE(loop.runUntil([&] { return result.has_value(); }));
        return result.value_or(engine::LaunchResult{false, "no answer"});
    };

    EXPECT_TRUE(open(file).ok);
    ASSERT_EQ(launcher.launched.size(), 1u);
    EXPECT_EQ(launcher.launched[0], (std::vector<std::string>{"xdg-open", std::filesystem::absolute(file).string()}));

    const engine::LaunchResult missing = open(folder.path() / "gone.pdf");
    EXPECT_FALSE(missing.ok);
    EXPECT_NE(missing.error.find("gone.pdf"), std::string::npos);
    EXPECT_FALSE(open(folder.path()).ok);  // a folder is no file to view
    launcher.exitStatus = 3;
    const engine::LaunchResult failed = open(file);
    EXPECT_FALSE(failed.ok);
    EXPECT_NE(failed.error.find("ended with status 3"), std::string::npos) << failed.error;
    launcher.installed = false;
    EXPECT_NE(open(file).error.find("xdg-open"), std::string::npos);
    EXPECT_EQ(launcher.launched.size(), 2u);
}

}  // namespace
