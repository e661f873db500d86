/*
 * Replaces, reads, copies and removes whole files in two folders, and clears temporary files that
 * interrupted writes left. Files turns a name into a path with pathOf, which refuses anything but
 * a single path component. Its replacing writes then run through replaceFile, which stages the
 * bytes beside the target, may keep the old file aside, renames and syncs the folder. That order
 * must stay: the rename comes only once the new bytes are synced and a wanted copy exists. Where
 * nothing may be overwritten, link gives the final name, since it fails on a taken one.
 */
#include "engine/services/files/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

namespace engine {
namespace fs = std::filesystem;
namespace {

fs::path xdgFolder(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    // An empty variable counts as unset, here and for HOME. With neither usable the folder ends up
    // under /tmp, as in "/tmp/.cache/rozazed".
    if (value && *value) return fs::path(value) / "rozazed";
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : "/tmp") / fallback / "rozazed";
}

}  // namespace

namespace {

// The new bytes under a temporary name beside path, synced. Its path, or nothing (*problem set).
std::optional<fs::path> stage(const fs::path& path, std::string_view bytes, int* problem) {
    // One generator per thread, so threads can stage files without sharing its state or taking a
    // lock.
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    const fs::path temp = path.parent_path() / ("." + path.filename().string() + ".tmp" + std::to_string(rng() % 1000000007));
    // O_EXCL makes a clash of temporary names fail with EEXIST instead of writing into another
    // writer's file. The mode given here is also the one the final file has, because the rename
    // carries it over.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        *problem = errno;
        return std::nullopt;
    }
    *problem = 0;
    // fsync runs only once every byte is written. EIO stands in when errno is 0, because a
    // *problem of 0 would read as success below.
    if (!writeAllBytes(fd, bytes) || ::fsync(fd) != 0) *problem = errno ? errno : EIO;
    // A failing close counts too, but it does not hide an earlier error.
    if (::close(fd) != 0 && !*problem) *problem = errno;
    if (*problem) {
        ::unlink(temp.c_str());
        return std::nullopt;
    }
    return temp;
}

}  // namespace

bool replaceFile(const fs::path& path, std::string_view bytes, const ReplaceOptions& options) {
    // Picks the reason in order: the given text, the text of errnum, then a fixed phrase when
    // errnum is 0. It returns false so that callers can return its result directly.
    const auto fail = [&options](int errnum, const std::string& why = {}) {
        if (options.error) *options.error = !why.empty() ? why : errnum ? std::strerror(errnum) : "the write was cut short";
        return false;
    };
    // stop may be null or point to an empty function, since Files passes the address of its hook
    // whether or not one is set. Both mean go on.
    const auto stopped = [&options, &path](SwapStep step) { return options.stop && *options.stop && (*options.stop)(step, path); };
    if (options.keptAs) options.keptAs->clear();
    if (stopped(SwapStep::Begin)) return fail(0, "stopped for a test");
    std::optional<std::string> old;
    if (options.keep) {
        std::string why;
        old = readWholeFile(path, &why);
        // An empty why means the file is missing, so there is nothing to keep and the write goes
        // on. A file that is there but cannot be read ends the write here, before anything is
        // touched, as its content could not be kept.
        if (!old && !why.empty()) return fail(0, "the file there cannot be read (" + why + ")");
        if (old && *old == bytes) return true;
    }
    int problem = 0;
    const std::optional<fs::path> temp = stage(path, bytes, &problem);
    if (!temp) return fail(problem);
    // A stop leaves the temporary file in place, while failBeforeRename below removes it.
    if (stopped(SwapStep::Staged)) return fail(0, "stopped for a test");
    if (options.failBeforeRename) {
        ::unlink(temp->c_str());
        return fail(0);
    }
    // Keeping comes after staging, so a write that fails for lack of space has not yet made a copy
    // or pushed out an older one. A link gives the old content a second name, and the rename below
    // then takes only the first name away from it.
    if (old) {
        std::string why;
        std::optional<std::string> kept = keepCopy(path, *old, *options.keep, CopyBy::Link, &why);
        if (!kept) {
            ::unlink(temp->c_str());
            return fail(0, "the file there cannot be kept aside (" + why + ")");
        }
        if (options.keptAs) *options.keptAs = *kept;
        if (stopped(SwapStep::KeptAside)) return fail(0, "stopped for a test");
    }
    if (::rename(temp->c_str(), path.c_str()) != 0) {
        // Saved before unlink, which may set errno itself.
        problem = errno;
        ::unlink(temp->c_str());
        return fail(problem);
    }
    if (stopped(SwapStep::Renamed)) return fail(0, "stopped for a test");
    // A bare file name has an empty parent path, which open would refuse, so the current folder is
    // synced instead.
    syncFolder(path.parent_path().empty() ? fs::path(".") : path.parent_path());
    if (stopped(SwapStep::Synced)) return fail(0, "stopped for a test");
    return true;
}

