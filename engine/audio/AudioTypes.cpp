#include "engine/EngineTypes.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

void RegisterAudioTypes() {
    RegisterType<AudioSource>("AudioSource");
    RegisterAudioClipLoader();
}

}  // namespace engine
