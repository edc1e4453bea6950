#pragma once
// The best-score record lives for the app's life and keeps its bests when a boot
// finds no file, so in-process runs of a test program would carry one run's bests
// into the next; a test that boots the game from an empty data folder starts it over.
#include "game/records/GameData.h"

namespace testsupport {

inline void ForgetBests() {
    game::GameData::Instance()->m_bestScore = 0;
    game::GameData::Instance()->m_bestBreakNum = 0;
}

}  // namespace testsupport