bool atomicWriteFile(const fs::path& path, std::string_view bytes, bool failBeforeRename, std::string* error) {
    return replaceFile(path, bytes, {.error = error, .failBeforeRename = failBeforeRename});
}

namespace {

// Makes a missing folder, private to the user.
void makeFolder(const fs::path& folder) {
    // A folder that exists keeps the permissions it has. Errors are dropped here: if the folder
    // could not be made, a later write fails when it opens its temporary file.
    std::error_code ec;
    if (fs::exists(folder, ec)) return;
    fs::create_directories(folder, ec);
    fs::permissions(folder, fs::perms::owner_all, ec);
}

}  // namespace

Files::Files(fs::path documents, fs::path temporary)
    : documents_(std::move(documents)), temporary_(std::move(temporary)) {
    makeFolder(documents_);
    makeFolder(temporary_);
}

fs::path Files::defaultDocuments() { return xdgFolder("XDG_DATA_HOME", ".local/share"); }
fs::path Files::defaultTemporary() { return xdgFolder("XDG_CACHE_HOME", ".cache"); }

const fs::path& Files::folder(Folder f) const { return f == Folder::Documents ? documents_ : temporary_; }

// The name must be one path component, so that the joined path lies directly inside the folder:
// "../a" and "/etc/a" are refused for their slash. A NUL would cut the path short when it reaches
// the system calls as a C string.
std::optional<fs::path> Files::pathOf(Folder f, std::string_view name) const {
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos)
        return std::nullopt;
    return folder(f) / fs::path(std::string(name));
}

std::optional<fs::path> Files::pathToWrite(Folder f, std::string_view name) const {
    std::optional<fs::path> path = pathOf(f, name);
    // Only the scratch folder comes back by itself: a missing documents folder is not the
    // journal's to make again behind the user's back (an unmounted disk, a moved folder).
    if (path && f == Folder::Temporary) makeFolder(temporary_);
    return path;
}

bool Files::exists(Folder f, std::string_view name) const {
    const auto path = pathOf(f, name);
    std::error_code ec;
    // A folder or a broken link under the name counts as not existing, and the error code keeps
    // the check from throwing.
    return path && fs::is_regular_file(*path, ec);
}

std::optional<std::string> Files::read(Folder f, std::string_view name, std::string* error) const {
    const auto path = pathOf(f, name);
    if (!path) return std::nullopt;
    const auto unreadable = [error](const std::string& why) -> std::optional<std::string> {
        if (error) *error = why;
        return std::nullopt;
    };
    std::error_code ec;
    const fs::file_status status = fs::status(*path, ec);
    if (!fs::exists(status)) {
        // A folder on the way that may not be searched hides the file: it is not missing.
        if (ec && ec != std::errc::no_such_file_or_directory) return unreadable(ec.message());
        return std::nullopt;
    }
    // Checked before opening, as opening a named pipe for reading would wait for a writer.
    if (!fs::is_regular_file(status)) return unreadable("it is not a plain file");
    // Comes after the checks above, so a refused name that does not exist is still reported as
    // missing.
    if (!refusedRead_.empty() && name == refusedRead_) return unreadable(std::strerror(EACCES));
    std::string why;
    std::optional<std::string> bytes = readWholeFile(*path, &why);
    // An empty why means the file went away between the status check and the open. The caller then
    // gets the text of ENOENT, not an empty reason.
    if (!bytes) return unreadable(why.empty() ? std::strerror(ENOENT) : why);
    return bytes;
}

bool Files::write(Folder f, std::string_view name, std::string_view bytes, std::string* error) {
    return replace(f, name, bytes, nullptr, nullptr, error);
}

bool Files::replace(Folder f, std::string_view name, std::string_view bytes, const KeepAside* keep, std::string* keptAs,
                    std::string* error) {
    // Cleared before the early returns, so a refused name or a forced failure does not leave the
    // name of an earlier copy in it.
    if (keptAs) keptAs->clear();
    const auto path = pathToWrite(f, name);
    if (!path) {
        if (error) *error = "not a plain file name";
        return false;
    }
    if (failWrites_) {
        if (error) *error = std::strerror(failWrites_);
        return false;
    }
    return replaceFile(*path, bytes,
                       {.keep = keep, .keptAs = keptAs, .error = error, .failBeforeRename = failBeforeRename_, .stop = &swapStop_});
}

std::optional<std::string> Files::keepCopy(Folder f, std::string_view name, const KeepAside& keep, std::string* error) {
    const auto path = pathOf(f, name);
    if (!path) {
        if (error) *error = "not a plain file name";
        return std::nullopt;
    }
    const std::optional<std::string> bytes = readWholeFile(*path, error);
    if (!bytes) return std::nullopt;
    // The engine:: is needed, since the member of the same name hides the free function.
    return engine::keepCopy(*path, *bytes, keep, CopyBy::Bytes, error);
}

