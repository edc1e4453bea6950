/*
 * Settles which thresholds one hit has crossed, after the caller has lowered hp, and may raise hp
 * again; the caller turns a true result into its own damage lock.
 */
#include "game/combat/EnemyHpTriggerInfo.h"

#include "engine/anim/Animator.h"
#include "engine/core/Node.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/platform/Log.h"
#include "game/ui/MyUtil.h"

namespace game {

using namespace engine;

bool EnemyHpTriggerInfo::Apply(const std::vector<EnemyHpTriggerInfo>& list, int oldHp, int& hp, Animator* animator,
                               const Node& owner) {
    bool locked = false;
    for (const EnemyHpTriggerInfo& info : list) {
        // The upper bound is strict so that a threshold hp was clamped to does not fire again:
        // after a lock at 50 the next hit starts with oldHp 50, and 50 < 50 fails.
        if (!(hp <= info.m_triggerHp && info.m_triggerHp < oldHp)) continue;
        MyUtil::SetAnimatorTrigger(animator, info.m_triggerName);
        if (!info.m_damageLock) continue;
        // A null animator also ends here, so it fires nothing and never locks.
        if (!animator || !MyUtil::isAnimatorParameter(animator->Parameters(), info.m_triggerName)) {
            Log::Warning("Content: " + owner.Name() + ": the damage lock at " + std::to_string(info.m_triggerHp) +
                         " hp names the trigger \"" + info.m_triggerName +
                         "\" that its animator does not declare; nothing could lift it, so it does not lock");
            continue;
        }
        hp = info.m_triggerHp;
        locked = true;
    }
    return locked;
}

void EnemyHpTriggerInfo::Describe(TypeBuilder<EnemyHpTriggerInfo>& t) {
    t.Field("m_triggerHp", &EnemyHpTriggerInfo::m_triggerHp);
    t.Field("m_triggerName", &EnemyHpTriggerInfo::m_triggerName);
    t.Field("m_damageLock", &EnemyHpTriggerInfo::m_damageLock);
}

}  // namespace game
