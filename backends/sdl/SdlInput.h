#pragma once
// The desktop's events: the mouse as finger 0 and touch-screen fingers as 1, 2, ...
// pushed as raw touches; quitting; focus loss and minimising as the background
// notification; F11 (or Alt+Enter) toggles full screen. The arrow keys, WASD and
// Escape go to the engine as keys; gamepads as the stick, keys and Start.
#include <SDL.h>

#include "backends/sdl/SdlGamepads.h"

#include <map>
#include <optional>

namespace backends {

class SdlVideo;

class SdlInput {
public:
    struct Frame {
        bool quit = false;
        // Set when the app went to (true) or came back from (false) the background.
        std::optional<bool> background;
    };

    explicit SdlInput(SdlVideo& video) : m_video(video) {}

    // Takes every pending SDL event.
    Frame Pump();
    // One event (Pump's step; tests feed synthetic events).
    void Handle(const SDL_Event& event, Frame& frame);

    SdlGamepads& Gamepads() { return m_gamepads; }

private:
    void CancelAll();
    int FingerFor(SDL_FingerID id, bool create);

    SdlVideo& m_video;
    bool m_mouseDown = false;
    bool m_inBackground = false;
    std::map<SDL_FingerID, int> m_fingers;
    SdlGamepads m_gamepads;
};

}  // namespace backends
