#pragma once
// The root component of every effect template: notices when the effect's particles
// have finished and parks the node in the effect pool.
#include "engine/core/Component.h"
#include "engine/core/TypeBuilderFwd.h"
#include "engine/particles/ParticleSystem.h"

namespace game {

class EffectBase : public engine::Component, public engine::ParticleSystem::PlayingWatcher {
public:
    static void Describe(engine::TypeBuilder<EffectBase>& t);

    void OnStart() override;
    void OnPhysics() override;
    virtual void EffectDestroy();
    // Restarts the particles of a reused node.
    virtual void PopInit();

    void PlayingChanged(bool playing) override { m_systemPlaying = playing; }

    engine::Ref<engine::Node> m_particleObject;
    engine::Ref<engine::ParticleSystem> m_particleSystem;

private:
    // What the per-step check needs of the system, kept here: the system is told to
    // report its playing state, and its longest life is taken when it (re)starts, so a
    // step reads nothing of the system.
    void WatchSystem(engine::ParticleSystem& system);

    float m_playTime = 0;
    bool m_systemPlaying = false;
    float m_longest = 0;  // seconds after which the effect ends anyway
};

}  // namespace game
