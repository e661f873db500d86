/*
 * Checks that a path leads to a regular file and that xdg-open is available, then has the launcher
 * start it on the absolute path. Each failed check returns its own message instead of launching.
 */
#include "engine/services/browser/file_viewer.h"

#include <system_error>

namespace engine {
namespace {

class XdgFileViewer final : public FileViewer {
public:
    XdgFileViewer(Launcher& launcher, Log& log) : launcher_(launcher), log_(log) {}

    LaunchResult open(const std::filesystem::path& file) override {
        std::error_code error;
        // Absolute, so the argument can never read as an option of xdg-open.
        const std::filesystem::path full = std::filesystem::absolute(file, error);
        // The error_code overloads report trouble without throwing. A folder is refused here just
        // like a missing file.
        if (error || !std::filesystem::is_regular_file(full, error)) {
            log_.line("viewer: no file to open at " + file.string());
            return {false, "the file " + file.string() + " is not there"};
        }
        if (!launcher_.available("xdg-open")) return {false, "this desktop has no xdg-open to open files with"};
        return launcher_.launch({"xdg-open", full.string()});
    }

private:
    Launcher& launcher_;
    Log& log_;
};

}  // namespace

std::unique_ptr<FileViewer> makeFileViewer(Launcher& launcher, Log& log) {
    return std::make_unique<XdgFileViewer>(launcher, log);
}

}  // namespace engine
