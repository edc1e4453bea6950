// Every test program starts here: the platform points at a fresh temporary folder so
// that no test touches the user's files.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "engine/platform/Platform.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const auto dir = std::filesystem::temp_directory_path() / ("mugshot-test-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    engine::Platform::Configure(engine::Paths::UnderDataDir(dir), false);
    const int result = RUN_ALL_TESTS();
    std::filesystem::remove_all(dir);
    return result;
}
