/*
 * Device services that touch no hardware: each request updates an in-memory record, read back
 * through the const accessors, and writes a log line.
 */
#include "backends/headless/RecordingDeviceServices.h"

#include <string>

#include "engine/platform/Log.h"

namespace backends {

void RecordingDeviceServices::PlayShutterSound() {
    ++m_shutters;
    engine::Log::Info("headless: shutter sound");
}

void RecordingDeviceServices::Vibrate(std::int64_t milliseconds) {
    m_vibrations.push_back(milliseconds);
    engine::Log::Info("headless: vibrate " + std::to_string(milliseconds) + " ms");
}

}  // namespace backends
