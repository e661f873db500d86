// The main of every test program. ctest runs each test in a process of its own, so each test gets
// its own XDG folders.
#include <gmock/gmock.h>

#include "support/isolated_xdg.h"

int main(int argc, char** argv) {
    const testsupport::IsolatedXdg xdg;
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
