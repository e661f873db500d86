#pragma once
// The yardsticks' own work: read every .json file of a folder and parse it with the journal's
// JSON library, as its ordered values (the journal's own type) or as its plain ones, whose
// objects are maps. The count of top-level members parsed, or nothing when a file does not parse.
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

// With kept, every value parsed stays there under its file's name.
template <typename JsonValue = nlohmann::ordered_json>
std::optional<size_t> parseJsonFiles(const std::filesystem::path& folder, std::map<std::string, JsonValue>* kept = nullptr) {
    size_t values = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        auto value = JsonValue::parse(text, nullptr, false);
        if (value.is_discarded()) return std::nullopt;
        values += value.size();
        if (kept) (*kept)[entry.path().filename().string()] = std::move(value);
    }
    return values;
}
