/*
 * Runs the registration list of each engine module in turn, scene types first.
 */
#include "engine/EngineTypes.h"

namespace engine {

void RegisterEngineTypes() {
    RegisterSceneTypes();
    RegisterRenderTypes();
    RegisterAudioTypes();
    RegisterPhysicsTypes();
    RegisterAnimTypes();
    RegisterParticleTypes();
    RegisterUiTypes();
}

}  // namespace engine
