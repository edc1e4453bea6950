#pragma once
// A cluster bullet: after m_breakTime seconds of unpaused flight it fires its child
// generator's level once and is removed.
#include "engine/core/TypeBuilderFwd.h"
#include "game/combat/BulletBase.h"
#include "game/combat/BulletGeneratorBullet.h"

namespace game {

class ClusterBullet : public BulletBase {
public:
    static void Describe(engine::TypeBuilder<ClusterBullet>& t);

    void OnStart() override;
    void OnFrame() override;
    BULLET_TYPE GetBulletType() const override { return CLUSTER; }
    void BulletInit() override;
    void PopInit() override;

    engine::Ref<BulletGeneratorBullet> m_bulletGeneratorBullet;
    float m_breakTime = 1;
    float m_time = 0;
};

}  // namespace game
