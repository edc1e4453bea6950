/*
 * Holds the two bests in memory and moves them to and from disk through m_fileController. Init
 * comes first, because it binds the file the other calls use. SetScore changes memory only, so a
 * caller that wants a run kept follows it with Save, as ResultScene does.
 */
#include "game/records/GameData.h"

#include <string>

#include "engine/platform/Log.h"
#include "game/records/LittleEndian.h"

namespace game {
using namespace engine;

void GameData::Init() {
    m_fileController.FileInit(FILE_NAME, true, FILE_BYTES);
    Load();
    const auto& result = m_fileController.getResult();
    // Other failures write nothing here, since the file on disk may still hold good bests.
    if (result && result->m_result == FileManager::FileManagerResult::NOT_FOUND) Save();
}

void GameData::Load() {
    ByteBuffer& data = m_fileController.LoadStart();
    const auto& result = m_fileController.getResult();
    if (result && result->m_result == FileManager::FileManagerResult::SUCSESS) {
        LittleEndianReader reader(data);
        std::int32_t version = 0;
        std::int32_t score = 0;
        std::int32_t breakNum = 0;
        if (!reader.ReadInt32(version)) {
            Log::Warning(std::string("GameData : ") + FILE_NAME + " has no version; keeping the current bests");
        } else if (version == VIRSION) {
            // Both or neither: a torn body must not leave one best from the file.
            if (reader.ReadInt32(score) && reader.ReadInt32(breakNum)) {
                m_bestScore = score;
                m_bestBreakNum = breakNum;
            } else {
                Log::Warning(std::string("GameData : ") + FILE_NAME + " is shorter than 12 bytes; keeping the current bests");
            }
        } else {
            Log::Warning(std::string("GameData : ") + FILE_NAME + " has the unknown version " + std::to_string(version) +
                         "; keeping the current bests");
        }
    }
    m_fileController.LoadEnd();
}

bool GameData::Save() {
    ByteBuffer& data = m_fileController.SaveStart();
    LittleEndianWriter writer(data);
    // Load reads in this same order, and three values of four bytes make up FILE_BYTES. A further
    // field needs a larger FILE_BYTES too, or the next load refuses the file.
    writer.WriteInt32(VIRSION);
    writer.WriteInt32(m_bestScore);
    writer.WriteInt32(m_bestBreakNum);
    return m_fileController.SaveEnd();
}

void GameData::SetScore(std::int32_t score, std::int32_t breakNum) {
    // With bests of 500 and 20, a run of 300 and 25 leaves 500 and 25.
    if (score > m_bestScore) m_bestScore = score;
    if (breakNum > m_bestBreakNum) m_bestBreakNum = breakNum;
}

}  // namespace game
