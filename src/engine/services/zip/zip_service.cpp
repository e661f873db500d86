/*
 * Packs files of the temporary folder into a zip archive and reads named entries out of one, with
 * the archive held in memory both ways. compress() and extract() hand a job to the worker thread,
 * where buildArchive() or readEntries() does the work; the outcome is logged there and then posted
 * together with the caller's callback. Both reach libzip through the function table that loadZip()
 * fills on first use. Building goes through MemoryArchive in a fixed order: open, add the files,
 * finish, and then a single write to disk.
 */
#include "engine/services/zip/zip_service.h"

#include <sys/stat.h>
#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>

#include "engine/services/shared_library.h"
#include "engine/services/worker_thread.h"

namespace engine {
namespace {

// One list feeds both the struct of pointers and the code that fills it, so a function added here
// is declared and bound together.
#define ROZAZED_ZIP_FUNCTIONS(X)                                                                              \
    X(errorInit, zip_error_init) X(errorFini, zip_error_fini) X(errorStrerror, zip_error_strerror)            \
    X(sourceBufferCreate, zip_source_buffer_create) X(openFromSource, zip_open_from_source)                   \
    X(sourceKeep, zip_source_keep) X(discard, zip_discard) X(sourceFree, zip_source_free)                     \
    X(sourceBuffer, zip_source_buffer) X(archiveError, zip_strerror) X(fileAdd, zip_file_add)                     \
    X(fileSetMtime, zip_file_set_mtime) X(closeArchive, zip_close) X(sourceOpen, zip_source_open)                    \
    X(sourceStat, zip_source_stat) X(sourceRead, zip_source_read) X(sourceClose, zip_source_close)          \
    X(nameLocate, zip_name_locate) X(statIndex, zip_stat_index) X(fopenIndex, zip_fopen_index)              \
    X(fread, zip_fread) X(fclose, zip_fclose)

// libzip, opened by the first archive (on the service's thread) rather than at program start.
struct ZipFunctions {
    ROZAZED_ZIP_FUNCTIONS(ROZAZED_LIBRARY_SLOT)
};

// The loaded library's functions, or null with why in error.
const ZipFunctions* loadZip(std::string& error) {
    static SharedLibrary library(ROZAZED_ZIP_SONAME, "the zip library");
    static ZipFunctions table;
    // Expands to library.load() && library.bind(table.errorInit, "zip_error_init") and so on,
    // stopping at the first missing function. Being static, it runs once even when two threads
    // arrive together, and a failure is remembered for the rest of the process. The macro relies
    // on the names library and table.
    static const bool loaded = library.load() ROZAZED_ZIP_FUNCTIONS(ROZAZED_LIBRARY_BIND);
    if (!loaded) error = library.error();
    return loaded ? &table : nullptr;
}

std::string quoted(const std::string& name) { return "\"" + name + "\""; }

// A libzip archive kept in memory, so the finished bytes can be written atomically.
class MemoryArchive {
public:
    explicit MemoryArchive(const ZipFunctions& zip) : zip_(zip) {
        zip_.errorInit(&error_);
        buffer_ = zip_.sourceBufferCreate(nullptr, 0, 0, &error_);
        if (buffer_) archive_ = zip_.openFromSource(buffer_, ZIP_TRUNCATE, &error_);
        // A successful open takes over our reference to the buffer, and closing or discarding the
        // archive gives that one up. The extra reference keeps the bytes readable in finish(),
        // after the archive itself is gone.
        if (archive_) zip_.sourceKeep(buffer_);
    }
    ~MemoryArchive() {
        // We hold one reference to the buffer in every case (our own, or the one a failed open left).
        if (archive_) zip_.discard(archive_);
        if (buffer_) zip_.sourceFree(buffer_);
        zip_.errorFini(&error_);
    }
    bool opened() const { return archive_ != nullptr; }
    std::string errorText() { return zip_.errorStrerror(&error_); }

