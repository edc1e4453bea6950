// Making instances of node templates, as bullets beyond their pools and lasers are
// made in play: a copy of the template's prototype (what Instantiate does) against
// reading the template's file again (what it did before prototypes were copied).
// Each batch makes 100 instances under one parent; taking them down again runs with
// the clock paused. Heap allocations inside the measured part are counted per
// instance (bench/support/AllocationCount.h).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/support/AllocationCount.h"
#include "engine/core/World.h"
#include "engine/physics/ProjectSettings.h"
#include "engine/platform/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/NodeTemplate.h"
#include "engine/scene/SceneBuilder.h"

using namespace engine;

namespace {

constexpr int BATCH = 100;

const char* const TEMPLATES[] = {"Prefab/GameMain/Bullet/CharaShot", "Prefab/GameMain/Bullet/EnemyLaser",
                                 "Prefab/GameMain/Bullet/EnemyHoming"};

class Quiet : public LogSink {
public:
    void Write(LogLevel, std::string_view) override {}
};

template <class Make>
void MakeInstances(benchmark::State& state, Make&& make) {
    Quiet quiet;
    Log::SetSink(&quiet);
    World world;
    LoadProjectSettings();
    const auto nodeTemplate = Resources::Load<NodeTemplate>(TEMPLATES[state.range(0)]);
    if (!nodeTemplate || !nodeTemplate->Prototype()) {
        state.SkipWithError("template did not load");
        Log::SetSink(nullptr);
        return;
    }
    Node* field = Node::Create("Field");
    std::vector<Node*> made;
    long allocations = 0, instances = 0;
    for (auto _ : state) {
        bench::StartCountingAllocations();
        for (int i = 0; i < BATCH; ++i) made.push_back(make(*nodeTemplate, field));
        allocations += bench::StopCountingAllocations();
        instances += BATCH;
        state.PauseTiming();
        for (Node* node : made) Destroy(node);
        made.clear();
        world.Step(0.02f);
        state.ResumeTiming();
    }
    state.SetLabel(TEMPLATES[state.range(0)]);
    state.SetItemsProcessed(instances);
    state.counters["allocs/instance"] = static_cast<double>(allocations) / static_cast<double>(instances);
    Log::SetSink(nullptr);
}

void CopyOfPrototype(benchmark::State& state) {
    MakeInstances(state, [](const NodeTemplate& t, Node* parent) { return Instantiate(t, Vec3{0, 0, 0}, 0, parent); });
}
BENCHMARK(CopyOfPrototype)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void ReadFromFile(benchmark::State& state) {
    MakeInstances(state, [](const NodeTemplate& t, Node* parent) {
        return SceneBuilder::BuildTree(t.Description(), parent, nullptr, t.file);
    });
}
BENCHMARK(ReadFromFile)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace
