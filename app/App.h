#pragma once
// The program: sets up the platform from the options, wires in the backends and runs
// the first scene, in a window or headless.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/Options.h"

namespace app {

// Exit codes: 0 done, 1 the run failed, 2 the command line or a file it names is wrong.
inline constexpr int EXIT_OK = 0;
inline constexpr int EXIT_FAILED = 1;
inline constexpr int EXIT_USAGE = 2;

// The whole program (main's body): parses, checks, runs; errors go to stderr.
int Main(const std::vector<std::string>& args);

// Registers the engine's, the game's and the demo's types and loaders (idempotent);
// every run does it first.
void RegisterTypes();

// The scene a run starts in when none is asked for.
std::string FirstScene();

// Called after each headless frame is stepped (tests look at the devices then).
using FrameHook = std::function<void(std::uint64_t frame)>;

// Asked before each headless frame is stepped: whether to draw it for sure (as for a
// --screenshot), so that a test can read its picture back in the frame hook.
using DrawHook = std::function<bool(std::uint64_t frame)>;

int RunHeadless(const Options& options, const FrameHook& afterFrame = {}, const DrawHook& drawFrame = {});
int RunDesktop(const Options& options);

}  // namespace app
