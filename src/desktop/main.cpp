#include <cstdio>

// Replaced by the desktop shell and headless runner.
int main() {
    std::fprintf(stderr, "rozazed: the shell is not built yet\n");
    return 1;
}
