#pragma once
// What a shell command prints on its standard output (empty when it cannot be started), for tests
// that read files back with outside tools.
#include <array>
#include <cstdio>
#include <string>

namespace testsupport {

inline std::string commandOutput(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    std::array<char, 4096> buf;
    while (size_t n = fread(buf.data(), 1, buf.size(), pipe)) out.append(buf.data(), n);
    pclose(pipe);
    return out;
}

}  // namespace testsupport
