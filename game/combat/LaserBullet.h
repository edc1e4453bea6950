#pragma once
// A laser: flies straight with a particle trail. Once consumed it stops colliding,
// lets its trail fade and is then destroyed; lasers never enter the pool.
#include "engine/core/TypeBuilderFwd.h"
#include "engine/particles/ParticleSystem.h"
#include "game/combat/BulletBase.h"

namespace game {

class LaserBullet : public BulletBase {
public:
    static void Describe(engine::TypeBuilder<LaserBullet>& t);

    void OnStart() override;
    void OnPhysics() override;
    BULLET_TYPE GetBulletType() const override { return LASER; }
    void BulletDelete() override;

    engine::Ref<engine::Node> m_particleObject;
    engine::Ref<engine::ParticleSystem> m_particleSystem;

private:
    float m_fadeTime = 0;
};

}  // namespace game
