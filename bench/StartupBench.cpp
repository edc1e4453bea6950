// Start-up: the whole program as a player starts it, headless, from process start to
// its exit after the first frame (with and without drawing it), and to the title
// screen (the frame from which its buttons answer); each from an empty data folder.
// The font set-up is measured on its own since it is the largest single part.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "backends/headless/HeadlessVideo.h"

extern char** environ;

namespace {

// The frame from which the title's buttons answer (the title end-to-end test taps then).
constexpr int TITLE_FRAME = 220;

std::filesystem::path Scratch() {
    static const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("mugshot-startup-" + std::to_string(::getpid()));
    return path;
}

// Runs the program once; seconds from spawn to exit, or a negative number if it failed.
double RunOnce(std::vector<std::string> args) {
    std::filesystem::remove_all(Scratch() / "data");
    args.insert(args.begin(), MUGSHOT_BINARY);
    args.insert(args.end(), {"--data-dir", (Scratch() / "data").string()});
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    ::waitpid(child, &status, 0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

void Spawned(benchmark::State& state, const std::vector<std::string>& args) {
    std::filesystem::create_directories(Scratch());
    for (auto _ : state) {
        const double seconds = RunOnce(args);
        if (seconds < 0) {
            state.SkipWithError("the program failed");
            break;
        }
        state.SetIterationTime(seconds);
    }
    std::filesystem::remove_all(Scratch());
}

void BM_ToFirstFrame(benchmark::State& state) { Spawned(state, {"--headless", "--frames", "1"}); }
void BM_ToFirstFrameDrawn(benchmark::State& state) {
    Spawned(state, {"--headless", "--frames", "1", "--screenshot", "0:" + (Scratch() / "first.png").string()});
}
void BM_ToTitleScreen(benchmark::State& state) {
    Spawned(state, {"--headless", "--frames", std::to_string(TITLE_FRAME)});
}

void BM_FontSetUp(benchmark::State& state) {
    for (auto _ : state) {
        backends::HeadlessVideo video({720, 1280});
        std::string error;
        if (!video.OpenFont(error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        // The sizes the boot and title scenes ask for.
        for (const float size : {24.0f, 32.0f, 40.0f, 48.0f}) benchmark::DoNotOptimize(video.Fonts().MeasureWidth("スタート", size));
    }
}

BENCHMARK(BM_ToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5);
BENCHMARK(BM_ToFirstFrameDrawn)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5);
BENCHMARK(BM_ToTitleScreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5);
BENCHMARK(BM_FontSetUp)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5);

}  // namespace
