#pragma once
// A breakable part of an enemy (a turret, an armour plate): its own hit points,
// triggers and death. A part is never destroyed; it breaks in place, tells its enemy
// (which fires "<part node name>Break" on its animator) and stops its guns for good.
// It is inert until its enemy pops and animated once the enemy's animation starts it.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/TypeBuilderFwd.h"
#include "game/combat/DeadParticle.h"
#include "game/combat/EnemyHpTriggerInfo.h"
#include "game/stage/StageTriggerInfo.h"

namespace engine {
class Animator;
class Collider;
class ParticleSystem;
class RigidBody;
}  // namespace engine

namespace game {

class EnemyBase;

class EnemyPartsBase : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<EnemyPartsBase>& t);

    void OnStart() override;
    void OnPhysics() override;
    void OnContactBegin(engine::Collider& other) override;

    // ---- Virtual operations -----------------------------------------------------
    virtual void Pop(int stageLevel);
    virtual void AnimationStart();
    virtual void Damage(int damage);
    virtual void Dead();

    bool isDead() const { return m_isDead; }
    void DamageLock(bool isLock) { m_isDamageLock = isLock; }
    void AnimationDamageLock(int isLock) { DamageLock(isLock != 0); }
    void ChangeAnimationSpeed(float speed);
    void EnemyPartsDestroy();

    // ---- Template values -------------------------------------------------------
    int m_hp = 0;
    engine::Ref<EnemyBase> m_parentEnemyBase;
    bool m_breakNonSimulation = false;
    bool m_breakNonAnimation = false;
    engine::Ref<engine::Node> m_deadParticleObject;
    std::vector<EnemyHpTriggerInfo> m_hpTriggerInfoList;
    std::vector<StageTriggerInfo> m_stageTriggerInfoList;
    // Sound effects by name, empty for none: when a shot strikes, and when it breaks.
    std::string m_hitSe;
    std::string m_deadSe;

    // ---- Run-time state ---------------------------------------------------------
    engine::Ref<engine::RigidBody> m_rigidBody;
    bool m_isDead = false;
    engine::Ref<engine::Animator> m_animator;
    engine::Ref<engine::ParticleSystem> m_parentParticleSystem;
    bool m_isDamageLock = false;
    bool m_animationStarted = false;

private:
    // Popped with its enemy, or on its own when it has none.
    bool IsLive() const;

    DeadParticle m_deadParticle;
    bool m_destroyed = false;
    bool m_popped = false;
};

}  // namespace game
