/*
 * Checks loading a shared library at run time and binding functions by name, once with a library
 * that does not exist and once with the system's libm. A failed load or bind returns false and
 * leaves its reason in error().
 */
#include "engine/services/shared_library.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(SharedLibrary, AMissingLibraryIsToldWithItsNameAndPurpose) {
    engine::SharedLibrary library("librozazed-missing.so.9", "the test library");
    EXPECT_FALSE(library.load());
    EXPECT_FALSE(library.load()) << "asked again, it stays missing";
    EXPECT_NE(library.error().find("the test library (librozazed-missing.so.9) cannot be loaded"), std::string::npos)
        << library.error();
    EXPECT_EQ(library.symbol("cos"), nullptr);
}

TEST(SharedLibrary, FunctionsAreBoundByNameAndAMissingOneNamesItself) {
    engine::SharedLibrary library("libm.so.6", "the mathematics library");
    ASSERT_TRUE(library.load()) << library.error();
    decltype(&::cos) cosine = nullptr;
    ASSERT_TRUE(library.bind(cosine, "cos"));
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
    EXPECT_TRUE(library.error().empty());

    // Starts as a non-null value so that the null check below shows that bind cleared it.
    void (*missing)() = reinterpret_cast<void (*)()>(1);
    EXPECT_FALSE(library.bind(missing, "rozazed_no_such_function"));
    EXPECT_EQ(missing, nullptr);
    EXPECT_NE(library.error().find("has no function rozazed_no_such_function"), std::string::npos) << library.error();
}

}  // namespace
