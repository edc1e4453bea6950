/*
 * Counts voice ids up from 1, since sources use 0 for no voice, silences an audio source reported
 * gone, and pauses the device along with the app.
 */
#include "engine/audio/AudioSystem.h"

#include <atomic>

#include "engine/audio/AudioSource.h"
#include "engine/platform/Devices.h"

namespace engine {

AudioDevice::VoiceId AudioSystem::NewVoice() {
    static std::atomic<AudioDevice::VoiceId> next{1};
    return next++;
}

void AudioSystem::ComponentGone(Component& component) {
    if (auto* source = dynamic_cast<AudioSource*>(&component)) source->Silence();
}

void AudioSystem::BackgroundChanged(bool paused) {
    if (AudioDevice* device = Devices::Audio()) device->SetPaused(paused);
}

}  // namespace engine
