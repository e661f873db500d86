#include "engine/services/browser/file_viewer.h"

#include <system_error>

#include "engine/services/worker_thread.h"

namespace engine {
namespace {

// How long xdg-open may take to say whether it worked; one still running then has the file open.
constexpr int64_t kOpenWaitMs = 10000;

class XdgFileViewer final : public FileViewer {
public:
    XdgFileViewer(Launcher& launcher, Log& log, PostToLoop post) : launcher_(launcher), log_(log), post_(std::move(post)) {}

    void open(const std::filesystem::path& file, std::function<void(const LaunchResult&)> onDone) override {
        worker_.run([this, file, onDone = std::move(onDone)]() mutable {
            LaunchResult result = openNow(file);
            post_([onDone = std::move(onDone), result = std::move(result)] {
                if (onDone) onDone(result);
            });
        });
    }

private:
    LaunchResult openNow(const std::filesystem::path& file) {
        std::error_code error;
        // Absolute, so the argument can never read as an option of xdg-open.
        const std::filesystem::path full = std::filesystem::absolute(file, error);
        if (error || !std::filesystem::is_regular_file(full, error)) {
            log_.line("viewer: no file to open at " + file.string());
            return {false, "the file " + file.string() + " is not there"};
        }
        if (!launcher_.available("xdg-open")) return {false, "this desktop has no xdg-open to open files with"};
        return launcher_.runToEnd({"xdg-open", full.string()}, kOpenWaitMs);
    }

    Launcher& launcher_;
    Log& log_;
    PostToLoop post_;
    WorkerThread worker_;  // last: joined first
};

}  // namespace

std::unique_ptr<FileViewer> makeFileViewer(Launcher& launcher, Log& log, PostToLoop post) {
    return std::make_unique<XdgFileViewer>(launcher, log, std::move(post));
}

}  // namespace engine
