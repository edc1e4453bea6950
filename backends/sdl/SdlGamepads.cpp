/*
 * Keeps the open controllers in a map and turns their events into engine input. Handle is the way
 * in: plug events open and close pads, axis motion makes UpdateStick read the stick afresh, and
 * buttons become key events. Pads are keyed by SDL's instance id, which stays with a pad while it
 * is connected; the device index serves only to open one. The destructor closes the pads before it
 * quits the subsystem that the constructor started.
 */
#include "backends/sdl/SdlGamepads.h"

#include <cmath>
#include <string>

#include "engine/platform/Devices.h"
#include "engine/platform/Log.h"

namespace backends {

SdlGamepads::SdlGamepads() {
    m_ready = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!m_ready) {
        engine::Log::Info(std::string("gamepads: none (") + SDL_GetError() + ")");
        return;
    }
    // Pads already plugged in also arrive as "added" events; opening twice is harmless.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) Open(i);
}

SdlGamepads::~SdlGamepads() {
    for (const auto& [id, pad] : m_pads) SDL_GameControllerClose(pad);
    m_pads.clear();
    engine::Devices::SetStick({});
    if (m_ready) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlGamepads::Open(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // The constructor may have opened this pad before its added event arrives. Opening it again
    // would raise SDL's reference count, which the single close in Close or the destructor would
    // not bring back to zero.
    if (m_pads.count(id)) return;
    if (SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex)) {
        m_pads[id] = pad;
        const char* name = SDL_GameControllerName(pad);
        engine::Log::Info(std::string("gamepad: ") + (name ? name : "unnamed") + " connected");
    }
}

void SdlGamepads::Close(SDL_JoystickID id) {
    const auto it = m_pads.find(id);
    if (it == m_pads.end()) return;
    SDL_GameControllerClose(it->second);
    m_pads.erase(it);
    // The pad that left may have been the steering one: the next in the map takes over, or the
    // stick is centred.
    UpdateStick();
}

float SdlGamepads::Axis(Sint16 raw) {
    // -32768 / 32767 falls just below -1, so the low end is cut off there.
    const float value = std::fmax(-1.0f, static_cast<float>(raw) / 32767.0f);
    if (std::fabs(value) < DEAD_ZONE) return 0;
    // From the dead zone's edge up to full deflection, so that small tilts start slow.
    const float scaled = (std::fabs(value) - DEAD_ZONE) / (1 - DEAD_ZONE);
    // With a dead zone of 0.2, a value of 0.6 becomes (0.6 - 0.2) / 0.8 = 0.5, and -0.6 becomes
    // -0.5.
    return std::copysign(std::fmin(1.0f, scaled), value);
}

void SdlGamepads::UpdateStick() {
    if (m_pads.empty()) {
        engine::Devices::SetStick({});
        return;
    }
    SDL_GameController* first = m_pads.begin()->second;
    // Pads report y downwards; the engine's y is up.
    engine::Devices::SetStick({Axis(SDL_GameControllerGetAxis(first, SDL_CONTROLLER_AXIS_LEFTX)),
                               -Axis(SDL_GameControllerGetAxis(first, SDL_CONTROLLER_AXIS_LEFTY))});
}

bool SdlGamepads::Handle(const SDL_Event& event) {
    using engine::Key;
    switch (event.type) {
        // For an added pad this field is a device index, for a removed one an instance id, which
        // is what Open and Close each take.
        case SDL_CONTROLLERDEVICEADDED: Open(event.cdevice.which); return true;
        case SDL_CONTROLLERDEVICEREMOVED: Close(event.cdevice.which); return true;
        // The event only triggers a fresh reading of the first pad; its own value is not used, so
        // motion on another pad does not steer.
        case SDL_CONTROLLERAXISMOTION: UpdateStick(); return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
            switch (event.cbutton.button) {
                case SDL_CONTROLLER_BUTTON_DPAD_LEFT: engine::Devices::PushKeyEvent({Key::Left, down}); break;
                case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: engine::Devices::PushKeyEvent({Key::Right, down}); break;
                case SDL_CONTROLLER_BUTTON_DPAD_UP: engine::Devices::PushKeyEvent({Key::Up, down}); break;
                case SDL_CONTROLLER_BUTTON_DPAD_DOWN: engine::Devices::PushKeyEvent({Key::Down, down}); break;
                case SDL_CONTROLLER_BUTTON_START: engine::Devices::PushKeyEvent({Key::Start, down}); break;
                default: break;
            }
            return true;
        }
        default: return false;
    }
}

bool SdlGamepads::Rumble(std::uint32_t milliseconds) {
    bool any = false;
    // The |= does not short-circuit, so the remaining pads are started even after one has
    // succeeded.
    for (const auto& [id, pad] : m_pads) any |= SDL_GameControllerRumble(pad, 0xFFFF, 0xFFFF, milliseconds) == 0;
    return any;
}

}  // namespace backends
