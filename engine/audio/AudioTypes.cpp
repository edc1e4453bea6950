/*
 * Registers the audio source component type and the audio clip loader in one call.
 */
#include "engine/EngineTypes.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/TypeBuilder.h"

namespace engine {

void RegisterAudioTypes() {
    RegisterType<AudioSource>("AudioSource");
    RegisterAudioClipLoader();
}

}  // namespace engine
