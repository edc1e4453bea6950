#pragma once
// The autopilot (--autoplay): plays the game the way a fair player would, through
// the same raw touch queue a finger uses, so that a recorded autopilot run replays
// from its touches alone.
//
// On the menus it presses what a player presses to keep playing (start on the
// title, retry on the result screen, close the ad card or a dialog, resume a pause,
// back out of the photo scenes). In play it keeps one finger down on the touch area
// and drags the ship: away from enemy bullets and bodies it would touch, toward
// items, and under the enemies so its shots reach them (the ship fires by itself).
//
// It is a player, not an oracle: it looks a short time ahead assuming everything
// keeps its velocity, it rethinks only every few frames, its drag speed is limited,
// and now and then it looks away for a moment, so it lasts a while and still gets
// hit. Its choices come from its own seeded generator (never the game's), and it
// only reads the game, so the game's own random numbers stay the same whether it
// plays or its record is replayed.
#include <cstdint>
#include <random>
#include <unordered_map>

#include "engine/core/Math.h"

namespace engine {
class Collider;
}

namespace app {

class Autopilot {
public:
    // The finger it uses; other scripted touches should use other fingers.
    static constexpr int FINGER = 0;

    explicit Autopilot(std::uint64_t seed);

    // Before a frame is stepped: looks at the game as the last frame left it and
    // queues this frame's touches.
    void Step();

private:
    void PlayMenus();
    // False when no run is being played (not the main scene, or not in play).
    bool Steer();
    void Lift();
    void Touch(int type, engine::Vec2 screen);
    engine::Vec2 ChooseVelocity(engine::Vec2 ship, float shipRadius, const engine::Rect& field);

    std::mt19937_64 m_random;
    std::uint64_t m_frame = 0;
    // The menu tap under way: frames until the finger goes up, then a pause.
    int m_tapUp = -1;
    int m_menuWait = 0;
    engine::Vec2 m_tapAt;
    // The play drag.
    bool m_fingerDown = false;
    engine::Vec2 m_finger;  // screen pixels, origin bottom left
    engine::Vec2 m_velocity;
    int m_thinkIn = 0;
    int m_lapse = 0;  // decisions left of looking away
    // Where the bodies were at the last look, to judge their speed by.
    std::unordered_map<const engine::Collider*, engine::Vec2> m_seen;
    std::uint64_t m_lastLook = 0;
};

}  // namespace app
