#pragma once
// Recorded runs. A record is a headless run's seed, scene, screen and length, every
// input event it was given by frame (touches, keys, the stick, background and
// foreground) (in the input-script form, so a record is also
// an input script), and the run's checksum every CHECK_EVERY frames and on its last
// frame:
//
//   seed 1
//   frames 240
//   scene BootScene          # optional: the first scene when missing
//   screen 720x1280
//   check 59 9a3c0d2e41f7b655
//   220 0 485 267 down
//   222 0 485 267 up
//
// Replaying a record runs the same game again and compares the checksums.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "backends/headless/InputScript.h"
#include "engine/platform/RawInput.h"

namespace app {

inline constexpr std::uint64_t CHECK_EVERY = 60;

// Whether a checksum is taken after frame `frame` of a run of `frames`.
bool IsCheckFrame(std::uint64_t frame, std::uint64_t frames);

struct Replay {
    std::uint64_t seed = 1;
    std::uint64_t frames = 0;
    std::string scene;
    int screenWidth = 720;
    int screenHeight = 1280;
    std::map<std::uint64_t, std::uint64_t> checks;  // frame -> checksum
    backends::InputScript input;

    // None, with "name:line: reason" in `error`, if the file is unreadable or malformed.
    static std::optional<Replay> Load(const std::filesystem::path& file, std::string& error);
    static std::optional<Replay> Parse(const std::string& text, const std::string& name, std::string& error);
};

// Writes a record as the run goes; the file is complete once Finish() returns true.
class ReplayRecorder {
public:
    // False, with the reason in `error`, if the file cannot be written.
    bool Open(const std::filesystem::path& file, std::string& error);
    // `autoplay`: the touches are the autopilot's (a comment line, so that recording
    // such a run again uses the autopilot rather than its old touches).
    void Header(std::uint64_t seed, std::uint64_t frames, const std::string& scene, int width, int height,
                bool autoplay = false);
    // A frame's input: its touches and keys, the stick (written when it moved) and
    // its background notices.
    void Input(std::uint64_t frame, const std::vector<engine::RawTouchEvent>& touches,
               const std::vector<engine::RawKeyEvent>& keys, engine::RawStick stick = {},
               const std::vector<bool>& backgrounds = {});
    void Check(std::uint64_t frame, std::uint64_t checksum);
    bool Finish(std::string& error);

private:
    std::filesystem::path m_path;
    std::ofstream m_out;
    engine::RawStick m_stick;
};

}  // namespace app
