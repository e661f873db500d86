/*
 * Names, finds, makes and prunes dated copies of a file that sit in its own folder. The folder
 * listing is the only record: keptCopiesOf reads names back into stamps and numbers through
 * copyOrder, and keepCopy uses that list to spot a copy with the same bytes and to pick the next
 * number. It then links or writes the copy, syncs the folder and, when a limit is set, lets
 * removeOldest delete the surplus. The names that keepCopy builds must therefore fit what
 * copyOrder accepts, or copies are no longer found, counted or removed.
 */
#include "engine/services/files/kept_copies.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <utility>

#include "engine/services/files/file_bytes.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

constexpr size_t kStampLength = 15;  // YYYYMMDDTHHMMSS

// Checks the shape only, not the calendar: "20279999T999999" passes.
bool isStamp(std::string_view s) {
    if (s.size() != kStampLength || s[8] != 'T') return false;
    for (size_t i = 0; i < s.size(); ++i)
        if (i != 8 && (s[i] < '0' || s[i] > '9')) return false;
    return true;
}

// The order of a copy among its file's copies: its stamp, then its number (1 for none). Nothing
// when what follows the label is not a stamp with an optional "-N".
std::optional<std::pair<std::string, int>> copyOrder(std::string_view suffix) {
    if (suffix.size() < kStampLength || !isStamp(suffix.substr(0, kStampLength))) return std::nullopt;
    const std::string_view rest = suffix.substr(kStampLength);
    // The bare stamp counts as number 1, so it sorts before its "-2": "20270303T100000-2" gives
    // the same stamp with 2.
    if (rest.empty()) return std::pair{std::string(suffix), 1};
    // A dash and one to four digits, which also keeps n well inside the range of int.
    if (rest.size() < 2 || rest.size() > 5 || rest[0] != '-') return std::nullopt;
    int n = 0;
    for (char c : rest.substr(1)) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return std::pair{std::string(suffix.substr(0, kStampLength)), n};
}

std::string copyPrefix(std::string_view name, std::string_view label) {
    return std::string(name) + "." + std::string(label) + "-";
}

// Puts the bytes under target, never over an existing name: written and synced under the
// writer's temporary name first, so a kill leaves no half copy under the kept name.
bool writeCopy(const fs::path& target, std::string_view bytes, int* problem) {
    // The number is fixed, so O_TRUNC below takes over what an earlier kill left under this name.
    const fs::path staging = target.parent_path() / ("." + target.filename().string() + ".tmp0");
    const int fd = ::open(staging.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        *problem = errno;
        return false;
    }
    bool ok = writeAllBytes(fd, bytes) && ::fsync(fd) == 0;
    *problem = ok ? 0 : errno;
    ::close(fd);
    // A link and not a rename, since rename would replace a target that appeared meanwhile.
    if (ok && ::link(staging.c_str(), target.c_str()) != 0) {
        ok = false;
        *problem = errno;
    }
    ::unlink(staging.c_str());
    return ok;
}

// The number after the stamp that no copy of this stamp has reached: a name freed by removing an
// old copy is never taken again, so the numbers keep the order the copies were made in.
int firstFreeNumber(const std::vector<std::string>& copies, const std::string& base) {
    // With base, base-2 and base-5 in the list the result is 6, not the gap at 3. With no copy of
    // this stamp it is 1.
    int highest = 0;
    for (const std::string& copy : copies) {
        if (copy.compare(0, base.size(), base) != 0) continue;
        const std::string_view rest = std::string_view(copy).substr(base.size());
        if (rest.empty()) highest = std::max(highest, 1);
        else if (rest.size() > 1 && rest[0] == '-') highest = std::max(highest, std::atoi(std::string(rest.substr(1)).c_str()));
    }
    return highest + 1;
}

