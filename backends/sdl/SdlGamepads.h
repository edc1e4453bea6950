#pragma once
// The connected gamepads: opened as they are plugged in, closed as they go. The
// first one's left stick becomes the engine's stick, its direction pad the arrow
// keys and its start button Start. Rumble goes to every open pad.
#include <SDL.h>

#include <cstdint>
#include <map>

namespace backends {

class SdlGamepads {
public:
    // Stick deflections below this fraction count as centred (pads rest off zero).
    static constexpr float DEAD_ZONE = 0.2f;

    SdlGamepads();
    ~SdlGamepads();
    SdlGamepads(const SdlGamepads&) = delete;
    SdlGamepads& operator=(const SdlGamepads&) = delete;

    // True if the event was a gamepad's (and has been handled).
    bool Handle(const SDL_Event& event);
    // False when no pad is open (or none can rumble).
    bool Rumble(std::uint32_t milliseconds);
    bool Any() const { return !m_pads.empty(); }

    // The stick value the engine sees for raw axis readings (-32768..32767).
    static float Axis(Sint16 raw);

private:
    void Open(int deviceIndex);
    void Close(SDL_JoystickID id);
    void UpdateStick();

    bool m_ready = false;
    std::map<SDL_JoystickID, SDL_GameController*> m_pads;
};

}  // namespace backends
