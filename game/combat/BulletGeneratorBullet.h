#pragma once
// A cluster bullet's generator: one fixed level fired in one volley, for the side the
// template names.
#include "engine/core/TypeBuilderFwd.h"
#include "game/combat/BulletGenerator.h"

namespace game {

class BulletGeneratorBullet : public BulletGenerator {
public:
    static void Describe(engine::TypeBuilder<BulletGeneratorBullet>& t);

    void LevelUpdate() override {}
    SHOT_CHARA GetShotChara() const override { return m_shotCharaType; }

    SHOT_CHARA m_shotCharaType = CHARA;
};

}  // namespace game
