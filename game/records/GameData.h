#pragma once
// The best results, kept in "gameData.dat": int32 version (1), best score, best
// break count, little-endian, 12 bytes. The two bests are independent maxima.
#include <cstdint>

#include "game/frame/Singleton.h"
#include "game/records/FileController.h"

namespace game {

class GameData : public Singleton<GameData> {
public:
    static constexpr const char* FILE_NAME = "gameData.dat";
    static constexpr std::int32_t VIRSION = 1;
    // Version, best score and best break count; a longer file is not one of ours.
    static constexpr std::size_t FILE_BYTES = 12;

    FileController m_fileController;
    std::int32_t m_bestScore = 0;
    std::int32_t m_bestBreakNum = 0;

    // Binds the file and loads it; a first start writes the defaults at once.
    void Init();
    void Load();
    // True when the file was written; a failure is logged and the bests stay in memory.
    bool Save();
    void SetScore(std::int32_t score, std::int32_t breakNum);
};

}  // namespace game
