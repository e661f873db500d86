#include "desktop/platform.h"

namespace desktop {

std::string assetsFolder() {
    std::error_code code;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", code);
    if (!code) {
        const auto beside = program.parent_path() / "assets";
        if (std::filesystem::is_directory(beside, code)) return beside.string();
    }
    return std::string(ROZAZED_SOURCE_DIR) + "/assets";
}

std::unique_ptr<engine::Files> openFolders(const Options& options, std::string& error) {
    auto files = std::make_unique<engine::Files>(options.documents.value_or(engine::Files::defaultDocuments()),
                                                 options.temporary.value_or(engine::Files::defaultTemporary()));
    for (const engine::Folder folder : {engine::Folder::Documents, engine::Folder::Temporary}) {
        std::error_code code;
        if (!std::filesystem::is_directory(files->folder(folder), code)) {
            error = "cannot make the folder " + files->folder(folder).string();
            return nullptr;
        }
    }
    return files;
}

}  // namespace desktop