    // Adds one entry; the archive takes a copy of the bytes.
    std::optional<std::string> add(const std::string& name, const std::string& bytes, time_t mtime) {
        // An empty entry gets no buffer: libzip does not take ownership of data for a length of 0.
        void* copy = nullptr;
        if (!bytes.empty()) {
            copy = std::malloc(bytes.size());
            if (!copy) return "out of memory for " + quoted(name);
            std::memcpy(copy, bytes.data(), bytes.size());
        }
        // With 1 as the last argument libzip frees the copy when it is done with the source. If
        // this call fails the copy is still ours, hence the free below.
        zip_source_t* source = zip_.sourceBuffer(archive_, copy, bytes.size(), copy ? 1 : 0);
        if (!source) {
            std::free(copy);
            return "cannot add " + quoted(name) + ": " + zip_.archiveError(archive_);
        }
        // The source is taken over only on success; after a failure it is ours to free, and the
        // copied bytes go with it. A name already in the archive also fails here, as no overwrite
        // flag is given.
        const zip_int64_t index = zip_.fileAdd(archive_, name.c_str(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_.sourceFree(source);
            return "cannot add " + quoted(name) + ": " + zip_.archiveError(archive_);
        }
        zip_.fileSetMtime(archive_, static_cast<zip_uint64_t>(index), mtime, 0);
        return std::nullopt;
    }

    // Finishes the archive and returns its bytes.
    std::optional<std::string> finish(std::string& error) {
        // A successful close also frees the archive, so the pointer is cleared below to keep the
        // destructor from discarding it again. After a failed close the archive still exists, and
        // the destructor discards it.
        if (zip_.closeArchive(archive_) != 0) {
            error = std::string("cannot finish the archive: ") + zip_.archiveError(archive_);
            return std::nullopt;
        }
        archive_ = nullptr;
        return readBuffer(error);
    }

private:
    std::optional<std::string> readBuffer(std::string& error) {
        zip_stat_t stat;
        if (zip_.sourceOpen(buffer_) != 0 || zip_.sourceStat(buffer_, &stat) != 0) {
            error = "cannot read the finished archive";
            return std::nullopt;
        }
        std::string bytes(static_cast<size_t>(stat.size), '\0');
        const zip_int64_t got = zip_.sourceRead(buffer_, bytes.data(), bytes.size());
        zip_.sourceClose(buffer_);
        // A short read is a failure too, so a truncated archive is not passed on to be written.
        if (got < 0 || static_cast<zip_uint64_t>(got) != stat.size) {
            error = "cannot read the finished archive";
            return std::nullopt;
        }
        return bytes;
    }

    const ZipFunctions& zip_;
    zip_error_t error_;
    zip_source_t* buffer_ = nullptr;
    zip_t* archive_ = nullptr;
};

// A file that cannot be examined gets the current time instead of failing the archive.
time_t modificationTime(const std::filesystem::path& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 ? info.st_mtime : time(nullptr);
}

// Builds the archive; an empty text means success.
std::string buildArchive(const Files& files, const std::vector<std::string>& names, const std::string& archiveName) {
    // The names are checked before libzip is needed, so a refused request does not load the
    // library.
    const auto target = files.pathToWrite(Folder::Temporary, archiveName);
    if (!target) return "the archive name " + quoted(archiveName) + " is not a plain file name";
    if (names.empty()) return "no files to archive";
    std::string loadError;
    const ZipFunctions* zip = loadZip(loadError);
    if (!zip) return loadError;
    MemoryArchive archive(*zip);
    if (!archive.opened()) return "cannot start an archive: " + archive.errorText();
    std::set<std::string> added;
    for (const auto& name : names) {
        if (!added.insert(name).second) continue;  // a name listed twice is stored once
        const auto path = files.pathOf(Folder::Temporary, name);
        if (!path) return quoted(name) + " is not a plain file name";
        const auto bytes = files.read(Folder::Temporary, name);
        if (!bytes) return "cannot read " + quoted(name);
        // Returning early leaves the target untouched: the destructor of archive discards what was
        // added so far.
        if (auto error = archive.add(name, *bytes, modificationTime(*path))) return *error;
    }
    std::string error;
    const auto bytes = archive.finish(error);
    if (!bytes) return error;
    if (!atomicWriteFile(*target, *bytes)) return "cannot write " + quoted(archiveName);
    return {};
}

// Reads the named entries of an archive held in memory; each entry larger than maxEntryBytes,
// once uncompressed, is an error (so a crafted archive cannot fill the memory).
UnzipResult readEntries(const std::string& archive, const std::vector<std::string>& names, size_t maxEntryBytes) {
    UnzipResult result;
    const ZipFunctions* zip = loadZip(result.error);
    if (!zip) return result;
    zip_error_t error;
    zip->errorInit(&error);
    // The 0 tells libzip to borrow the bytes and not free them, so archive has to stay alive until
    // the discard below.
    zip_source_t* source = zip->sourceBufferCreate(archive.data(), archive.size(), 0, &error);
    zip_t* opened = source ? zip->openFromSource(source, ZIP_RDONLY, &error) : nullptr;
    if (!opened) {
        result.error = std::string("not a readable archive: ") + zip->errorStrerror(&error);
        if (source) zip->sourceFree(source);
        zip->errorFini(&error);
        return result;
    }
    for (const std::string& name : names) {
        const zip_int64_t index = zip->nameLocate(opened, name.c_str(), 0);
        if (index < 0) continue;  // not in this archive
        zip_stat_t stat;
        // The size is checked before a buffer of that size is allocated: with a limit of 1000, an
        // entry of 1000 bytes passes and one of 1001 ends the whole read. An entry whose size is
        // not known is refused as well.
        if (zip->statIndex(opened, static_cast<zip_uint64_t>(index), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) ||
            stat.size > maxEntryBytes) {
            result.error = quoted(name) + " in the archive is larger than any file of the journal";
            break;
        }
        zip_file_t* file = zip->fopenIndex(opened, static_cast<zip_uint64_t>(index), 0);
        std::string bytes(static_cast<size_t>(stat.size), '\0');
        // An entry that cannot be opened becomes -1 and meets the same check as a failed or short
        // read. An empty entry gives 0 of 0 bytes and is kept.
        const zip_int64_t got = file ? zip->fread(file, bytes.data(), bytes.size()) : -1;
        if (file) zip->fclose(file);
        if (got < 0 || static_cast<zip_uint64_t>(got) != stat.size) {
            result.error = "cannot read " + quoted(name) + " in the archive: " + zip->archiveError(opened);
            break;
        }
        result.entries[name] = std::move(bytes);
    }
    zip->discard(opened);  // also frees the source
    zip->errorFini(&error);
    result.ok = result.error.empty();
    // All or nothing: entries read before the failing one are dropped.
    if (!result.ok) result.entries.clear();
    return result;
}

class LibzipService final : public ZipService {
public:
    LibzipService(const Files& files, Log& log, PostToLoop post) : files_(files), log_(log), post_(std::move(post)) {}

