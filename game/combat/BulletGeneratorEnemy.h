#pragma once
// An enemy's generator: its level is changed from outside (animation events), and it
// may fire a last volley when its enemy dies.
#include "engine/core/TypeBuilderFwd.h"
#include "game/combat/BulletGenerator.h"

namespace game {

class BulletGeneratorEnemy : public BulletGenerator {
public:
    static void Describe(engine::TypeBuilder<BulletGeneratorEnemy>& t);

    void DeadShot() override;
    void LevelUpdate() override;
    SHOT_CHARA GetShotChara() const override { return ENEMY; }

    void ChangeBulletLevel(int level);

    bool m_isDeadShot = false;
};

}  // namespace game
