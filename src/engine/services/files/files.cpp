#include "engine/services/files/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

namespace engine {
namespace fs = std::filesystem;
namespace {

bool writeAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

void fsyncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

fs::path xdgFolder(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    if (value && *value) return fs::path(value) / "rozazed";
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : "/tmp") / fallback / "rozazed";
}

}  // namespace

bool atomicWriteFile(const fs::path& path, std::string_view bytes, bool failBeforeRename) {
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    const fs::path temp = path.parent_path() / ("." + path.filename().string() + ".tmp" + std::to_string(rng() % 1000000007));
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || failBeforeRename) {
        ::unlink(temp.c_str());
        return false;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    fsyncFolder(path.parent_path().empty() ? fs::path(".") : path.parent_path());
    return true;
}

Files::Files(fs::path documents, fs::path temporary)
    : documents_(std::move(documents)), temporary_(std::move(temporary)) {
    for (const auto& folder : {documents_, temporary_}) {
        std::error_code ec;
        if (!fs::exists(folder, ec)) {
            fs::create_directories(folder, ec);
            fs::permissions(folder, fs::perms::owner_all, ec);
        }
    }
}

fs::path Files::defaultDocuments() { return xdgFolder("XDG_DATA_HOME", ".local/share"); }
fs::path Files::defaultTemporary() { return xdgFolder("XDG_CACHE_HOME", ".cache"); }

const fs::path& Files::folder(Folder f) const { return f == Folder::Documents ? documents_ : temporary_; }

std::optional<fs::path> Files::pathOf(Folder f, std::string_view name) const {
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos)
        return std::nullopt;
    return folder(f) / fs::path(std::string(name));
}

bool Files::exists(Folder f, std::string_view name) const {
    const auto path = pathOf(f, name);
    std::error_code ec;
    return path && fs::is_regular_file(*path, ec);
}

std::optional<std::string> Files::read(Folder f, std::string_view name) const {
    const auto path = pathOf(f, name);
    if (!path) return std::nullopt;
    std::error_code ec;
    if (!fs::is_regular_file(*path, ec)) return std::nullopt;
    std::ifstream in(*path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(out).str();
}

bool Files::write(Folder f, std::string_view name, std::string_view bytes) {
    const auto path = pathOf(f, name);
    return path && atomicWriteFile(*path, bytes, failBeforeRename_);
}

bool Files::remove(Folder f, std::string_view name) {
    const auto path = pathOf(f, name);
    if (!path) return false;
    std::error_code ec;
    fs::remove(*path, ec);
    return !fs::exists(*path, ec);
}

bool Files::copy(Folder from, std::string_view fromName, Folder to, std::string_view toName) {
    const auto bytes = read(from, fromName);
    return bytes && write(to, toName, *bytes);
}

bool Files::renameNoReplace(Folder f, std::string_view fromName, std::string_view toName) {
    const auto from = pathOf(f, fromName);
    const auto to = pathOf(f, toName);
    if (!from || !to) return false;
    return renamePathNoReplace(*from, *to);
}

bool renamePathNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
    // link + unlink never replaces an existing target, unlike rename.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    ::unlink(from.c_str());
    fsyncFolder(from.parent_path().empty() ? std::filesystem::path(".") : from.parent_path());
    return true;
}

}  // namespace engine
