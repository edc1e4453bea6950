/*
 * Puts off a laser bullet's destruction until its trail has faded: BulletDelete marks it and stops
 * the trail, and OnPhysics counts the time from there.
 */
#include "game/combat/LaserBullet.h"

#include "engine/scene/TypeBuilder.h"
#include "engine/core/World.h"
#include "game/combat/TrailLifespan.h"

namespace game {

using namespace engine;

void LaserBullet::OnStart() {
    BulletBase::OnStart();
    if (Node* trail = m_particleObject.Get()) m_particleSystem = trail->GetComponent<ParticleSystem>();
}

void LaserBullet::OnPhysics() {
    BulletBase::OnPhysics();
    // Tested after the base tick, which may itself have ended the bullet.
    if (!m_delete || IsDestroyed()) return;
    m_fadeTime += Time::DeltaTime();
    if (TrailLifespan::Finished(m_particleSystem.Get(), m_fadeTime)) Destroy(GetNode());
}

void LaserBullet::BulletDelete() {
    // A repeated call would restart the fade time.
    if (m_delete) return;
    m_delete = true;
    m_fadeTime = 0;
    HitBodyClear();
    ParticleSystem* trail = m_particleSystem.Get();
    if (!trail) {
        Destroy(GetNode());
        return;
    }
    trail->Stop();
}

void LaserBullet::Describe(TypeBuilder<LaserBullet>& t) {
    t.Base<BulletBase>();
    t.Field("m_particleObject", &LaserBullet::m_particleObject);
}

}  // namespace game
