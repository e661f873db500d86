/*
 * Prepares what the engine needs before it can be built: the two folders, the assets path and the
 * filled configuration. openFolders has to come first, because shellConfig needs the Files it
 * returns. The configuration only points to the clocks, files and log, so the caller must keep
 * them alive while it is in use.
 */
#include "desktop/platform.h"

#include <iostream>

#include "engine/services/device_facts.h"

namespace desktop {

std::string assetsFolder() {
    std::error_code code;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", code);
    if (!code) {
        // Beside the program in a build folder, or in share/ of the prefix it is installed in.
        for (const auto& candidate : {program.parent_path() / "assets", program.parent_path() / "../share/rozazed/assets"})
            if (std::filesystem::is_directory(candidate, code)) return std::filesystem::weakly_canonical(candidate, code).string();
    }
    // Used when the program's path cannot be read or neither candidate is a folder; this path is
    // returned without a check that it exists.
    return std::string(ROZAZED_SOURCE_DIR) + "/assets";
}

std::unique_ptr<engine::Files> openFolders(const Options& options) {
    auto files = std::make_unique<engine::Files>(options.documents.value_or(engine::Files::defaultDocuments()),
                                                 options.temporary.value_or(engine::Files::defaultTemporary()));
    for (const engine::Folder folder : {engine::Folder::Documents, engine::Folder::Temporary}) {
        std::error_code code;
        // The check is made on the result, so a plain file in the folder's place is refused as
        // well.
        if (!std::filesystem::is_directory(files->folder(folder), code)) {
            std::cerr << "rozazed: cannot make the folder " << files->folder(folder).string() << "\n";
            return nullptr;
        }
    }
    return files;
}

engine::EngineConfig shellConfig(const Options& options, const engine::Clock& ticks, const engine::WallClock& wall,
                                 engine::Files& files, engine::Log& log, const engine::ScreenSpec& screen) {
    engine::EngineConfig config;
    config.ticks = &ticks;
    config.wall = &wall;
    config.files = &files;
    config.log = &log;
    config.screen = screen;
    config.device = engine::readDeviceFacts(files, log, options.environment, screen);
    config.assetsFolder = assetsFolder();
    return config;
}

}  // namespace desktop
