#pragma once
// The zip service: compresses files of the temporary directory into an archive there, on a
// worker thread, and reports the outcome on the event loop.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/services/files/files.h"
#include "engine/log.h"
#include "engine/scene/post_to_loop.h"

namespace engine {

struct ZipResult {
    bool ok = false;
    std::string archiveName;  // as asked for
    std::string error;        // why it failed, for the caller and the log; empty on success
};

struct UnzipResult {
    bool ok = false;
    std::map<std::string, std::string> entries;  // name -> bytes, of the names asked for that it holds
    std::string error;                           // why it failed; empty on success
};

class ZipService {
public:
    virtual ~ZipService() = default;
    // Archives the named files (plain names in the temporary directory, stored under those names)
    // as archiveName in the same directory, replacing it atomically. Nothing is written when any
    // file cannot be read. onDone runs on the event loop, exactly once.
    virtual void compress(std::vector<std::string> fileNames, std::string archiveName,
                          std::function<void(const ZipResult&)> onDone) = 0;
    // Reads the named entries of an archive given as bytes (names it lacks are left out). An
    // entry above maxEntryBytes, or an archive that cannot be read, fails and gives nothing.
    // onDone runs on the event loop, exactly once.
    virtual void extract(std::string archive, std::vector<std::string> names, size_t maxEntryBytes,
                         std::function<void(const UnzipResult&)> onDone) {
        (void)archive, (void)names, (void)maxEntryBytes;
        onDone(UnzipResult{false, {}, "this zip service does not read archives"});
    }
};

// The libzip implementation. files and log must outlive it; post must stay usable until it is
// destroyed (its destructor waits for a running archive to finish).
std::unique_ptr<ZipService> makeZipService(const Files& files, Log& log, PostToLoop post);

}  // namespace engine
