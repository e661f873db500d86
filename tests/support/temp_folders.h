#pragma once
// A pair of fresh documents and temporary folders, removed with the object.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace testsupport {

class TempFolders {
public:
    TempFolders() {
        std::string pattern = (std::filesystem::temp_directory_path() / "rozazed-test-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        root_ = pattern;
        std::filesystem::create_directories(documents());
        std::filesystem::create_directories(temporary());
    }
    ~TempFolders() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    TempFolders(const TempFolders&) = delete;
    TempFolders& operator=(const TempFolders&) = delete;

    std::filesystem::path documents() const { return root_ / "documents"; }
    std::filesystem::path temporary() const { return root_ / "temporary"; }

    // Test set-up writes plain files (the journal's own writes go through the atomic replace).
    static void put(const std::filesystem::path& file, const std::string& bytes) {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    static std::string get(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Names of the files in a folder, sorted.
    static std::vector<std::string> names(const std::filesystem::path& folder) {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(folder)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

private:
    std::filesystem::path root_;
};

}  // namespace testsupport
