#pragma once
// A bullet: the root of a bullet template, with a rigid body and a trigger collider.
// Generators place and aim it; it then flies along its own up direction at m_speed,
// moved only by its body's velocity. It halts while the run is paused, leaves play
// more than 50 world units outside the play field, and goes back to the bullet pool
// when it is consumed. This class is the plain kind (NOMAL); lasers, homing and
// cluster bullets derive from it.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/TypeBuilderFwd.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/NodeTemplate.h"
#include "game/combat/BulletGenerator.h"

namespace game {

class BulletBase : public engine::Component {
public:
    enum BULLET_TYPE { NOMAL = 0, LASER = 1, HOMING = 2, CLUSTER = 3 };

    // How far outside the play field a bullet may fly before it leaves play.
    static constexpr float SCREEN_OUT_MARGIN = 50;

    static void Describe(engine::TypeBuilder<BulletBase>& t);

    // Virtual operations in slot order: first run, frame tick, physics tick, then
    // the bullet's own.
    void OnStart() override;
    void OnFrame() override;
    void OnPhysics() override;
    virtual BULLET_TYPE GetBulletType() const { return NOMAL; }
    // Fetches the rigid body and sets the velocity from the current up direction.
    virtual void BulletInit();
    virtual void BulletStop();
    virtual void BulletRestart();
    virtual void BulletMove() {}
    // Called by whatever the bullet hit, after it applied the damage.
    virtual void Hit();
    virtual void HitEffect();
    // Removes the bullet from play at once, without a hit effect.
    virtual void BulletDelete();
    // Moves the root to the layer "Hide" (touches nothing) and back.
    virtual void HitBodyClear();
    virtual void HitBodyCancel();
    // Restarts a node taken from the pool, as if it had just been created.
    virtual void PopInit();
    virtual void ScreenOut();

    void OnContactBegin(engine::Collider& other) override;

    float GetWaitTime() const { return m_waitTime; }
    int GetPower() const { return m_power; }
    void SetShotChara(BulletGenerator::SHOT_CHARA shotChara) { m_shotChara = shotChara; }

    // Whether a world position lies more than SCREEN_OUT_MARGIN outside the play
    // field (a position that is not finite counts as outside).
    static bool IsOutOfField(engine::Vec3 position, const engine::Rect& field);

    int m_speed = 0;
    int m_power = 0;
    float m_waitTime = 0;
    std::shared_ptr<engine::NodeTemplate> m_effectTemplate;
    engine::Vec3 m_effectOffset{};
    bool m_stop = false;
    bool m_delete = false;
    engine::Ref<engine::RigidBody> m_rigidBody;
    int m_layer = 0;
    bool m_isHide = false;
    BulletGenerator::SHOT_CHARA m_shotChara = BulletGenerator::CHARA;

protected:
    // Velocity = up x m_speed.
    void SetFlightVelocity();
    void SetVelocity(engine::Vec2 velocity);
};

}  // namespace game
