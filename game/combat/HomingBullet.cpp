#include "game/combat/HomingBullet.h"

#include "engine/core/Angles.h"
#include "engine/core/Layers.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/core/World.h"
#include "game/combat/TrailLifespan.h"

namespace game {

using namespace engine;

void HomingBullet::OnStart() {
    BulletBase::OnStart();
    m_time = 0;
    if (Node* trail = m_particleObject.Get()) m_particleSystem = trail->GetComponent<ParticleSystem>();
    if (Node* body = m_bodyObject.Get(); body && m_bodyLayer < 0) m_bodyLayer = body->Layer();
}

void HomingBullet::OnPhysics() {
    BulletBase::OnPhysics();
    if (!GetNode()->IsActiveInHierarchy()) return;  // parked by the screen-out test
    m_time += Time::DeltaTime();
    if (!m_delete) return;
    m_fadeTime += Time::DeltaTime();
    if (TrailLifespan::Finished(m_particleSystem.Get(), m_fadeTime)) BulletDelete();
}

void HomingBullet::BulletStop() { SetVelocity({0, 0}); }

void HomingBullet::BulletRestart() {
    if (m_delete) return;
    BulletBase::BulletRestart();
}

void HomingBullet::BulletMove() {
    if (m_delete) {
        SetVelocity({0, 0});
        return;
    }
    Node* self = GetNode();
    const float step = m_maxRotarion * Time::DeltaTime();
    const Vec3 up = self->Up();
    if (Node* target = m_targetObject.Get()) {
        const float heading = Angles::Heading(up);
        Vec3 toTarget = target->Position() - self->Position();
        toTarget.z = 0;
        // Positive: the target lies clockwise of the current heading.
        const float a = Angles::Signed(toTarget.Normalized(), up, Angles::SCREEN_AXIS);
        if (std::fabs(a) > 90 || !target->IsActiveInHierarchy()) {
            m_targetObject = nullptr;
            if (m_time <= RETARGET_TIME)
                m_targetObject = BulletGenerator::GetHomingTarget(m_shotChara, *self, {0, 0, 0}, 0);
        } else {
            self->SetRotation(Angles::RotationOfHeading(heading + Mathf::Clamp(a, -step, step)));
        }
    } else if (!m_isTarget) {
        const float heading = Angles::Heading(up);
        self->SetRotation(Angles::RotationOfHeading(heading + Mathf::Clamp(-heading, -step, step)));
    }
    SetFlightVelocity();
}

void HomingBullet::Hit() {
    HitEffect();
    FadeOut();
}

void HomingBullet::ScreenOut() { FadeOut(); }

void HomingBullet::FadeOut() {
    // Once is enough: a fading bullet off the field is told again every physics tick.
    if (m_delete) return;
    m_fadeTime = 0;
    m_delete = true;
    HitBodyClear();
    ParticleSystem* trail = m_particleSystem.Get();
    if (trail) trail->Stop();
    if (Node* body = m_bodyObject.Get(); body && Layers::NameToLayer("Hide") >= 0)
        body->SetLayer(Layers::NameToLayer("Hide"));
    SetVelocity({0, 0});
    if (!trail) BulletDelete();
}

void HomingBullet::PopInit() {
    OnStart();
    m_delete = false;
    HitBodyCancel();
    // The body goes back to the layer it had when the bullet first ran: m_layer is 0
    // for a bullet parked without being hidden, which would let an enemy missile pass
    // through the player.
    if (Node* body = m_bodyObject.Get(); body && m_bodyLayer >= 0) body->SetLayer(m_bodyLayer);
    if (ParticleSystem* trail = m_particleSystem.Get()) trail->Play();
}

void HomingBullet::SetHoming(float startAngle, Node* target) {
    // A reused bullet fired without a target must not chase its last one.
    m_isTarget = target != nullptr;
    m_targetObject = target;
    GetNode()->SetRotation(Angles::RotationOfHeading(startAngle));
    BulletInit();
}

void HomingBullet::Describe(TypeBuilder<HomingBullet>& t) {
    t.Base<BulletBase>();
    t.Field("m_maxRotarion", &HomingBullet::m_maxRotarion);
    t.Field("m_bodyObject", &HomingBullet::m_bodyObject);
    t.Field("m_particleObject", &HomingBullet::m_particleObject);
}

}  // namespace game
