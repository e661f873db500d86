#pragma once
// Opening a file of ours with the program the desktop shows such files in (xdg-open with the
// file's absolute path as its one argument). Made only for the window: headless, nobody could
// look at what it opened.
#include <filesystem>
#include <functional>
#include <memory>

#include "engine/log.h"
#include "engine/scene/post_to_loop.h"
#include "engine/services/launcher.h"

namespace engine {

class FileViewer {
public:
    virtual ~FileViewer() = default;
    // Starts the desktop's viewer on file beside the loop; onDone follows on the loop, exactly
    // once, with a clear error when the file is not there, nothing starts or the opener fails.
    virtual void open(const std::filesystem::path& file, std::function<void(const LaunchResult&)> onDone) = 0;
};

// launcher and log must outlive it; post must stay usable until it is gone.
std::unique_ptr<FileViewer> makeFileViewer(Launcher& launcher, Log& log, PostToLoop post);

}  // namespace engine
