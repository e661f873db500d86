#pragma once
// Opening a file of ours with the program the desktop shows such files in (xdg-open with the
// file's absolute path as its one argument). Made only for the window: headless, nobody could
// look at what it opened.
#include <filesystem>
#include <memory>

#include "engine/log.h"
#include "engine/services/launcher.h"

namespace engine {

class FileViewer {
public:
    virtual ~FileViewer() = default;
    // Starts the desktop's viewer on file; a clear error when the file is not there or nothing
    // starts.
    virtual LaunchResult open(const std::filesystem::path& file) = 0;
};

// launcher and log must outlive it.
std::unique_ptr<FileViewer> makeFileViewer(Launcher& launcher, Log& log);

}  // namespace engine
