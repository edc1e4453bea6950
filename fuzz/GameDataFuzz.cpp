// Any bytes as "gameData.dat": GameData.Load must neither crash nor read outside
// the file, whatever it holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <system_error>
#include <unistd.h>

#include "fuzz/support/FuzzSupport.h"
#include "engine/platform/Platform.h"
#include "game/records/GameData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    fuzzsupport::RegisterTypes();
    fuzzsupport::SilenceLog();
    fuzzsupport::ScratchDataDir("gamedata");
    const auto path = engine::Platform::GetPaths().cache / game::GameData::FILE_NAME;
    if (!fuzzsupport::WriteFile(path, std::span<const std::uint8_t>(bytes, size))) return 0;

    game::GameData data;
    data.m_fileController.FileInit(game::GameData::FILE_NAME, true);
    data.Load();
    // Values are taken only from a whole version-1 body.
    const bool whole = size >= 12 && bytes[0] == 1 && bytes[1] == 0 && bytes[2] == 0 && bytes[3] == 0;
    if (!whole && (data.m_bestScore != 0 || data.m_bestBreakNum != 0)) __builtin_trap();
    return 0;
}
