/*
 * Takes one part of an enemy from inert through popped and animated to broken. OnStart switches
 * its physics and animator off; Pop turns the physics on and AnimationStart the animator. A
 * bullet's contact leads to Damage, which lowers the hit points, runs the thresholds and calls
 * Dead when none are left. Dead reports to the stage and the enemy, stops the guns, and then
 * either starts the death particles, whose end OnPhysics waits for, or finishes at once.
 */
#include "game/combat/EnemyPartsBase.h"

#include <limits>

#include "engine/anim/Animator.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/Log.h"
#include "game/combat/BulletBase.h"
#include "game/combat/BulletGenerator.h"
#include "game/combat/EnemyBase.h"
#include "game/frame/GameDefine.h"
#include "game/frame/GlobalScript.h"
#include "game/frame/MainScene.h"
#include "game/ui/MyUtil.h"
#include "game/ui/SoundManager.h"

namespace game {

using namespace engine;

void EnemyPartsBase::OnStart() {
    Node* node = GetNode();
    m_rigidBody = node->GetComponent<RigidBody>();
    m_animator = node->GetComponent<Animator>();
    if (m_rigidBody) m_rigidBody->SetSimulated(false);
    m_isDead = false;
    if (m_animator) m_animator->SetEnabled(false);
    m_isDamageLock = false;
    m_animationStarted = false;
    MyUtil::SetAnimatorInteger(m_animator.Get(), "hp", m_hp);
    m_parentParticleSystem = m_deadParticle.Prepare(m_deadParticleObject.Get());
}

bool EnemyPartsBase::IsLive() const {
    if (EnemyBase* parent = m_parentEnemyBase.Get()) return parent->m_isPop;
    return m_popped;
}

void EnemyPartsBase::OnPhysics() {
    if (!IsLive()) return;
    const bool paused = GlobalScript::isPause();
    // Worked out anew each tick, so a pause freezes the animation and its end restores it. This
    // also turns the animator back on after Dead has disabled it, unless m_breakNonAnimation is
    // set.
    if (m_animator) m_animator->SetEnabled(!paused && m_animationStarted && !(m_breakNonAnimation && m_isDead));
    // During a pause the elapsed time passed on is zero. m_destroyed keeps the finish from running
    // twice.
    if (m_isDead && !m_destroyed && m_deadParticle.HasNode() &&
        m_deadParticle.Finished(paused ? 0 : World::Current().DeltaTime(), GetNode()->Name()))
        EnemyPartsDestroy();
}

void EnemyPartsBase::OnContactBegin(Collider& other) {
    Node* node = other.GetNode();
    if (!node || !node->CompareTag(GameDefine::TAG_BULLET)) return;
    // With m_breakNonSimulation set, a broken part ignores bullets even while its particles play
    // and its body is still simulated. Without it, the wreck still sounds the hit and calls Hit on
    // the bullet, though Damage returns at once.
    if (m_hp <= 0 && m_breakNonSimulation) return;
    // A homing missile's collider sits on its body child, below the bullet itself.
    BulletBase* bullet = node->GetComponentInParent<BulletBase>();
    if (!bullet) return;
    SoundManager::PlaySEIfAny(m_hitSe);
    Damage(bullet->m_power);
    bullet->Hit();
}

void EnemyPartsBase::Pop(int stageLevel) {
    m_popped = true;
    if (m_rigidBody) m_rigidBody->SetSimulated(true);
    MyUtil::SetAnimatorInteger(m_animator.Get(), "stageLevel", stageLevel);
}

void EnemyPartsBase::AnimationStart() {
    m_animationStarted = true;
    // A part broken before its animation starts is not enabled here, but the start is remembered
    // for OnPhysics.
    if (m_animator && m_hp > 0) m_animator->SetEnabled(true);
}

void EnemyPartsBase::Damage(int damage) {
    if (m_hp <= 0 || m_isDamageLock) return;
    const int old = m_hp;
    m_hp = (damage > 0 && old < std::numeric_limits<int>::min() + damage) ? std::numeric_limits<int>::min() : old - damage;
    // Thresholds come before the animator's "hp" and the death test, since a lock can save the
    // part: 30 hit points less 50 gives -20, a locking threshold at 10 brings that back to 10, and
    // Dead is not called.
    if (EnemyHpTriggerInfo::Apply(m_hpTriggerInfoList, old, m_hp, m_animator.Get(), *GetNode())) DamageLock(true);
    MyUtil::SetAnimatorInteger(m_animator.Get(), "hp", m_hp);
    if (m_hp <= 0) Dead();
}

void EnemyPartsBase::Dead() {
    if (m_isDead) return;
    Node* node = GetNode();
    if (StageManager* stages = MainScene::Instance()->m_stageManager.Get()) {
        for (const StageTriggerInfo& trigger : m_stageTriggerInfoList) stages->SetStageTrigger(trigger);
    }
    // Without its enemy the part still breaks on its own.
    if (EnemyBase* parent = m_parentEnemyBase.Get()) parent->EnemyPartsBreak(node->Name());
    // Dead can be called directly with hit points left; zeroing them makes Damage and the contact
    // test treat the part as broken.
    m_hp = 0;
    m_isDead = true;
    SoundManager::PlaySEIfAny(m_deadSe);
    if (m_animator) m_animator->SetEnabled(false);
    // The node outlives the break, so the generators below it have to be stopped explicitly.
    node->ForEachComponentInChildren<BulletGenerator>(false, [](BulletGenerator& generator) {
        generator.m_autoShot = false;
        generator.m_shotStop = true;
    });
    // OnPhysics finishes only parts that have a particle node, so one without must finish here.
    if (!m_deadParticle.HasNode()) {
        EnemyPartsDestroy();
        return;
    }
    m_deadParticle.Start();
}

void EnemyPartsBase::EnemyPartsDestroy() {
    m_destroyed = true;
    // The node stays in place; only a part with m_breakNonSimulation leaves the physics.
    if (m_breakNonSimulation && m_rigidBody) m_rigidBody->SetSimulated(false);
}

void EnemyPartsBase::ChangeAnimationSpeed(float speed) {
    if (m_animator) m_animator->SetSpeed(speed);
}

void EnemyPartsBase::Describe(TypeBuilder<EnemyPartsBase>& t) {
    t.Base<Component>();
    t.Field("m_hp", &EnemyPartsBase::m_hp);
    t.Field("m_parentEnemyBase", &EnemyPartsBase::m_parentEnemyBase);
    t.Field("m_breakNonSimulation", &EnemyPartsBase::m_breakNonSimulation);
    t.Field("m_breakNonAnimation", &EnemyPartsBase::m_breakNonAnimation);
    t.Field("m_deadParticleObject", &EnemyPartsBase::m_deadParticleObject);
    t.Field("m_hpTriggerInfoList", &EnemyPartsBase::m_hpTriggerInfoList);
    t.Field("m_stageTriggerInfoList", &EnemyPartsBase::m_stageTriggerInfoList);
    t.Field("m_hitSe", &EnemyPartsBase::m_hitSe);
    t.Field("m_deadSe", &EnemyPartsBase::m_deadSe);
    t.Method("AnimationDamageLock", &EnemyPartsBase::AnimationDamageLock);
    t.Method("ChangeAnimationSpeed", &EnemyPartsBase::ChangeAnimationSpeed);
}

}  // namespace game