bool isLeftoverTemporaryName(std::string_view name) {
    // "." + at least one character + ".tmp" + digits
    const size_t tmp = name.rfind(".tmp");
    // In ".a.tmp7" the last ".tmp" starts at 2 and leaves "7", so it matches. In "..tmp7" it
    // starts at 1, with no character between, so it does not. The last one is used because
    // writeNewInSubfolder stages a file whose own name already ends this way.
    if (name.size() < 2 || name[0] != '.' || tmp == std::string_view::npos || tmp < 2) return false;
    const std::string_view digits = name.substr(tmp + 4);
    return !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int removeLeftoverTemporariesIn(const fs::path& folder) {
    int removed = 0;
    std::error_code ec;
    // Folders inside are searched too (the archive, the credentials); links to folders are not followed.
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // typeError and removeError are kept apart from ec, which ends the loop, so one file that
        // cannot be checked or removed does not stop the walk.
        std::error_code typeError;
        // is_regular_file looks through links, so links are ruled out first.
        if (it->is_symlink(typeError) || !it->is_regular_file(typeError)) continue;
        if (!isLeftoverTemporaryName(it->path().filename().string())) continue;
        std::error_code removeError;
        if (fs::remove(it->path(), removeError)) ++removed;
    }
    return removed;
}

int Files::removeLeftoverTemporaries(Folder f) { return removeLeftoverTemporariesIn(folder(f)); }

bool Files::remove(Folder f, std::string_view name) {
    const auto path = pathOf(f, name);
    if (!path) return false;
    std::error_code ec;
    fs::remove(*path, ec);
    return !fs::exists(*path, ec);
}

bool Files::copy(Folder from, std::string_view fromName, Folder to, std::string_view toName) {
    // The whole file is held in memory between the read and the write, and the target is not
    // touched when the read fails.
    const auto bytes = read(from, fromName);
    return bytes && write(to, toName, *bytes);
}

bool Files::renameNoReplace(Folder f, std::string_view fromName, std::string_view toName) {
    const auto from = pathOf(f, fromName);
    const auto to = pathOf(f, toName);
    if (!from || !to) return false;
    return renamePathNoReplace(*from, *to);
}

std::optional<std::string> Files::writeNewInSubfolder(Folder f, std::string_view subfolder, std::string_view name,
                                                      std::string_view bytes, std::string* error) {
    const auto fail = [error](const std::string& why) -> std::optional<std::string> {
        if (error) *error = why;
        return std::nullopt;
    };
    const auto folderPath = pathOf(f, subfolder);
    // The name is joined to the subfolder further down, so pathOf is called here only for its
    // check.
    if (!folderPath || !pathOf(f, name)) return fail("not a plain file name");
    if (failWrites_) return fail(std::strerror(failWrites_));
    // Done before create_directories, which would make a missing temporary folder as well, but
    // without narrowing it to its owner.
    if (f == Folder::Temporary) makeFolder(temporary_);
    std::error_code ec;
    fs::create_directories(*folderPath, ec);
    if (ec) return fail(ec.message());
    const std::string whole(name);
    // Only the last dot splits: "a.tar.gz" becomes "a.tar" and ".gz", so its second try is
    // "a.tar-2.gz". A name with no dot gets the number at its end.
    const size_t dot = whole.rfind('.');
    const std::string stem = dot == std::string::npos ? whole : whole.substr(0, dot);
    const std::string extension = dot == std::string::npos ? "" : whole.substr(dot);
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    // The name fits isLeftoverTemporaryName, so the cleanup can find the file when a kill comes
    // before the unlink.
    const fs::path staging = *folderPath / ("." + whole + ".tmp" + std::to_string(rng() % 1000000007));
    // The bytes are complete and synced before the final name points at them; the loop then only
    // has to find a name that is free.
    if (!atomicWriteFile(staging, bytes, false, error)) return std::nullopt;
    for (int n = 1; n <= 1000; ++n) {
        const std::string candidate = n == 1 ? whole : stem + "-" + std::to_string(n) + extension;
        // link() never replaces what is there, so a name taken meanwhile is skipped too.
        if (::link(staging.c_str(), (*folderPath / candidate).c_str()) == 0) {
            ::unlink(staging.c_str());
            syncFolder(*folderPath);
            return candidate;
        }
        // Only a taken name leads to another try.
        if (errno != EEXIST) {
            const int problem = errno;
            ::unlink(staging.c_str());
            return fail(std::strerror(problem));
        }
    }
    ::unlink(staging.c_str());
    return fail("every name is taken");
}

// Both names exist for a moment between the two calls, so a kill there leaves the content under
// two names rather than none. Hard links need both paths on one file system.
bool renamePathNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
    // link + unlink never replaces an existing target, unlike rename.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    ::unlink(from.c_str());
    syncFolder(from.parent_path().empty() ? std::filesystem::path(".") : from.parent_path());
    return true;
}

}  // namespace engine
