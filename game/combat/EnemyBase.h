#pragma once
// An enemy: a node tagged "Enemy" with hit points and breakable parts.
//
// Only the surface that bullets and homing selection read is here so far; the enemy
// behaviour joins it.
#include <vector>

#include "engine/core/Component.h"

namespace game {

class EnemyPartsBase;

class EnemyBase : public engine::Component {
public:
    bool isDead() const { return m_isDead; }
    // Takes hit points (the ship's body contact); the owner completes it.
    virtual void Damage(int damage) { m_hp -= damage; }

    int m_hp = 0;
    std::vector<engine::Ref<EnemyPartsBase>> m_enemyPartsList;
    bool m_isDead = false;
};

}  // namespace game
