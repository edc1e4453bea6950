/*
 * Keeps the counters of the run on a node that outlives scene changes, and merges three separate
 * pause sources into one answer.
 */
#include "game/frame/GlobalScript.h"

#include <cmath>

#include "engine/core/Math.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/core/World.h"
#include "game/frame/PauseManager.h"

namespace game {

using namespace engine;

void GlobalScript::OnStart() {
    GameInit();
    DontDestroyOnLoad(GetNode());
}

void GlobalScript::GameInit() {
    m_point = 0;
    m_enemyBreak = 0;
    m_exp = 0;
    // The game-over flag survives the scene change with this object, so a new run stays frozen
    // until it is cleared here.
    m_pause = false;
}

bool GlobalScript::isPause() {
    // The run state is expected from the boot scene on; without it only the other
    // two sources count.
    if (GlobalScript* global = Instance(); global && global->m_pause) return true;
    // Compared with a small tolerance on either side of zero, not for exact equality.
    if (std::fabs(Time::TimeScale()) <= Mathf::Epsilon * 4) return true;
    if (PauseManager* pause = PauseManager::TryInstance(); pause && pause->m_isPouse) return true;
    return false;
}

Node* GlobalScript::getObject() { return FindNode("GlobalObject"); }

void GlobalScript::Describe(TypeBuilder<GlobalScript>& t) {
    t.Field("m_point", &GlobalScript::m_point);
    t.Field("m_enemyBreak", &GlobalScript::m_enemyBreak);
    t.Field("m_exp", &GlobalScript::m_exp);
    t.Field("m_pause", &GlobalScript::m_pause);
    t.Field("m_selectPhotoType", &GlobalScript::m_selectPhotoType);
}

}  // namespace game
