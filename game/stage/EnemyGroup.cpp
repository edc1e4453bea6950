/*
 * Cuts a group down to m_popNum randomly chosen members. The cut is made in m_objectList itself
 * and the caller gets a pointer to that list, valid only as long as the group lives. A second call
 * finds the list already at its target size and drops nothing more.
 */
#include "game/stage/EnemyGroup.h"

#include "engine/core/Random.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/platform/Log.h"

namespace game {

using namespace engine;

Vec2 EnemyGroup::GetPopPoint() const { return GetNode()->LocalPosition().XY(); }

void EnemyGroup::GetPopNodes(std::vector<Ref<Node>>*& popObjects, std::vector<Ref<Node>>& removeObjects) {
    popObjects = &m_objectList;
    removeObjects.clear();
    const int count = static_cast<int>(m_objectList.size());
    if (m_popNum < 0)
        Log::Warning("EnemyGroup on " + GetNode()->Name() + ": m_popNum " + std::to_string(m_popNum) +
                     " is negative; every member stays");
    if (m_popNum <= 0 || m_popNum >= count) return;
    // Draws the members to drop. Five members with m_popNum 2 take three draws, from 5, 4 and 3;
    // erasing after each keeps a member from being drawn twice.
    for (int n = count - m_popNum; n > 0; --n) {
        const int i = Random::Gameplay().Range(0, static_cast<int>(m_objectList.size()));
        removeObjects.push_back(m_objectList[static_cast<std::size_t>(i)]);
        m_objectList.erase(m_objectList.begin() + i);
    }
}

void EnemyGroup::Describe(TypeBuilder<EnemyGroup>& t) {
    t.Field("m_objectList", &EnemyGroup::m_objectList);
    t.Field("m_popNum", &EnemyGroup::m_popNum);
    t.Field("m_popLevelCondition", &EnemyGroup::m_popLevelCondition);
    t.Field("m_popLevelConditionParam", &EnemyGroup::m_popLevelConditionParam);
}

}  // namespace game
