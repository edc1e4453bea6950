#pragma once
// The program's command line.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Screenshot {
    std::uint64_t frame = 0;
    std::filesystem::path path;
};

struct Options {
    static constexpr std::uint64_t MAX_FRAMES = 1'000'000'000;
    static constexpr int MAX_SCREEN_SIDE = 8192;
    static constexpr int MIN_SCREEN_SIDE = 16;

    bool help = false;
    bool headless = false;
    bool dev = false;
    std::optional<std::uint64_t> frames;  // none: until the window is closed
    std::optional<std::uint64_t> seed;    // none: headless 1, desktop from the clock
    std::optional<std::filesystem::path> dataDir;
    std::optional<std::filesystem::path> assetDir;
    std::string scene;  // empty: the first scene
    std::optional<std::filesystem::path> input;
    std::optional<std::filesystem::path> record;  // --record: write the run's record here
    std::optional<std::filesystem::path> replay;  // --replay: run this record headless and compare
    bool autoplay = false;                         // --autoplay: the autopilot plays
    std::optional<std::filesystem::path> autoplayReport;  // --autoplay-report: one JSON line a run
    // --report-slow-frames MS: headless, name on stderr each frame whose step took the
    // main thread more than MS milliseconds of processor time (a report only; play
    // never reads a clock).
    std::optional<std::uint64_t> slowFrameMs;
    std::vector<Screenshot> screenshots;
    std::string camera;
    bool denyCamera = false;  // --camera-permission deny
    // --ads: "house", "none", "failToShow" or "script:SCRIPT" (the scripted service);
    // empty: the project settings' provider.
    std::string ads;
    int screenWidth = 720;
    int screenHeight = 1280;
    bool screenGiven = false;
};

struct ParseResult {
    Options options;
    std::string error;  // empty when the command line is good
};

// Reads the arguments after the program name. Values are checked for form and range;
// whether files exist is the app's to check before it runs.
ParseResult ParseOptions(const std::vector<std::string>& args);
std::string HelpText();

}  // namespace app
