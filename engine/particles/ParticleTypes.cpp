/*
 * Registers the particle system and the value types nested in it, the latter under names that
 * repeat their C++ nesting with a dot in place of the colons.
 */
#include "engine/EngineTypes.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/particles/ParticleSystem.h"

namespace engine {

void RegisterParticleTypes() {
    RegisterType<ParticleSystem>("ParticleSystem");
    RegisterType<ParticleSystem::Range>("ParticleSystem.Range");
    RegisterType<ParticleSystem::ColorRange>("ParticleSystem.ColorRange");
    RegisterType<ParticleSystem::Burst>("ParticleSystem.Burst");
    RegisterType<ParticleSystem::ColorKey>("ParticleSystem.ColorKey");
    RegisterType<ParticleSystem::SizeKey>("ParticleSystem.SizeKey");
}

}  // namespace engine
