#pragma once
// The best-score record and the photo store live for the app's life and keep what
// they hold when a boot finds no file, so in-process runs of a test program would
// carry one run's bests and faces into the next; a test that boots the game from an
// empty data folder forgets them first (and after, for the tests that follow).
#include "game/photo/PhotoData.h"
#include "game/records/GameData.h"

namespace testsupport {

inline void ForgetRecords() {
    game::GameData::Instance()->m_bestScore = 0;
    game::GameData::Instance()->m_bestBreakNum = 0;
    game::PhotoData::Instance()->m_nomalPhotoTextureData.Clear();
    game::PhotoData::Instance()->m_damagePhotoTextureData.Clear();
}

}  // namespace testsupport
