/*
 * Prepares an enemy's shot level when its index changes, by call or by a direct write to
 * m_bulletLevel, and fires the death volley.
 */
#include "game/combat/BulletGeneratorEnemy.h"

#include "engine/scene/TypeBuilder.h"

namespace game {

void BulletGeneratorEnemy::DeadShot() {
    if (m_shotStop || !m_isDeadShot) return;
    LevelUpdate();
    FireLevelOnce();
}

void BulletGeneratorEnemy::LevelUpdate() {
    if (m_bulletLevel == m_oldBulletLevel) return;
    // Moving both values together keeps the next LevelUpdate from preparing the level again.
    m_oldBulletLevel = m_bulletLevel;
    PrepareLevel(m_bulletLevel);
}

void BulletGeneratorEnemy::ChangeBulletLevel(int level) {
    if (level == m_bulletLevel) return;
    m_bulletLevel = m_oldBulletLevel = level;
    PrepareLevel(level);
}

void BulletGeneratorEnemy::Describe(engine::TypeBuilder<BulletGeneratorEnemy>& t) {
    t.Base<BulletGenerator>();
    t.Field("m_isDeadShot", &BulletGeneratorEnemy::m_isDeadShot);
    t.Method("ChangeBulletLevel", &BulletGeneratorEnemy::ChangeBulletLevel);
}

}  // namespace game
