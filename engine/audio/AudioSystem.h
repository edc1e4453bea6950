#pragma once
// The audio module's part in the frame: voice ids, the device (Devices::Audio()), and
// silencing sources whose node goes inactive or away, or when the app goes to the
// background.
#include "engine/core/World.h"
#include "engine/platform/AudioDevice.h"

namespace engine {

class AudioSystem : public WorldSystem {
public:
    static constexpr SystemSlot SLOT = SystemSlot::Audio;
    // A fresh voice id (never 0).
    static AudioDevice::VoiceId NewVoice();

    void ComponentGone(Component& component) override;
    void BackgroundChanged(bool paused) override;
};

}  // namespace engine
