#pragma once
// Steps every particle system once a frame (phase 6, after the animators). The render
// system draws them as world drawables.
#include <vector>

#include "engine/core/LiveList.h"
#include "engine/core/World.h"

namespace engine {

class ParticleSystem;

class ParticleSystemManager : public WorldSystem {
public:
    static constexpr SystemSlot SLOT = SystemSlot::Particles;
    void Animate(float deltaTime) override;
    void ComponentGone(Component& component) override;
    void ComponentActivated(Component& component) override;

    // From the system's creation step (once per system).
    void Add(ParticleSystem& system);

private:
    LiveList<ParticleSystem> m_systems;
    std::vector<ParticleSystem*> m_stepping;  // this frame's systems with work; kept for its capacity
};

}  // namespace engine
