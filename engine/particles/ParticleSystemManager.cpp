#include "engine/particles/ParticleSystemManager.h"

#include "engine/particles/ParticleSystem.h"

namespace engine {

void ParticleSystemManager::Add(ParticleSystem& system) {
    // Called from the system's creation step, which runs once: no search for a copy
    // already listed (with thousands of systems made and gone per second it was the
    // dearest part of making one).
    m_systems.Add(system);
}

void ParticleSystemManager::Animate(float deltaTime) {
    // Systems made during this pass start next frame.
    m_systems.ForEach([&](ParticleSystem& system) {
        system.CatchUpActivation();
        // A disabled system stands still, as a paused one does.
        if (system.IsActiveAndEnabled()) system.Simulate(deltaTime);
    });
}

void ParticleSystemManager::ComponentGone(Component& component) {
    auto* system = dynamic_cast<ParticleSystem*>(&component);
    if (!system || system->IsDestroyed()) return;
    if (system->GetNode() && !system->GetNode()->IsActiveInHierarchy()) system->CatchUpActivation();
}

void ParticleSystemManager::ComponentActivated(Component& component) {
    if (auto* system = dynamic_cast<ParticleSystem*>(&component)) system->CatchUpActivation();
}

}  // namespace engine
