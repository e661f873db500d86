#pragma once
// The yardsticks' own work: read every .json file of a folder and parse it with the journal's
// JSON library. The count of top-level members parsed, or nothing when a file does not parse.
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

inline std::optional<size_t> parseJsonFiles(const std::filesystem::path& folder) {
    size_t values = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const auto value = nlohmann::ordered_json::parse(text, nullptr, false);
        if (value.is_discarded()) return std::nullopt;
        values += value.size();
    }
    return values;
}