    void compress(std::vector<std::string> fileNames, std::string archiveName,
                  std::function<void(const ZipResult&)> onDone) override {
        // The job owns its names and callback, as the caller has moved on by the time it runs. It
        // is mutable so that the callback and the result can be moved into the posted function.
        worker_.run([this, fileNames = std::move(fileNames), archiveName = std::move(archiveName),
                     onDone = std::move(onDone)]() mutable {
            ZipResult result;
            result.archiveName = archiveName;
            result.error = buildArchive(files_, fileNames, archiveName);
            result.ok = result.error.empty();
            log_.line(result.ok ? "zip: wrote " + archiveName + " (" + std::to_string(fileNames.size()) + " files)"
                                : "zip: " + archiveName + " failed: " + result.error);
            // The posted function holds the callback and the result but not this, so it does not
            // depend on the service still existing when it runs.
            post_([onDone = std::move(onDone), result = std::move(result)] {
                if (onDone) onDone(result);
            });
        });
    }

    void extract(std::string archive, std::vector<std::string> names, size_t maxEntryBytes,
                 std::function<void(const UnzipResult&)> onDone) override {
        worker_.run([this, archive = std::move(archive), names = std::move(names), maxEntryBytes,
                     onDone = std::move(onDone)]() mutable {
            // The archive's bytes live in this job's captures, so they outlast the borrowing in
            // readEntries().
            UnzipResult result = readEntries(archive, names, maxEntryBytes);
            log_.line(result.ok ? "zip: read " + std::to_string(result.entries.size()) + " files of an archive"
                                : "zip: reading an archive failed: " + result.error);
            post_([onDone = std::move(onDone), result = std::move(result)] {
                if (onDone) onDone(result);
            });
        });
    }

private:
    const Files& files_;
    Log& log_;
    PostToLoop post_;
    WorkerThread worker_;  // last: destroyed (joined) first
};

}  // namespace

std::unique_ptr<ZipService> makeZipService(const Files& files, Log& log, PostToLoop post) {
    return std::make_unique<LibzipService>(files, log, std::move(post));
}

}  // namespace engine
