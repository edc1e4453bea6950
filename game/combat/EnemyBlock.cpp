/*
 * Replaces the steps of an enemy's life in which a block differs and hands the rest to EnemyBase.
 * Whether m_animator is set picks the path for popping and ticking: with one, both are the base's
 * own; without one, the body is driven from m_speed.
 */
#include "game/combat/EnemyBlock.h"

#include "engine/anim/Animator.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "game/combat/BulletBase.h"
#include "game/frame/GameDefine.h"

namespace game {

using namespace engine;

void EnemyBlock::SpriteInit() { BuildFaceSprites(m_photoNomalSprite, m_photoDamageSprite); }

void EnemyBlock::PopMove(int stageLevel) {
    if (m_animator) {
        EnemyBase::PopMove(stageLevel);
        return;
    }
    if (m_rigidBody) m_rigidBody->SetVelocity({m_rigidBody->Velocity().x, -m_speed});
}

void EnemyBlock::TickMove(bool running) {
    if (m_animator) {
        EnemyBase::TickMove(running);
        return;
    }
    if (!m_rigidBody) return;
    // Written on every tick so that the scroll resumes after a halt, which zeroes both axes.
    m_rigidBody->SetVelocity(running ? Vec2{m_rigidBody->Velocity().x, -m_speed} : Vec2{});
}

BulletBase* EnemyBlock::ContactBullet(Collider& other) const {
    Node* node = other.GetNode();
    // The tag is read from the collider's own node, so a bullet's child collider must carry it
    // too.
    if (!node || !node->CompareTag(GameDefine::TAG_BULLET)) return nullptr;
    // A homing missile's collider sits on its body child, below the bullet itself.
    return node->GetComponentInParent<BulletBase>();
}

void EnemyBlock::Damage(int damage) {
    if (!m_canBreak) return;
    EnemyBase::Damage(damage);
}

void EnemyBlock::Dead() {
    // A repeated call must not touch the velocity again.
    if (m_isDead) return;
    // Stop before the rest of death: without particles the block is gone after it.
    if (m_rigidBody) m_rigidBody->SetVelocity({});
    EnemyBase::Dead();
}

void EnemyBlock::Describe(TypeBuilder<EnemyBlock>& t) {
    t.Base<EnemyBase>();
    t.Field("m_canBreak", &EnemyBlock::m_canBreak);
    t.Field("m_speed", &EnemyBlock::m_speed);
}

}  // namespace game
