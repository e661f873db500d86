#pragma once
// Gives this process XDG data, config, state, cache and runtime folders of its own, under one
// fresh folder removed with the object, so a test never reads or writes the user's (the window's
// size and place, the instance socket of a journal the user has open) nor another test's.
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace testsupport {

class IsolatedXdg {
public:
    IsolatedXdg() {
        std::string pattern = (std::filesystem::temp_directory_path() / "rozazed-xdg-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for the test's XDG folders");
        root_ = pattern;
        for (const auto& [variable, folder] : {std::pair{"XDG_DATA_HOME", "data"}, {"XDG_CONFIG_HOME", "config"},
                                               {"XDG_STATE_HOME", "state"}, {"XDG_CACHE_HOME", "cache"},
                                               {"XDG_RUNTIME_DIR", "runtime"}}) {
            const std::filesystem::path path = root_ / folder;
            std::filesystem::create_directory(path);
            ::chmod(path.c_str(), 0700);  // a runtime folder is the user's alone
            ::setenv(variable, path.c_str(), 1);
        }
    }
    ~IsolatedXdg() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    IsolatedXdg(const IsolatedXdg&) = delete;
    IsolatedXdg& operator=(const IsolatedXdg&) = delete;

    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_;
};

}  // namespace testsupport
