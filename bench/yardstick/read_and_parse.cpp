// The yardstick of the whole-process start-up benchmark: a program that only reads and parses the
// journal's files in a folder with the same JSON library, and exits.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: read_and_parse FOLDER\n";
        return 2;
    }
    size_t values = 0;
    for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const auto value = nlohmann::ordered_json::parse(text, nullptr, false);
        if (value.is_discarded()) return 1;
        values += value.size();
    }
    return values > 0 ? 0 : 1;
}
