#pragma once
// A scripted-input file: timed touches that a headless run plays back, so that the
// same file with the same seed replays the same run.
//
// One action a line; blank lines and text after '#' are ignored. Frames count from
// 0 (the first frame stepped); positions are screen pixels with the origin at the
// bottom left, as the engine's touches.
//
//   FRAME FINGER X Y down|move|up|cancel
//   FRAME FINGER X Y drag X2 Y2 FRAMES
//   FRAME key KEY down|up
//   FRAME stick X Y                 (a gamepad's left stick from then on, each -1..1)
//   FRAME background|foreground     (the app is sent to the background / brought back)
//
// KEY is one of left, right, up, down, w, a, s, d, escape, start (a gamepad's; its
// direction pad arrives as the arrow keys).
//
// A drag puts the finger down at (X, Y) on FRAME, moves it in a straight line on
// each of the next FRAMES frames, reaching (X2, Y2) on FRAME + FRAMES, and lifts it
// there on that frame. Lines need not be in frame order; actions of one frame play
// in file order.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/RawInput.h"

namespace backends {

class InputScript {
public:
    static constexpr int MAX_FRAME = 100'000'000;
    static constexpr int MAX_FINGER = 31;
    static constexpr float MAX_COORD = 100'000.0f;
    static constexpr int MAX_DRAG_FRAMES = 100'000;
    static constexpr std::size_t MAX_EVENTS = 1'000'000;
    static constexpr std::size_t MAX_FILE_BYTES = 16u << 20;

    struct TimedEvent {
        int frame = 0;
        engine::RawTouchEvent event;
    };
    struct TimedKey {
        int frame = 0;
        engine::RawKeyEvent event;
    };
    struct TimedStick {
        int frame = 0;
        engine::RawStick stick;
    };
    struct TimedBackground {
        int frame = 0;
        bool background = true;  // false: back to the foreground
    };

    // Parses the text; none, with "name:line: reason" in `error`, if a line is malformed.
    static std::optional<InputScript> Parse(std::string_view text, const std::string& name, std::string& error);
    static std::optional<InputScript> Load(const std::filesystem::path& file, std::string& error);
    // A key's name in a script line.
    static std::string_view KeyName(engine::Key key);

    // Every event, by frame, actions of one frame in file order.
    const std::vector<TimedEvent>& Events() const { return m_events; }
    const std::vector<TimedKey>& Keys() const { return m_keys; }
    const std::vector<TimedStick>& Sticks() const { return m_sticks; }
    const std::vector<TimedBackground>& Backgrounds() const { return m_backgrounds; }
    // The background (true) and foreground (false) notices of one frame, in file order.
    std::vector<bool> BackgroundsAt(int frame) const;
    // The events of one frame.
    std::vector<engine::RawTouchEvent> EventsAt(int frame) const;
    // Queues the frame's events on the engine's raw touch and key queues and sets the
    // stick; the background notices are the caller's to send (BackgroundsAt).
    void Push(int frame) const;

private:
    std::vector<TimedEvent> m_events;
    std::vector<TimedKey> m_keys;
    std::vector<TimedStick> m_sticks;
    std::vector<TimedBackground> m_backgrounds;
};

}  // namespace backends
