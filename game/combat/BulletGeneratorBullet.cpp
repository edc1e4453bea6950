/*
 * Registers a generator type, adding the side its shots belong to.
 */
#include "game/combat/BulletGeneratorBullet.h"

#include "engine/scene/TypeBuilder.h"

namespace game {

void BulletGeneratorBullet::Describe(engine::TypeBuilder<BulletGeneratorBullet>& t) {
    t.Base<BulletGenerator>();
    t.Field("m_shotCharaType", &BulletGeneratorBullet::m_shotCharaType);
}

}  // namespace game
