#pragma once
// When a fading trail or an effect counts as over: its particle system is gone or no
// longer alive, or it has kept going well past its duration and its longest particle
// life (a looping system would otherwise hold its node for the rest of the run).
#include "engine/particles/ParticleSystem.h"

namespace game::TrailLifespan {

inline constexpr float OVERTIME = 1;

inline float Longest(const engine::ParticleSystem& system) {
    return system.m_duration + system.m_startLifetime.max + OVERTIME;
}

// `elapsed`: seconds since the trail was told to stop.
inline bool Finished(const engine::ParticleSystem* system, float elapsed) {
    return !system || !system->IsAlive() || elapsed > Longest(*system);
}

}  // namespace game::TrailLifespan
