#pragma once
// The root component of every effect template: notices when the effect's particles
// have finished and parks the node in the effect pool.
#include "engine/core/Component.h"
#include "engine/core/TypeBuilderFwd.h"
#include "engine/particles/ParticleSystem.h"

namespace game {

class EffectBase : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<EffectBase>& t);

    void OnStart() override;
    void OnPhysics() override;
    virtual void EffectDestroy();
    // Restarts the particles of a reused node.
    virtual void PopInit();

    engine::Ref<engine::Node> m_particleObject;
    engine::Ref<engine::ParticleSystem> m_particleSystem;

private:
    float m_playTime = 0;
};

}  // namespace game
