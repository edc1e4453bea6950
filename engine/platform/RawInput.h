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

}  // namespace engine
