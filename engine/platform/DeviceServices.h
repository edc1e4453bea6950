#pragma once
// The handset's own services the game reaches past the engine: which system it runs
// on, the system camera-shutter sound and the vibrator. A backend provides them;
// without one the answers are false and the calls do nothing.
#include <cstdint>

namespace engine {

class DeviceServices {
public:
    virtual ~DeviceServices() = default;
    virtual bool IsAndroid() const { return false; }
    virtual bool IsIOS() const { return false; }
    // The system's shutter click, at full volume whatever the game's volumes are.
    virtual void PlayShutterSound() = 0;
    // Vibrates for the given time; where nothing can vibrate, nothing happens.
    virtual void Vibrate(std::int64_t milliseconds) = 0;
};

namespace Platform {
void SetDeviceServices(DeviceServices* services);
DeviceServices* GetDeviceServices();
}  // namespace Platform

}  // namespace engine
