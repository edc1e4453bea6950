// The main of every benchmark program that has none of its own: the engine's and the
// game's types and loaders first, then the benchmarks.
#include <benchmark/benchmark.h>

#include "engine/EngineTypes.h"
#include "game/GameTypes.h"

int main(int argc, char** argv) {
    engine::RegisterEngineTypes();
    game::RegisterGameTypes();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
