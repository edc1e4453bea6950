#pragma once
// Pointer events as a backend sees them, before the engine turns them into touches
// with per-frame phases. Positions are screen pixels with the origin at the BOTTOM
// left (the backend flips window coordinates). The mouse is finger 0.

namespace engine {

struct RawTouchEvent {
    enum class Type { Down, Move, Up, Cancel };
    Type type = Type::Down;
    int finger = 0;
    float x = 0;
    float y = 0;
};

// The keys and gamepad buttons the game can be steered and paused with. A gamepad's
// direction pad arrives as the arrow keys, its start button as Start.
enum class Key { Left, Right, Up, Down, W, A, S, D, Escape, Start };
constexpr int KEY_COUNT = 10;

struct RawKeyEvent {
    Key key = Key::Escape;
    bool down = true;
};

// The first gamepad's left stick, each axis -1..1 (x right, y up); (0, 0) without one.
struct RawStick {
    float x = 0;
    float y = 0;
};

}  // namespace engine
