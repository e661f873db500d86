/*
 * Keeps named secrets as one JSON object in a single file. Construction checks the folder once,
 * and if that fails, later reads and changes give up early. Each get, set or remove loads the
 * whole file afresh, so nothing is cached between calls; a change is made in memory and the full
 * object is written back. Content that does not parse as an object is copied aside before the
 * store carries on with an empty one.
 */
#include "engine/services/credentials/file_credential_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include <nlohmann/json.hpp>

#include "engine/services/files/files.h"

namespace engine {
namespace {

constexpr const char* kFileName = "secrets.json";

// Makes the folder (0700) or tightens it; refuses a symbolic link or a folder of another user.
bool preparePrivateFolder(const std::filesystem::path& folder, Log& log) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    struct stat info;
    // lstat reports on a symbolic link itself, so a link to a folder fails S_ISDIR here. A folder
    // that could not be made is caught here too, because lstat then fails.
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) {
        log.line("credentials: " + folder.string() + " is not a private folder of this user; nothing is stored");
        return false;
    }
    // The mask drops the file type bits. A folder just made under umask 022 has 0755, which
    // differs from 0700 and is changed.
    if ((info.st_mode & 0777) != 0700 && ::chmod(folder.c_str(), 0700) != 0) {
        log.line("credentials: cannot restrict " + folder.string() + " to its owner; nothing is stored");
        return false;
    }
    return true;
}

class FileCredentialStore final : public CredentialStore {
public:
    FileCredentialStore(std::filesystem::path folder, Log& log)
        : folder_(std::move(folder)), path_(folder_ / kFileName), log_(log) {
        usable_ = preparePrivateFolder(folder_, log_);
    }

    std::string description() const override { return "private file " + path_.string(); }

    std::optional<std::string> get(const std::string& name) override {
        const auto secrets = load();
        if (!secrets) return std::nullopt;
        const auto it = secrets->find(name);
        // A value that is not a string counts as absent; get<std::string>() would throw on it.
        if (it == secrets->end() || !it->is_string()) return std::nullopt;
        return it->get<std::string>();
    }

    bool set(const std::string& name, const std::string& secret) override {
        auto secrets = load();
        if (!secrets) return false;
        (*secrets)[name] = secret;
        return save(*secrets, "stored " + name);
    }

    bool remove(const std::string& name) override {
        auto secrets = load();
        if (!secrets) return false;
        // Nothing was erased, so the file need not be rewritten.
        if (secrets->erase(name) == 0) return true;
        return save(*secrets, "deleted " + name);
    }

private:
    // The stored secrets; an empty object when there is no file yet; nothing when unusable.
    std::optional<nlohmann::json> load() {
        if (!usable_) return std::nullopt;
        // O_NOFOLLOW makes open fail when the file name itself is a symbolic link; that ends in
        // the logged error below, not in an empty store.
        const int fd = ::open(path_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            if (errno == ENOENT) return nlohmann::json::object();
            log_.line("credentials: cannot open " + path_.string() + ": " + std::strerror(errno));
            return std::nullopt;
        }
        std::string text = readAndTighten(fd);
        ::close(fd);
        // With exceptions turned off, bad JSON comes back as a discarded value, which is no
        // object; an empty file or a bare [] takes the same path to keepDamaged.
        auto secrets = nlohmann::json::parse(text, nullptr, false);
        if (secrets.is_object()) return secrets;
        // Only once the damaged file is kept may a new one take its name.
        if (!keepDamaged(text)) return std::nullopt;
        return nlohmann::json::object();
    }

    std::string readAndTighten(int fd) {
        struct stat info;
        // Works on the open descriptor, so the mode checked and changed belongs to the very file
        // being read. 0640 & 077 is 040, so it becomes 0600; 0400 gives 0 and stays.
        if (::fstat(fd, &info) == 0 && (info.st_mode & 077) != 0) {
            ::fchmod(fd, 0600);
            log_.line("credentials: " + path_.string() + " was readable by others; restricted it to its owner");
        }
        std::string text;
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
        return text;
    }

    // A damaged file is kept beside it under a dated name (secrets.json.damaged-YYYYMMDDTHHMMSS,
    // then -2, -3...), never silently overwritten; the next save replaces it.
    bool keepDamaged(const std::string& text) {
        char stamp[32] = {};
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%S", &local);
        std::string why;
        // The engine:: is needed: plain keepDamaged would find this member function instead.
        if (const auto kept = keepCopy(path_, text, engine::keepDamaged(stamp), CopyBy::Bytes, &why)) {
            log_.line("credentials: " + path_.string() + " was damaged; kept it as " + (folder_ / *kept).string());
            return true;
        }
        log_.line("credentials: " + path_.string() + " is damaged and cannot be kept aside (" + why + "); nothing is stored");
        return false;
    }

    bool save(const nlohmann::json& secrets, const std::string& what) {
        // atomicWriteFile creates the new file with mode 0600 before any byte is written.
        const bool ok = atomicWriteFile(path_, secrets.dump());
        log_.line("credentials: " + (ok ? what : "could not write " + path_.string()));
        return ok;
    }

    // Must stay declared before path_, whose initialiser reads it.
    std::filesystem::path folder_;
    std::filesystem::path path_;
    Log& log_;
    bool usable_ = false;
};

}  // namespace

std::unique_ptr<CredentialStore> makeFileCredentialStore(const std::filesystem::path& folder, Log& log) {
    return std::make_unique<FileCredentialStore>(folder, log);
}

}  // namespace engine
