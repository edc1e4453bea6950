#pragma once
// A breakable part of an enemy, with hit points of its own.
//
// Only the surface that homing selection reads is here so far; the part behaviour
// joins it.
#include "engine/core/Component.h"

namespace game {

class EnemyPartsBase : public engine::Component {
public:
    bool isDead() const { return m_isDead; }
    // Takes hit points (the ship's body contact); the owner completes it.
    virtual void Damage(int damage) { m_hp -= damage; }

    int m_hp = 0;
    bool m_isDead = false;
};

}  // namespace game
