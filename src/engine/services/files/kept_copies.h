#pragma once
// Copies of a file kept beside it before the file changes: NAME + "." + label + "-" + local time
// (YYYYMMDDTHHMMSS), then "-2", "-3", ... when that name is taken, for example
// "wendleDat_Mar.json.replaced-20270303T100000". A kept copy is never written over.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A file that a restore, a rescue or a check wrote over.
inline constexpr const char* kReplacedLabel = "replaced";
// A file that could not be read as what it should hold.
inline constexpr const char* kDamagedLabel = "damaged";
// How many replaced copies of one file stay; older ones are removed when a new one is kept.
inline constexpr int kReplacedCopiesKept = 3;

// What to keep of a file before it changes.
struct KeepAside {
    std::string label;  // kReplacedLabel or kDamagedLabel
    std::string stamp;  // the local time, YYYYMMDDTHHMMSS
    int newest = 0;     // copies of this label beyond the newest n are removed; 0 keeps every one
};

// The keeping of replaced copies (the newest three) and of damaged ones (all), stamped now.
KeepAside keepReplaced(std::string stamp);
KeepAside keepDamaged(std::string stamp);

// Whether name is a kept copy of some file, under either label.
bool isKeptCopyName(std::string_view name);
// The kept copies of the file `name` in folder under label, oldest first.
std::vector<std::string> keptCopiesOf(const std::filesystem::path& folder, std::string_view name, std::string_view label);

// How a kept copy is made. A link shares the file's storage: right for a file whose name is about
// to take other content, wrong for one that stays (a program writing it in place would change
// the copy too), which gets copies of its bytes.
enum class CopyBy { Link, Bytes };

// Keeps the file at path, holding `bytes` now, beside it under a name of the label that no copy
// had before; the file itself stays where it is. When a copy of that label already holds the same
// bytes, its name is given and nothing new is made. The name of the copy, or nothing (*error
// says why).
std::optional<std::string> keepCopy(const std::filesystem::path& path, std::string_view bytes, const KeepAside& keep,
                                    CopyBy how, std::string* error = nullptr);

}  // namespace engine
