#include "engine/particles/ParticleSystemManager.h"

#include "engine/particles/ParticleSystem.h"

namespace engine {

void ParticleSystemManager::Add(ParticleSystem& system) {
    // Called from the system's creation step, which runs once: no search for a copy
    // already listed (with thousands of systems made and gone per second it was the
    // dearest part of making one).
    m_systems.push_back(&system);
}

void ParticleSystemManager::Animate(float deltaTime) {
    const std::size_t count = m_systems.size();
    bool anyGone = false;
    for (std::size_t i = 0; i < count; ++i) {
        ParticleSystem* system = m_systems[i].Get();
        if (!system) {
            anyGone = true;
            continue;
        }
        system->CatchUpActivation();
        // A disabled system stands still, as a paused one does.
        if (system->IsActiveAndEnabled()) system->Simulate(deltaTime);
    }
    if (anyGone) std::erase_if(m_systems, [](const Ref<ParticleSystem>& s) { return !s; });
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
