// The yardstick of the whole-process start-up benchmark: a program that only reads and parses the
// journal's files in a folder with the same JSON library, and exits.
#include <iostream>
#include <optional>

#include "parse_folder.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: read_and_parse FOLDER\n";
        return 2;
    }
    const std::optional<size_t> values = parseJsonFiles(argv[1]);
    return values.value_or(0) > 0 ? 0 : 1;
}
