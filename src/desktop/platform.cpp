#include "desktop/platform.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <fstream>

#include <openssl/evp.h>

namespace desktop {
namespace {

std::string firstLineOf(const char* path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

std::string sha256Hex(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

}  // namespace

std::string derivedDeviceId() {
    std::string machine = firstLineOf("/etc/machine-id");
    if (machine.empty()) machine = firstLineOf("/var/lib/dbus/machine-id");
    if (machine.empty()) {
        char host[256] = {};
        gethostname(host, sizeof host - 1);
        machine = host;
    }
    // Salted so the value says nothing about the machine id to whoever receives it.
    return sha256Hex("rozazed device id:" + machine).substr(0, 32);
}

engine::DeviceFacts desktopDeviceFacts(const std::string& environment, const engine::ScreenSpec& screen) {
    engine::DeviceFacts facts;
    facts.environment = environment;
    utsname names{};
    if (uname(&names) == 0) {
        facts.platformName = names.sysname;
        facts.architecture = names.machine;
    }
    facts.deviceId = derivedDeviceId();
    facts.pixelWidth = screen.widthPx;
    facts.pixelHeight = screen.heightPx;
    return facts;
}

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
