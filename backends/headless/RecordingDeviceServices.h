#pragma once
// Headless device services: neither Android nor iOS; the shutter sounds and
// vibrations asked for are logged and counted, so a scripted run (or a test) can see
// them.
#include <cstdint>
#include <vector>

#include "engine/platform/DeviceServices.h"

namespace backends {

class RecordingDeviceServices final : public engine::DeviceServices {
public:
    void PlayShutterSound() override;
    void Vibrate(std::int64_t milliseconds) override;

    int Shutters() const { return m_shutters; }
    const std::vector<std::int64_t>& Vibrations() const { return m_vibrations; }

private:
    int m_shutters = 0;
    std::vector<std::int64_t> m_vibrations;
};

}  // namespace backends
