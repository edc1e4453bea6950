/*
 * Times a bullet's flight, then has the child generator fire and deletes the bullet. OnStart,
 * BulletInit and PopInit each put the clock back to zero.
 */
#include "game/combat/ClusterBullet.h"

#include "engine/scene/TypeBuilder.h"
#include "engine/core/World.h"

namespace game {

using namespace engine;

void ClusterBullet::OnStart() {
    m_time = 0;
    m_stop = false;
    BulletInit();
}

void ClusterBullet::OnFrame() {
    BulletBase::OnFrame();
    // Read after the base step, so a bullet deleted during it neither ages nor fires.
    if (m_delete || m_stop || !GetNode()->IsActiveInHierarchy()) return;
    m_time += Time::DeltaTime();
    if (m_time < m_breakTime) return;
    // Without its generator the bullet only removes itself.
    if (BulletGeneratorBullet* generator = m_bulletGeneratorBullet.Get()) generator->Shot();
    BulletDelete();
}

void ClusterBullet::BulletInit() {
    BulletBase::BulletInit();
    m_time = 0;
}

void ClusterBullet::PopInit() {
    OnStart();
    // OnFrame returns early while this is set, so a reused bullet would never burst.
    m_delete = false;
    HitBodyCancel();
    m_time = 0;
}

void ClusterBullet::Describe(TypeBuilder<ClusterBullet>& t) {
    t.Base<BulletBase>();
    t.Field("m_bulletGeneratorBullet", &ClusterBullet::m_bulletGeneratorBullet);
    t.Field("m_breakTime", &ClusterBullet::m_breakTime);
}

}  // namespace game
