// The cost of the frame loop itself: many components with a trivial tick, and a
// burst of small template instances made and destroyed every frame.
#include <benchmark/benchmark.h>

#include "engine/scene/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/platform/Log.h"
#include "engine/scene/NodeTemplate.h"

using namespace engine;

namespace {

class Ticker : public Component {
public:
    static void Describe(TypeBuilder<Ticker>& t);
    int ticks = 0;
    void OnFrame() override { ++ticks; }
};

void FrameWithTickingComponents(benchmark::State& state) {
    World world;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) Node::Create("n")->AddComponent<Ticker>();
    world.Step(1.0f / 60);
    for (auto _ : state) world.Step(1.0f / 60);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(FrameWithTickingComponents)->Arg(10000)->Unit(benchmark::kMicrosecond);

void FrameInstantiatingAndDestroyingTemplates(benchmark::State& state) {
    World world;
    NodeTemplate bullet;
    bullet.SetPath("Prefab/Bullet");
    bullet.SetDescription(nlohmann::json::parse(R"({
        "name": "Bullet", "tag": "Bullet", "components": [ { "type": "BenchTicker" } ],
        "children": [ { "name": "Trail" } ] })"));
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < count; ++i) Destroy(Instantiate(bullet));
        world.Step(1.0f / 60);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(FrameInstantiatingAndDestroyingTemplates)->Arg(1000)->Unit(benchmark::kMicrosecond);

void Ticker::Describe(TypeBuilder<Ticker>&) {}

// This program's own type, registered as it starts.
[[maybe_unused]] const bool typesRegistered = (RegisterType<Ticker>("BenchTicker"), true);

}  // namespace
