#pragma once
// A placement standing for alternative placements: its members (enemies, blocks,
// further groups) are its children, unseen by the stage driver until the group's
// pop point reaches the top of the field. Then m_popNum members chosen at random
// stay and become placements of the stage; the rest are dropped.
#include <vector>

#include "engine/core/TypeBuilderFwd.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "game/stage/StageManager.h"

namespace game {

class EnemyGroup : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<EnemyGroup>& t);

    // The group node's local position, without offset.
    engine::Vec2 GetPopPoint() const;
    // popObjects is the group's own, reduced list; removeObjects the members dropped.
    void GetPopNodes(std::vector<engine::Ref<engine::Node>>*& popObjects,
                     std::vector<engine::Ref<engine::Node>>& removeObjects);

    std::vector<engine::Ref<engine::Node>> m_objectList;
    int m_popNum = 0;
    StageManager::POP_LEVEL_CONDITION m_popLevelCondition = StageManager::POP_LEVEL_CONDITION::All;
    int m_popLevelConditionParam = 0;
};

}  // namespace game