void removeOldest(const fs::path& folder, std::string_view name, const KeepAside& keep, const std::string& made) {
    std::vector<std::string> copies = keptCopiesOf(folder, name, keep.label);
    // The new copy is taken out of the list first, so it stays even when its stamp sorts before
    // the others, as after the clock was set back.
    copies.erase(std::remove(copies.begin(), copies.end(), made), copies.end());
    // One place belongs to the new copy: with newest 3, room is 2, so of 4 other copies the loop
    // removes the first 2, the oldest. newest must be above 0 here, which keepCopy checks before
    // the call.
    const size_t room = static_cast<size_t>(keep.newest - 1);
    for (size_t i = 0; i + room < copies.size(); ++i) {
        std::error_code ec;
        fs::remove(folder / copies[i], ec);
    }
}

}  // namespace

KeepAside keepReplaced(std::string stamp) { return {kReplacedLabel, std::move(stamp), kReplacedCopiesKept}; }
KeepAside keepDamaged(std::string stamp) { return {kDamagedLabel, std::move(stamp), 0}; }

bool isKeptCopyName(std::string_view name) {
    for (std::string_view label : {std::string_view(kReplacedLabel), std::string_view(kDamagedLabel)}) {
        const std::string marker = "." + std::string(label) + "-";
        // The search goes on after a marker that no stamp follows, because the file's own name may
        // hold one: in "a.replaced-x.replaced-20270303T100000" the marker at 1 fails and the one
        // at 12 matches.
        for (size_t at = name.find(marker); at != std::string_view::npos; at = name.find(marker, at + 1))
            if (at > 0 && copyOrder(name.substr(at + marker.size()))) return true;
    }
    return false;
}

std::vector<std::string> keptCopiesOf(const fs::path& folder, std::string_view name, std::string_view label) {
    const std::string prefix = copyPrefix(name, label);
    std::vector<std::pair<std::pair<std::string, int>, std::string>> found;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        if (entry.compare(0, prefix.size(), prefix) != 0) continue;
        if (auto order = copyOrder(std::string_view(entry).substr(prefix.size()))) found.push_back({std::move(*order), entry});
    }
    // Sorting by stamp and number puts "-10" after "-2", which sorting by file name would not.
    std::sort(found.begin(), found.end());
    std::vector<std::string> out;
    for (auto& [order, entry] : found) out.push_back(std::move(entry));
    return out;
}

std::optional<std::string> keepCopy(const fs::path& path, std::string_view bytes, const KeepAside& keep, CopyBy how,
                                    std::string* error) {
    const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    const std::string name = path.filename().string();
    const std::vector<std::string> copies = keptCopiesOf(folder, name, keep.label);
    // Copies that cannot be read are passed over. A match returns before removeOldest, so no older
    // copy is deleted.
    for (const std::string& copy : copies)
        if (std::optional<std::string> held = readWholeFile(folder / copy); held && *held == bytes) return copy;
    const std::string base = copyPrefix(name, keep.label) + keep.stamp;
    int problem = 0;
    for (int n = firstFreeNumber(copies, base); n <= 100000; ++n) {
        const std::string copy = n == 1 ? base : base + "-" + std::to_string(n);
        const fs::path target = folder / copy;
        // link() never replaces what is there; where the folder cannot link, the bytes are written.
        bool made = how == CopyBy::Link && ::link(path.c_str(), target.c_str()) == 0;
        if (!made) {
            // For CopyBy::Bytes no link was tried, and ENOTSUP sends it on to writeCopy, the same
            // way as a file system without links.
            problem = how == CopyBy::Link ? errno : ENOTSUP;
            if (problem == EEXIST) continue;
            // These errors mean that the file cannot be linked here. Another one, such as EACCES,
            // ends the loop and is reported.
            if (problem != EPERM && problem != ENOTSUP && problem != EXDEV && problem != EMLINK) break;
            made = writeCopy(target, bytes, &problem);
            if (!made && problem == EEXIST) continue;
            if (!made) break;
        }
        // The sync comes before the pruning, so that older copies are deleted only after it was
        // tried for the new name.
        syncFolder(folder);
        if (keep.newest > 0) removeOldest(folder, name, keep, copy);
        return copy;
    }
    if (error) *error = problem ? std::strerror(problem) : "every name is taken";
    return std::nullopt;
}

}  // namespace engine
