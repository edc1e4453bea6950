// Every test program starts here: the types and loaders of what the program links are
// registered, and the platform points at a fresh temporary folder so that no test
// touches the user's files.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "engine/EngineTypes.h"
#include "engine/platform/Platform.h"
#if MUGSHOT_TEST_APP_TYPES
#include "app/App.h"
#elif MUGSHOT_TEST_GAME_TYPES
#include "game/GameTypes.h"
#endif

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
#if MUGSHOT_TEST_APP_TYPES
    app::RegisterTypes();
#elif MUGSHOT_TEST_GAME_TYPES
    engine::RegisterEngineTypes();
    game::RegisterGameTypes();
#else
    engine::RegisterEngineTypes();
#endif
    const auto dir = std::filesystem::temp_directory_path() / ("mugshot-test-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    engine::Platform::Configure(engine::Paths::UnderDataDir(dir), false);
    const int result = RUN_ALL_TESTS();
    std::filesystem::remove_all(dir);
    return result;
}
