/*
 * Translates SDL's event queue into the engine's key and touch events. Pump drains the queue
 * through Handle, which pushes input straight to engine::Devices and leaves in the returned Frame
 * only what the caller has to act on: quitting and a change of background state. The mouse button,
 * the finger map and m_inBackground last from one frame to the next; CancelAll clears the first
 * two when the window goes away. Event types not handled here are offered to the gamepads.
 */
#include "backends/sdl/SdlInput.h"

#include <optional>

#include "backends/sdl/SdlVideo.h"
#include "engine/platform/Devices.h"

namespace backends {
namespace {
using Type = engine::RawTouchEvent::Type;

// The keys the game is steered and paused with, by their place on the keyboard (so
// WASD stays where it is on other layouts).
std::optional<engine::Key> GameKey(SDL_Scancode code) {
    using engine::Key;
    switch (code) {
        case SDL_SCANCODE_LEFT: return Key::Left;
        case SDL_SCANCODE_RIGHT: return Key::Right;
        case SDL_SCANCODE_UP: return Key::Up;
        case SDL_SCANCODE_DOWN: return Key::Down;
        case SDL_SCANCODE_W: return Key::W;
        case SDL_SCANCODE_A: return Key::A;
        case SDL_SCANCODE_S: return Key::S;
        case SDL_SCANCODE_D: return Key::D;
        case SDL_SCANCODE_ESCAPE: return Key::Escape;
        default: return std::nullopt;
    }
}
}  // namespace

SdlInput::Frame SdlInput::Pump() {
    Frame frame;
    SDL_Event event;
    while (SDL_PollEvent(&event)) Handle(event, frame);
    return frame;
}

int SdlInput::FingerFor(SDL_FingerID id, bool create) {
    if (auto it = m_fingers.find(id); it != m_fingers.end()) return it->second;
    // A finger cancelled by CancelAll may still be on the glass; its later motion and lift are
    // ignored until it comes down again.
    if (!create) return -1;
    // The lowest free number from 1; 0 is the mouse.
    const auto taken = [&](int number) {
        for (const auto& [other, used] : m_fingers)
            if (used == number) return true;
        return false;
    };
    // With 1 and 3 in use this gives 2, so numbers stay small and are reused once a finger has
    // lifted.
    int finger = 1;
    while (taken(finger)) ++finger;
    m_fingers[id] = finger;
    return finger;
}

void SdlInput::CancelAll() {
    // A drag that loses the window never sees its button or finger go up.
    if (m_mouseDown) engine::Devices::PushTouchEvent({Type::Cancel, 0, 0, 0});
    for (const auto& [id, finger] : m_fingers) engine::Devices::PushTouchEvent({Type::Cancel, finger, 0, 0});
    m_mouseDown = false;
    m_fingers.clear();
    // Keys let go while the window is away never report it either.
    for (int key = 0; key < engine::KEY_COUNT; ++key)
        engine::Devices::PushKeyEvent({static_cast<engine::Key>(key), false});
}

void SdlInput::Handle(const SDL_Event& event, Frame& frame) {
    const auto background = [&](bool paused) {
        // Minimising can bring a focus loss as well; only the first event that changes the state
        // is reported and cancels the input.
        if (paused == m_inBackground) return;
        m_inBackground = paused;
        // If the window goes and comes back within one Pump, the later change is the one the
        // caller sees.
        frame.background = paused;
        if (paused) CancelAll();
    };
    switch (event.type) {
        case SDL_QUIT:
            frame.quit = true;
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN: background(true); break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_RESTORED: background(false); break;
                default: break;
            }
            break;
        case SDL_KEYDOWN:
            // Repeats are left out, or holding the key would flip full screen back and forth.
            if (!event.key.repeat && (event.key.keysym.sym == SDLK_F11 ||
                                      (event.key.keysym.sym == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT))))
                m_video.ToggleFullscreen();
            // The engine gets one press per hold, as the system's key repeats are dropped.
            if (const auto key = GameKey(event.key.keysym.scancode); key && !event.key.repeat)
                engine::Devices::PushKeyEvent({*key, true});
            break;
        case SDL_KEYUP:
            if (const auto key = GameKey(event.key.keysym.scancode)) engine::Devices::PushKeyEvent({*key, false});
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION: {
            // Touch screens also send made-up mouse events; their fingers come separately.
            const bool fromTouch = event.type == SDL_MOUSEMOTION ? event.motion.which == SDL_TOUCH_MOUSEID
                                                                 : event.button.which == SDL_TOUCH_MOUSEID;
            if (fromTouch) break;
            if (event.type == SDL_MOUSEMOTION) {
                // Moving without the button held is no touch, so a Move is sent only between a
                // Down and its Up or Cancel.
                if (!m_mouseDown) break;
                const SDL_FPoint p = m_video.WindowToScreen(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
                engine::Devices::PushTouchEvent({Type::Move, 0, p.x, p.y});
                break;
            }
            if (event.button.button != SDL_BUTTON_LEFT) break;
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            // Drops a release whose press was already cancelled by CancelAll, and a second press
            // with no release between, so Down and Up stay paired.
            if (down == m_mouseDown) break;
            m_mouseDown = down;
            const SDL_FPoint p = m_video.WindowToScreen(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
            engine::Devices::PushTouchEvent({down ? Type::Down : Type::Up, 0, p.x, p.y});
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            int windowW = 1, windowH = 1;
            // SDL gives finger positions as fractions of the window, while WindowToScreen takes
            // window units: 0.5 across a window 400 wide is 200.
            SDL_GetWindowSize(m_video.Window(), &windowW, &windowH);
            const SDL_FPoint p = m_video.WindowToScreen(event.tfinger.x * static_cast<float>(windowW),
                                                        event.tfinger.y * static_cast<float>(windowH));
            // Only a finger coming down may claim a number; motion and lift must find the one it
            // was given.
            const int finger = FingerFor(event.tfinger.fingerId, event.type == SDL_FINGERDOWN);
            if (finger < 0) break;
            const Type type = event.type == SDL_FINGERDOWN ? Type::Down : event.type == SDL_FINGERUP ? Type::Up : Type::Move;
            engine::Devices::PushTouchEvent({type, finger, p.x, p.y});
            // Released only after the Up has been pushed under this number; the next finger down
            // may then take it.
            if (event.type == SDL_FINGERUP) m_fingers.erase(event.tfinger.fingerId);
            break;
        }
        default:
            m_gamepads.Handle(event);
            break;
    }
}

}  // namespace backends
