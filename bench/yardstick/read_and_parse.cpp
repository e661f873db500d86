// The yardstick of the whole-process start-up benchmark: a program that only reads and parses the
// journal's files in a folder with the same JSON library, and exits. With --plain it parses into
// the library's plain values (objects as maps) instead of the ordered ones the journal keeps.
#include <iostream>
#include <optional>
#include <string_view>

#include "parse_folder.h"

int main(int argc, char** argv) {
    const bool plain = argc == 3 && std::string_view(argv[1]) == "--plain";
    if (argc != 2 && !plain) {
        std::cerr << "usage: read_and_parse [--plain] FOLDER\n";
        return 2;
    }
    const char* const folder = argv[argc - 1];
    const std::optional<size_t> values = plain ? parseJsonFiles<nlohmann::json>(folder) : parseJsonFiles(folder);
    return values.value_or(0) > 0 ? 0 : 1;
}
