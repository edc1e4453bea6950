#pragma once
// The desktop's device services: it is neither Android nor iOS; the shutter sound is
// a short click made here and played at full volume on the sound output, whatever
// the game's volumes; vibration rumbles the connected gamepads, and where there is
// none it is only a debug line.
#include <cstdint>
#include <memory>

#include "engine/platform/AudioDevice.h"
#include "engine/platform/DeviceServices.h"

namespace engine {
class AudioClip;
}

namespace backends {

class SdlGamepads;

class SdlDeviceServices final : public engine::DeviceServices {
public:
    // Voices of the shutter sound are numbered from here, far above the engine's own.
    static constexpr engine::AudioDevice::VoiceId FIRST_VOICE = engine::AudioDevice::VoiceId{1} << 62;

    // Either may be missing (no sound output, no gamepad support).
    SdlDeviceServices(engine::AudioDevice* audio, SdlGamepads* gamepads);
    ~SdlDeviceServices() override;

    void PlayShutterSound() override;
    void Vibrate(std::int64_t milliseconds) override;

    // The click as a WAV clip (16-bit mono), made once.
    static std::shared_ptr<engine::AudioClip> ShutterClip();

private:
    engine::AudioDevice* m_audio;
    SdlGamepads* m_gamepads;
    engine::AudioDevice::VoiceId m_nextVoice = FIRST_VOICE;
};

}  // namespace backends
