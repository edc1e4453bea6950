/*
 * Registers one empty test that passes whenever the program builds and runs it.
 */
#include <gtest/gtest.h>
TEST(UiSmoke, Builds) {}
