/*
 * Keeps one borrowed pointer to the device services, null until one is set, so callers must check
 * it.
 */
#include "engine/platform/DeviceServices.h"

namespace engine::Platform {
namespace {
DeviceServices*& Current() {
    static DeviceServices* services = nullptr;
    return services;
}
}  // namespace

void SetDeviceServices(DeviceServices* services) { Current() = services; }
DeviceServices* GetDeviceServices() { return Current(); }

}  // namespace engine::Platform
