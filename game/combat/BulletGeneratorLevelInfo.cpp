/*
 * Passes a level's preparation and frame time on to its entries in list order. Each entry keeps
 * its own timer, so entries of one level may fire on different frames.
 */
#include "game/combat/BulletGeneratorLevelInfo.h"

#include "engine/scene/TypeBuilder.h"

namespace game {

void BulletGeneratorLevelInfo::Set(float totalTime, BulletGenerator::SHOT_CHARA side) {
    for (BulletGeneratorInfo& info : m_bulletGeneratorInfo) info.Set(totalTime, side);
}

void BulletGeneratorLevelInfo::Update(float dt, const engine::Node& origin) {
    for (BulletGeneratorInfo& info : m_bulletGeneratorInfo) info.Update(dt, origin);
}

void BulletGeneratorLevelInfo::Describe(engine::TypeBuilder<BulletGeneratorLevelInfo>& t) {
    t.Field("m_exp", &BulletGeneratorLevelInfo::m_exp);
    t.Field("m_bulletGeneratorInfo", &BulletGeneratorLevelInfo::m_bulletGeneratorInfo);
}

}  // namespace game
