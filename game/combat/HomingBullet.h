#pragma once
// A homing missile: turns toward its target by at most m_maxRotarion degrees a
// second, picks a new target during its first RETARGET_TIME seconds, and fades out
// with its trail before it returns to the pool.
#include "engine/core/TypeBuilderFwd.h"
#include "engine/particles/ParticleSystem.h"
#include "game/combat/BulletBase.h"

namespace game {

class HomingBullet : public BulletBase {
public:
    static constexpr float RETARGET_TIME = 2;

    static void Describe(engine::TypeBuilder<HomingBullet>& t);

    void OnStart() override;
    void OnPhysics() override;
    BULLET_TYPE GetBulletType() const override { return HOMING; }
    void BulletStop() override;
    void BulletRestart() override;
    void BulletMove() override;
    void Hit() override;
    void PopInit() override;
    void ScreenOut() override;

    // Aims the bullet: a heading of startAngle degrees (clockwise from straight up)
    // and the target to chase, or none.
    void SetHoming(float startAngle, engine::Node* target);

    float m_maxRotarion = 180;
    engine::Ref<engine::Node> m_bodyObject;
    engine::Ref<engine::Node> m_particleObject;
    bool m_isTarget = false;
    engine::Ref<engine::Node> m_targetObject;
    engine::Ref<engine::ParticleSystem> m_particleSystem;
    float m_time = 0;

private:
    // Stops colliding, stops the trail and halts; parked once the trail is gone.
    void FadeOut();

    float m_fadeTime = 0;
    // The body's layer as the template had it, for reuse (see PopInit).
    int m_bodyLayer = -1;
};

}  // namespace game
