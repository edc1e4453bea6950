#pragma once
// A hit-point threshold of an enemy, part or block: when a hit takes the hit points
// across it, the named animator trigger fires; a locking threshold also clamps the
// hit points to it and locks out further damage until an animation unlocks it.
#include <string>
#include <vector>

#include "engine/core/TypeBuilderFwd.h"

namespace engine {
class Animator;
class Node;
}  // namespace engine

namespace game {

struct EnemyHpTriggerInfo {
    static void Describe(engine::TypeBuilder<EnemyHpTriggerInfo>& t);

    int m_triggerHp = 0;
    std::string m_triggerName;
    bool m_damageLock = false;

    // Fires, in list order, every entry whose threshold lies in [hp, oldHp). A
    // locking entry sets hp to its threshold (so later, lower entries stay unfired)
    // and the call returns true. Only an animation event can lift the lock, so an
    // entry whose trigger the animator does not declare is logged as a content
    // fault of `owner` and does not lock.
    static bool Apply(const std::vector<EnemyHpTriggerInfo>& list, int oldHp, int& hp, engine::Animator* animator,
                      const engine::Node& owner);
};

}  // namespace game
