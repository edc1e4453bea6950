#include "engine/particles/ParticleSystemManager.h"

#include "engine/core/CachedCast.h"
#include "engine/particles/ParticleSystem.h"

namespace engine {

namespace {
// How many systems ahead of the one being stepped the walk asks for memory: first for
// the system's own object, then (once that has arrived) for what it points at, then for
// what that points at.
constexpr std::size_t OBJECT_AHEAD = 8;
constexpr std::size_t DATA_AHEAD = 4;
constexpr std::size_t PARENT_AHEAD = 2;
}  // namespace

void ParticleSystemManager::Add(ParticleSystem& system) {
    // Called from the system's creation step, which runs once: no search for a copy
    // already listed (with thousands of systems made and gone per second it was the
    // dearest part of making one).
    m_systems.Add(system);
}

void ParticleSystemManager::Animate(float deltaTime) {
    // A system learns of its node's activity from the world's notices below, so the
    // first pass reads only the systems themselves and lists those with particles to
    // move or to make (not inactive, disabled, paused, or stopped and empty). Its loads
    // do not wait on one another, so the memory of many systems is on its way at once.
    // The second pass steps them in the same order, asking a few systems ahead for the
    // memory their step reads: thousands of small systems lie scattered in memory, and
    // waiting for each in turn was most of their cost. Systems made during this pass
    // start next frame; a step makes and destroys nothing, so the list stays valid.
    m_stepping.clear();
    m_systems.ForEach([&](ParticleSystem& system) {
        if (system.NeedsStep()) m_stepping.push_back(&system);
    });
    const std::size_t count = m_stepping.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (i + OBJECT_AHEAD < count) m_stepping[i + OBJECT_AHEAD]->PrefetchObject();
        if (i + DATA_AHEAD < count) m_stepping[i + DATA_AHEAD]->PrefetchStepData();
        if (i + PARENT_AHEAD < count) m_stepping[i + PARENT_AHEAD]->PrefetchEmitterParent();
        m_stepping[i]->Simulate(deltaTime);
    }
}

void ParticleSystemManager::ComponentGone(Component& component) {
    auto* system = CachedCast<ParticleSystem>(&component);
    if (!system || system->IsDestroyed()) return;
    if (system->GetNode() && !system->GetNode()->IsActiveInHierarchy()) system->CatchUpActivation();
}

void ParticleSystemManager::ComponentActivated(Component& component) {
    if (auto* system = CachedCast<ParticleSystem>(&component)) system->CatchUpActivation();
}

}  // namespace engine
