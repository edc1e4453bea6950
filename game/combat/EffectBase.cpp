#include "game/combat/EffectBase.h"

#include "engine/scene/TypeBuilder.h"
#include "engine/core/World.h"
#include "game/combat/EffectStackManager.h"
#include "game/combat/TrailLifespan.h"

namespace game {

using namespace engine;

void EffectBase::OnStart() {
    m_playTime = 0;
    if (Node* particleObject = m_particleObject.Get()) m_particleSystem = particleObject->GetComponent<ParticleSystem>();
    if (ParticleSystem* system = m_particleSystem.Get()) WatchSystem(*system);
}

void EffectBase::WatchSystem(ParticleSystem& system) {
    system.SetPlayingWatcher(*this);
    m_systemPlaying = system.IsPlaying();
    m_longest = TrailLifespan::Longest(system);
}

void EffectBase::OnPhysics() {
    // The system was taken from the particle object at the start, and destroying that
    // node destroys its components with it: a live system means a live object, so the
    // object is not looked up again every step. Whether the system still plays (it is
    // not playing once destroyed) it tells us, so neither is it.
    m_playTime += Time::DeltaTime();
    if (!m_systemPlaying || m_playTime > m_longest) EffectDestroy();
}

void EffectBase::EffectDestroy() {
    if (ParticleSystem* system = m_particleSystem.Get()) system->Stop();
    EffectStackManager::Instance()->PoolEffectObject(GetNode());
}

void EffectBase::PopInit() {
    m_playTime = 0;
    if (ParticleSystem* system = m_particleSystem.Get()) {
        system->SetTime(0);
        system->Play();
        WatchSystem(*system);
    }
}

void EffectBase::Describe(TypeBuilder<EffectBase>& t) {
    t.Field("m_particleObject", &EffectBase::m_particleObject);
}

}  // namespace game
